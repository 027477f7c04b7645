// The exchange trade picker: paging with one request at a time, the end of paging, the not-implemented
// notice, the cards, and the page step against the Kraken connector's real paging.
#include "api/kraken_fixture.h"
#include "manual_delay.h"
#include "support/async.h"
#include "support/state_fixture.h"

#include "core/exceptions.h"
#include "l10n/app_localizations.h"
#include "ui/portfolio/closed_trade_card.h"
#include "ui/portfolio/exchange_order_history.h"
#include "ui/portfolio/trade_picker.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/not_implemented_widget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Builds a purchase by default; tests change the fields they are about.
ClosedTrade trade(const QString &txid, const QString &pair = QStringLiteral("XXBTZEUR"), double vol = 0.05,
                  double price = 43210.5)
{
    ClosedTrade t;
    t.txid = txid;
    t.pair = pair;
    t.vol = vol;
    t.price = price;
    t.type = QStringLiteral("buy");
    // Late in the evening in UTC on purpose: in a zone two hours ahead it is already 2 May, so a
    // card that used local time would show another date.
    t.dateTime = QDateTime(QDate(2024, 5, 1), QTime(23, 34, 56), Qt::UTC);
    return t;
}

// Numbers the ids from zero, so trades("A", 2) gives A0 and A1, and a test can tell from an id
// which page a trade came from.
QList<ClosedTrade> trades(const QString &prefix, int count)
{
    QList<ClosedTrade> list;
    for (int i = 0; i < count; ++i)
        list.append(trade(prefix + QString::number(i)));
    return list;
}

// Pages answered in order, each held at a gate the test opens.
struct PageScript
{
    std::shared_ptr<ManualDelay> gate = std::make_shared<ManualDelay>();
    // Functions and not plain lists, so that an answer can also throw.
    std::deque<std::function<QList<ClosedTrade>()>> answers;
    QList<QPair<QString, int>> requests;
};

// Answers getClosedTrades from the script and leaves everything else to FakeConnector.
class PagedConnector : public FakeConnector
{
public:
    PagedConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<PageScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QCoro::Task<QList<ClosedTrade>> getClosedTrades(QString prefix, int offset) override
    {
        // This copy lives in the coroutine and keeps the script alive while the request waits at
        // the gate, even if the connector is destroyed meanwhile. After the wait, only the copy is
        // used.
        std::shared_ptr<PageScript> script = script_;
        // Noted before the gate, so requests counts what was sent and not what was answered.
        script->requests.append({prefix, offset});
        QCoro::Task<void> gate = ManualDelay::source(script->gate)(std::chrono::milliseconds(0));
        co_await std::move(gate);
        // Looked up only after the gate opens, so a test may add an answer while the request is
        // already out. A request with no answer left fails.
        if (script->answers.empty())
            throw std::runtime_error("no page");
        // Taken off the queue before it is called, so an answer that throws is used up as well and
        // the next request gets the next one.
        auto answer = std::move(script->answers.front());
        script->answers.pop_front();
        co_return answer();
    }

private:
    std::shared_ptr<PageScript> script_;
};

// Two gates control a round: delay holds the picker's wait before a request goes out, and the
// script's gate holds the exchange's answer. A full round is therefore tick, sendRequests, answer,
// in that order, and a test can stop between any two of them.
class TradePickerTest : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        // Made after the base set-up because it takes the user and the world from the base
        // fixture.
        connector = std::make_shared<PagedConnector>(user(), world, script);
    }
    std::unique_ptr<TradePicker> makePicker()
    {
        std::shared_ptr<IExchangeAPI> c = connector;
        return std::make_unique<TradePicker>([c] { return c; }, QStringLiteral("XXBT"), ManualDelay::source(delay));
    }
    void answerWith(QList<ClosedTrade> page)
    {
        // The page is copied into the function, since it is handed out long after this call has
        // returned.
        script->answers.push_back([page] { return page; });
    }
    // Lets the request of the last tick go out: its one-second wait ends.
    void sendRequests() { delay->releaseOnly(TradePicker::kRequestDelay); }
    // The exchange answers every request that is out.
    void answer()
    {
        script->gate->release();
        // Lets anything the answer has queued run before the test looks at the picker.
        QCoreApplication::processEvents();
    }

    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    std::shared_ptr<PageScript> script = std::make_shared<PageScript>();
    std::shared_ptr<PagedConnector> connector;
};

} // namespace

TEST_F(TradePickerTest, NothingIsAskedBeforeTheFirstPeriodAndEachPeriodWaitsOneSecondMore)
{
    auto picker = makePicker();
    picker->start();
    EXPECT_TRUE(picker->timer()->isActive());
    // The tests call tick() themselves instead of waiting these five seconds for the timer.
    EXPECT_EQ(picker->timer()->interval(), 5000);
    EXPECT_EQ(delay->pending(), 0u);
    EXPECT_TRUE(script->requests.isEmpty());

    picker->tick();
    // The tick has only started its wait; the request goes out when that ends.
    EXPECT_EQ(delay->durations(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
    EXPECT_TRUE(script->requests.isEmpty());
    sendRequests();
    ASSERT_EQ(script->requests.size(), 1);
    EXPECT_EQ(script->requests.first(), qMakePair(QStringLiteral("XXBT"), 0));
}

TEST_F(TradePickerTest, APeriodWhileAPageIsLoadingIsSkippedSoNoPageArrivesTwice)
{
    answerWith(trades(QStringLiteral("A"), 2));
    answerWith(trades(QStringLiteral("B"), 3));
    auto picker = makePicker();

    picker->tick();
    // From here the first request is past its wait and held at the exchange's gate.
    sendRequests();
    // Two more periods end while the exchange is slow: neither asks again.
    picker->tick();
    picker->tick();
    sendRequests();
    EXPECT_EQ(script->requests.size(), 1);
    // The picker's own count agrees with the script's, so the two extra ticks were not put off to
    // be sent later.
    EXPECT_EQ(picker->requestsSent(), 1);

    answer();
    EXPECT_EQ(picker->trades().size(), 2);
    // The offset moves on by a full page although only two trades came, because it counts places
    // in the exchange's history and not the trades received.
    EXPECT_EQ(picker->offset(), TradePicker::kPageSize);
    EXPECT_FALSE(picker->requestInFlight());

    picker->tick();
    sendRequests();
    answer();
    ASSERT_EQ(script->requests.size(), 2);
    EXPECT_EQ(script->requests.at(1).second, TradePicker::kPageSize);
    QStringList ids;
    for (const ClosedTrade &t : picker->trades())
        ids.append(t.txid);
    // Pages are appended in the order they arrive, with no trade lost or repeated.
    EXPECT_EQ(ids, (QStringList{"A0", "A1", "B0", "B1", "B2"}));
    EXPECT_EQ(picker->offset(), 2 * TradePicker::kPageSize);
}

TEST_F(TradePickerTest, AnEmptyPageEndsThePaging)
{
    answerWith(trades(QStringLiteral("A"), 2));
    answerWith({});
    auto picker = makePicker();
    // Started here, unlike in most of the paging tests, so that the end of paging can be seen
    // stopping the timer.
    picker->start();
    // The first round brings A0 and A1, the second the empty page.
    for (int i = 0; i < 2; ++i) {
        picker->tick();
        sendRequests();
        answer();
    }
    EXPECT_TRUE(picker->finished());
    EXPECT_FALSE(picker->timer()->isActive());
    // A tick after the end must send nothing, so the count of requests stays at two.
    picker->tick();
    sendRequests();
    EXPECT_EQ(script->requests.size(), 2);
    EXPECT_EQ(picker->trades().size(), 2);
}

TEST_F(TradePickerTest, AFailedPageIsAskedForAgainAtTheSameOffset)
{
    // The return type is spelled out because a lambda that only throws would otherwise return void
    // and not fit the list of answers.
    script->answers.push_back([]() -> QList<ClosedTrade> { throw std::runtime_error("timeout"); });
    answerWith(trades(QStringLiteral("A"), 1));
    auto picker = makePicker();
    picker->tick();
    sendRequests();
    answer();
    EXPECT_FALSE(picker->requestInFlight());
    // A failure leaves the offset where it was and clears the request in flight, so the next tick
    // asks for the same page. Moving on would lose that page's trades.
    EXPECT_EQ(picker->offset(), 0);
    EXPECT_FALSE(picker->finished());

    picker->tick();
    sendRequests();
    answer();
    ASSERT_EQ(script->requests.size(), 2);
    EXPECT_EQ(script->requests.at(1).second, 0);
    EXPECT_EQ(picker->trades().size(), 1);
}

TEST_F(TradePickerTest, AnExchangeWithoutTradeHistoryStopsThePaging)
{
    // The kind of exception decides: a runtime error is tried again at the next period, while this
    // one means that no page will ever come and stops the timer.
    script->answers.push_back([]() -> QList<ClosedTrade> { throw UnimplementedOperationException(QStringLiteral("getClosedTrades")); });
    auto picker = makePicker();
    picker->start();
    picker->tick();
    sendRequests();
    answer();
    EXPECT_TRUE(picker->notImplemented());
    EXPECT_FALSE(picker->timer()->isActive());
}

TEST_F(TradePickerTest, AnAnswerAfterThePickerClosedIsDropped)
{
    answerWith(trades(QStringLiteral("A"), 2));
    auto picker = makePicker();
    int changes = 0;
    picker->onChanged = [&changes] { ++changes; };
    picker->tick();
    sendRequests();
    // The picker is destroyed while its request waits at the gate. When the answer arrives, the
    // waiting code must notice this and not touch the picker or call its handler.
    picker.reset();
    answer();
    EXPECT_EQ(changes, 0);
}

TEST(ClosedTradeCardTest, TextsOfACard)
{
    // There is no fixture here to put the language back, so the one in use is remembered and
    // restored at the end.
    const AppLocalizations *previous = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    const ClosedTrade t = trade(QStringLiteral("T1"));
    EXPECT_EQ(ClosedTradeCard::title(t), QStringLiteral("Buy 0.05 XXBTZEUR @ 43210.5"));
    ClosedTrade sold = t;
    sold.type = QStringLiteral("sell");
    // A whole price keeps one decimal: 30000 is shown as 30000.0.
    sold.price = 30000;
    EXPECT_EQ(ClosedTradeCard::title(sold), QStringLiteral("Sell 0.05 XXBTZEUR @ 30000.0"));
    ClosedTrade unknown = t;
    // Without a known type the title falls back to the neutral word Trade.
    unknown.type.clear();
    EXPECT_EQ(ClosedTradeCard::title(unknown), QStringLiteral("Trade 0.05 XXBTZEUR @ 43210.5"));
    // The UTC date as stored, not the local one.
    EXPECT_EQ(ClosedTradeCard::subtitle(t, QDate(2026, 1, 2)), QStringLiteral("01.05.2024"));
    // A trade without a date shows the day passed in, here 2 January 2026.
    EXPECT_EQ(ClosedTradeCard::subtitle(ClosedTrade{}, QDate(2026, 1, 2)), QStringLiteral("02.01.2026"));
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(ClosedTradeCard::title(t), QStringLiteral("Kaufen 0.05 XXBTZEUR @ 43210.5"));
    EXPECT_EQ(ClosedTradeCard::title(sold), QStringLiteral("Verkaufen 0.05 XXBTZEUR @ 30000.0"));
    AppLocalizations::setCurrent(*previous);
}

// A sale's price taken as a purchase price would make a wrong position: only purchases can be picked.
TEST(ClosedTradeCardTest, OnlyAPurchaseCanBePicked)
{
    struct Case
    {
        const char *type;
        bool picked;
    };
    // The type is compared without regard to case, and anything other than a purchase, an empty
    // type included, cannot be picked.
    for (const Case &c : std::vector<Case>{{"buy", true}, {"BUY", true}, {"sell", false}, {"", false}, {"margin", false}}) {
        SCOPED_TRACE(c.type);
        ClosedTrade t = trade(QStringLiteral("T1"));
        t.type = QString::fromLatin1(c.type);
        int picks = 0;
        ClosedTradeCard card(t, [&picks](const ClosedTrade &) { ++picks; });
        card.resize(300, 80);
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 40));
        card.tap();
        // One pick comes from the mouse click and one from tap(), so a purchase counts two. Both
        // ways have to refuse the other types.
        EXPECT_EQ(picks, c.picked ? 2 : 0);
        EXPECT_EQ(card.pickable(), c.picked);
        EXPECT_EQ(card.cursor().shape(), c.picked ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

TEST(ClosedTradeCardTest, AClickHandsTheTradeToTheHandlerWhenThereIsOne)
{
    QList<QString> tapped;
    ClosedTradeCard card(trade(QStringLiteral("T7")), [&tapped](const ClosedTrade &t) { tapped.append(t.txid); });
    card.resize(300, 80);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_EQ(tapped, QList<QString>{QStringLiteral("T7")});

    // No handler is passed, as for a card that only fills space.
    ClosedTradeCard placeholder(ClosedTrade{});
    EXPECT_FALSE(placeholder.hasHandler());
    placeholder.resize(300, 80);
    QTest::mouseClick(&placeholder, Qt::LeftButton, {}, QPoint(150, 40)); // nothing to call, nothing breaks
}

TEST_F(TradePickerTest, TheViewShowsPlaceholdersThenOneCardPerTradeAndTheNoticeWithoutHistory)
{
    answerWith(trades(QStringLiteral("A"), 2));
    answerWith(trades(QStringLiteral("B"), 1));
    auto state = std::make_shared<MainState>(connector, client(), user(), options());
    QList<QString> tapped;
    ExchangeOrderHistory view(state, QStringLiteral("XXBT"), [&tapped](const ClosedTrade &t) { tapped.append(t.txid); },
                              ManualDelay::source(delay));
    view.show();
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("tradeHistoryHeading"))->text(), QStringLiteral("Trade History:"));
    EXPECT_TRUE(view.placeholder()->isVisible());
    EXPECT_TRUE(view.placeholder()->isOn());
    // Three empty cards stand in until the first trades arrive.
    EXPECT_EQ(view.placeholder()->findChildren<ClosedTradeCard *>().size(), 3);

    // Two rounds bring two trades and then one, which makes the three cards expected below.
    for (int i = 0; i < 2; ++i) {
        view.picker()->tick();
        sendRequests();
        answer();
    }
    EXPECT_FALSE(view.placeholder()->isVisible());
    // Searched inside the list only, because the placeholder holds cards of the same class.
    QList<ClosedTradeCard *> cards = view.findChild<QWidget *>(QStringLiteral("tradeHistoryList"))->findChildren<ClosedTradeCard *>();
    ASSERT_EQ(cards.size(), 3);
    // Index 2 is the third card, the single trade of the second page, so the handler must get B0.
    cards.at(2)->tap();
    EXPECT_EQ(tapped, QList<QString>{QStringLiteral("B0")});

    // Both earlier answers are used up, so this one goes to the second view, which shares the
    // connector.
    script->answers.push_back([]() -> QList<ClosedTrade> { throw UnimplementedOperationException(QStringLiteral("getClosedTrades")); });
    ExchangeOrderHistory other(state, QStringLiteral("XXBT"), {}, ManualDelay::source(delay));
    other.show();
    other.picker()->tick();
    sendRequests();
    answer();
    EXPECT_NE(other.findChild<NotImplementedWidget *>(), nullptr);
    // The notice takes the place of the heading as well, not just of the list.
    EXPECT_FALSE(other.findChild<QLabel *>(QStringLiteral("tradeHistoryHeading"))->isVisible());
}

// The picker's page step against the Kraken connector paging the exchange's trade history: 60 trades
// of one pair arrive once each, and the paging ends on the empty page after them.
class TradePickerOnKrakenTest : public KrakenFixture
{
};

TEST_F(TradePickerOnKrakenTest, ThePageStepMatchesKrakensPagesSoEveryTradeArrivesOnce)
{
    Json list = Json::object();
    for (int i = 0; i < 60; ++i) {
        // Every third trade, starting with the first, is in the other pair: 20 of the 60 are
        // XETHZEUR and 40 are XXBTZEUR. The picker asks for XXBT and should get only the 40.
        list["T" + std::to_string(i)] = Json{{"ordertxid", "O" + std::to_string(i)}, {"pair", i % 3 ? "XXBTZEUR" : "XETHZEUR"},
                                             {"time", 1688667796.0 + i}, {"price", "30010.0"}, {"cost", "600.2"},
                                             {"vol", "0.02"}};
    }
    kraken.privateAnswers[QStringLiteral("/0/private/TradesHistory")] = FakeKraken::ok(Json{{"trades", list}, {"count", 60}});
    kraken.tradesHistoryPageSize = 50; // as Kraken pages it
    std::shared_ptr<IExchangeAPI> api = connector();
    auto delay = std::make_shared<ManualDelay>();
    TradePicker picker([api] { return api; }, QStringLiteral("XXBT"), ManualDelay::source(delay));
    // Offset 0 covers trades 0 to 49, of which 33 match, and offset 50 covers the last ten, of
    // which 7 match. Offset 100 is empty and ends the paging. The limit of three keeps a picker
    // that never finishes from looping forever.
    for (int i = 0; i < 3 && !picker.finished(); ++i) {
        picker.tick();
        delay->release();
        // The real connector answers through the event loop, so the round is over only when no
        // request is in flight.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !picker.requestInFlight(); }));
    }
    EXPECT_TRUE(picker.finished());
    QSet<QString> orders;
    for (const ClosedTrade &t : picker.trades())
        orders.insert(t.ordertxid);
    EXPECT_EQ(picker.trades().size(), 40);
    // As many different orders as trades means that none arrived twice.
    EXPECT_EQ(orders.size(), 40);
    // Three steps of 50, the empty page included. A step by matching trades would have asked for
    // offset 33 second and received some trades again.
    EXPECT_EQ(picker.offset(), 150);
}
