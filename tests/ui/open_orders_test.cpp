// The exchange's open orders: which orders a filter shows, the card and summary texts, and the screen
// over a connector that lists, cancels, refuses (with its reason) or leaves a cancel unanswered; the
// screen owns its cancels by order id, so a rebuilt list neither loses one nor sends a second.
#include "account_fixture.h"
#include "api/exchanges/kraken_api.h"
#include "core/exceptions.h"
#include "ui/orders/open_kraken_order_card.h"
#include "ui/orders/open_order_summary_card.h"
#include "ui/orders/open_orders.h"
#include "ui/orders/open_orders_rules.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "model/order.h"
#include "ui/trading/trade_page_card.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/styled_text_field.h"
#include "ui/widgets/no_connection_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace {

// Builds an open order with a fixed opening time and nothing executed. A std::nullopt description
// hides the order from every filter, and a std::nullopt price makes it worth 0; tests that need
// another status or executed volume set it afterwards.
OpenKrakenOrder order(const QString &id, std::optional<QString> description, double vol, std::optional<double> price,
                      const QString &pair = QStringLiteral("XBTEUR"))
{
    OpenKrakenOrder o;
    o.orderId = id;
    o.order = std::move(description);
    o.vol = vol;
    o.price = price;
    o.pair = pair;
    o.status = QStringLiteral("open");
    o.opentm = 1705259439.563;
    o.vol_exec = 0.0;
    return o;
}

// An order without id appears as "-", so it still takes its place when lists are compared.
QStringList ids(const QList<OpenKrakenOrder> &orders)
{
    QStringList list;
    for (const OpenKrakenOrder &o : orders)
        list.append(o.orderId.value_or(QStringLiteral("-")));
    return list;
}

// The coin with id 3 whose pair is SOLEUR; the lookups and currency texts below rely on both.
TickerInfo solTicker()
{
    return TickerInfo::fromJson(FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0));
}

} // namespace

TEST(OpenOrdersRulesTest, FilterMatchesTheUpperCasedTextCaseSensitivelyAndHidesOrdersWithoutDescription)
{
    const QList<OpenKrakenOrder> orders = {
        order(QStringLiteral("A"), QStringLiteral("buy 0.10000000 ETHEUR @ limit 2000.00"), 0.1, 2000.0),
        order(QStringLiteral("B"), QStringLiteral("sell 0.01000000 XBTEUR @ limit 52000.0"), 0.01, 52000.0),
        order(QStringLiteral("C"), std::nullopt, 1.0, 1.0),
        order(QStringLiteral("D"), QStringLiteral("buy 1.00000000 xbteur @ limit 1.0"), 1.0, 1.0),
    };
    struct Case
    {
        const char *name;
        QString filter;
        QStringList shown;
    };
    // Only the filter is upper-cased, the description is searched as it stands: "eth" becomes ETH
    // and finds A, "buy" becomes BUY and finds nothing, and D's lower-case xbteur is missed by XBT
    // and EUR alike. C has no description and is out even with an empty filter.
    const Case cases[] = {
        {"empty filter lists every order with a description", QString(), {"A", "B", "D"}},
        {"lower-case asset finds the upper-case pair", QStringLiteral("eth"), {"A"}},
        {"upper-case asset", QStringLiteral("XBT"), {"B"}},
        {"lower-case words of a description are never matched", QStringLiteral("buy"), {}},
        {"'limit' is upper-cased and so matches nothing", QStringLiteral("limit"), {}},
        {"mixed case is upper-cased too", QStringLiteral("eUr"), {"A", "B"}},
        {"no match", QStringLiteral("DOGE"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(OpenOrdersRules::filter(orders, c.filter)), c.shown);
    }
}

TEST(OpenOrdersRulesTest, SummaryLinesWithAndWithoutTickerAndBalance)
{
    struct Case
    {
        const char *name;
        QList<OpenKrakenOrder> shown;
        std::optional<BalanceObject> balance;
        std::optional<TickerInfo> ticker;
        QString volume, available, quote;
    };
    BalanceObject balance;
    balance.balance = 2.5;
    balance.holdTrade = 0.5;
    // Volume is 0.5 + 1.0 = 1.5 and value 0.5 * 20 + 0 = 10, as B has no price; available is the
    // balance less holdTrade, 2.5 - 0.5 = 2.0.
    const QList<OpenKrakenOrder> two = {order(QStringLiteral("A"), QStringLiteral("x"), 0.5, 20.0, QStringLiteral("SOLEUR")),
                                        order(QStringLiteral("B"), QStringLiteral("y"), 1.0, std::nullopt, QStringLiteral("SOLEUR"))};
    TickerInfo krakenQuoted = solTicker();
    krakenQuoted.tradingPair.quote = QStringLiteral("ZEUR"); // wsname stays "SOL/EUR"
    // The texts are compared exactly, so the blanks that remain where an amount or a currency is
    // missing count as well.
    const Case cases[] = {
        {"from the trade page: no currencies, no available amount", {}, std::nullopt, std::nullopt,
         "Volumen Gesamt: 0.0 ", "Verfügbar:  ", "Quote: 0.0 "},
        {"from the sell screen; an order without price is worth 0", two, balance, solTicker(),
         "Volumen Gesamt: 1.5 SOL", "Verfügbar: 2.0 SOL", "Quote: 10.0 EUR"},
        {"Kraken's quote code is shown by its readable name", two, balance, krakenQuoted,
         "Volumen Gesamt: 1.5 SOL", "Verfügbar: 2.0 SOL", "Quote: 10.0 EUR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OpenOrdersRules::Summary s = OpenOrdersRules::summarize(c.shown, c.balance, c.ticker);
        EXPECT_EQ(s.volume, c.volume);
        EXPECT_EQ(s.available, c.available);
        EXPECT_EQ(s.quote, c.quote);
    }
}

TEST(OpenOrdersRulesTest, CardValuesTimeAndCoin)
{
    EXPECT_EQ(OpenOrdersRules::orderValue(order(QStringLiteral("A"), QStringLiteral("x"), 0.5, 20.0)), 10.0);
    EXPECT_EQ(OpenOrdersRules::orderValue(order(QStringLiteral("A"), QStringLiteral("x"), 0.5, std::nullopt)), 0.0);

    // Whole seconds only, in local time; no time is the epoch's first second.
    const QString expected = QDateTime::fromSecsSinceEpoch(1705259439, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The fraction is cut, not rounded: .963 stays in second 1705259439, and the text ends in
    // .000. The expected text is built in local time too, so the check does not depend on the
    // machine's time zone.
    EXPECT_EQ(OpenOrdersRules::timeText(1705259439.963), expected + QStringLiteral(".000"));
    EXPECT_EQ(OpenOrdersRules::timeText(std::nullopt),
              QDateTime::fromSecsSinceEpoch(0, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".000"));

    TickerInfo other = solTicker();
    other.id = 9;
    other.tradingPair.altname = QStringLiteral("ETHEUR");
    // SOL stands twice behind another coin: the lookup goes by altname, not by position, and a
    // double entry does no harm. A pair that is unknown or absent gives an empty result.
    const QList<TickerInfo> tickers = {other, solTicker(), solTicker()};
    EXPECT_EQ(OpenOrdersRules::coinOf(tickers, QStringLiteral("SOLEUR"))->id, 3);
    EXPECT_FALSE(OpenOrdersRules::coinOf(tickers, QStringLiteral("XBTEUR")));
    EXPECT_FALSE(OpenOrdersRules::coinOf(tickers, std::nullopt));
}

namespace {

// What the test and its connector share: the answers to give, the ways to fail, and a record of
// what was asked. It is held by shared_ptr, so a request still waiting can use it after the screen
// has gone.
struct OrderBook
{
    std::shared_ptr<ManualDelay> gate = std::make_shared<ManualDelay>();
    // Read when a load starts, so switching it on holds later loads and leaves finished ones
    // alone.
    bool holdLoads = false;
    QList<QList<OpenKrakenOrder>> answers; // one per load; none left: the load fails
    int loads = 0;
    // Ids in the order the requests came in, refused and unanswered ones included.
    QStringList cancelled;
    bool refuseCancel = false;
    bool unansweredCancel = false;
    std::shared_ptr<ManualDelay> cancelGate; // when set, each cancel waits for a release
};

class OrderBookConnector : public FakeConnector
{
public:
    OrderBookConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<OrderBook> book)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), book_(std::move(book))
    {
    }
    QCoro::Task<QList<OpenKrakenOrder>> getOpenOrders() override
    {
        // Copied into the coroutine's frame before any wait: if the connector is destroyed while
        // the load is held, book_ goes with it, but this copy stays.
        std::shared_ptr<OrderBook> book = book_;
        // Counted before the wait, so a test can see that a load was asked for while its answer is
        // still held.
        ++book->loads;
        if (book->holdLoads) {
            QCoro::Task<void> gate = ManualDelay::source(book->gate)(std::chrono::milliseconds(0));
            co_await std::move(gate);
        }
        // Looked up only after the gate, so a test may set the answer of a load that is already
        // waiting.
        if (book->answers.isEmpty())
            throw std::runtime_error("EService:Unavailable");
        co_return book->answers.takeFirst();
    }
    QCoro::Task<Json> cancelOrder(QString txid) override
    {
        std::shared_ptr<OrderBook> book = book_;
        // Noted before any wait or failure: the list shows what was sent, not what succeeded.
        book->cancelled.append(txid);
        if (book->cancelGate) {
            QCoro::Task<void> wait = ManualDelay::source(book->cancelGate)(std::chrono::milliseconds(1));
            co_await std::move(wait);
        }
        // A refusal is a definite answer, so the screen keeps its list and lets the user try
        // again.
        if (book->refuseCancel)
            throw KrakenRefusalException(QStringLiteral("Cancel"), {QStringLiteral("EOrder:Unknown order")});
        // Here the request went out and nothing came back, so the order may be cancelled or not.
        if (book->unansweredCancel)
            throw HttpException(0, {}, QStringLiteral("Operation timed out"), QStringLiteral("http://127.0.0.1/relay"),
                                HttpDelivery::SentNoAnswer);
        co_return Json{{"error", Json::array()}, {"result", {{"count", 1}}}};
    }

private:
    std::shared_ptr<OrderBook> book_;
};

// Sets the screen above a plain label, so a test can tell that it closed by seeing the label as
// the current page again. The stored number of open trades is read through the same preferences
// that the screen writes.
class OpenOrdersScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        state = std::make_shared<MainState>(std::make_shared<OrderBookConnector>(user(), world, book), client(), user(), options());
        below = new QLabel(QStringLiteral("below"));
        navigator->replace(below);
        prefs = services().prefs();
        TestAsync::await(prefs.init());
        // One answer only: the first load gets both orders, and a reload fails unless the test
        // adds more.
        book->answers = {twoOrders()};
    }
    void TearDown() override
    {
        // Durations and texts are process-wide, so both go back before the base fixture comes
        // down.
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    static QList<OpenKrakenOrder> twoOrders()
    {
        return {order(QStringLiteral("OB5VMB-B4U2U-DK2WRW"), QStringLiteral("sell 0.01000000 XBTEUR @ limit 52000.0"), 0.01, 52000.0),
                order(QStringLiteral("OR6EGN-KQSEG-AMI6CL"), QStringLiteral("buy 0.10000000 ETHEUR @ limit 2000.00"), 0.1, 2000.0,
                      QStringLiteral("ETHEUR"))};
    }
    OpenOrders *open(const QString &filter = QString())
    {
        // No balance and no ticker are given, as from the trade page, so the summary has no
        // currency.
        auto *page = new OpenOrders(OpenOrders::Params{filter, std::nullopt, std::nullopt, state}, services());
        // Kept so that the test can await the end of the push; opening again replaces it.
        pushed = navigator->push(page);
        return page;
    }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }
    // With no bar shown this gives info, so a check for success or error fails then.
    SnackBarType snackType() const { return TopSnackBar::current() ? TopSnackBar::current()->type() : SnackBarType::info; }

    std::shared_ptr<OrderBook> book = std::make_shared<OrderBook>();
    std::shared_ptr<MainState> state;
    QLabel *below = nullptr;
    AppPrefs prefs;
    std::optional<QCoro::Task<QVariant>> pushed;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(OpenOrdersScreenTest, ShowsPlaceholdersWhileLoadingThenTheFilteredOrdersAndStoresTheCountOfAll)
{
    book->holdLoads = true;
    OpenOrders *page = open(QStringLiteral("xbt"));
    EXPECT_TRUE(page->isLoading());
    // While loading, cards stand in for the orders to come; their cancel buttons are off because
    // there is no real order behind them.
    EXPECT_EQ(page->cards().size(), OpenKrakenOrder::placeholderCount);
    EXPECT_FALSE(page->cards().first()->cancelButton()->isEnabled());
    EXPECT_EQ(page->filterField()->lineEdit()->text(), QStringLiteral("xbt"));

    book->gate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    ASSERT_EQ(page->cards().size(), 1);
    OpenKrakenOrderCard *card = page->cards().first();
    EXPECT_EQ(card->descriptionLabel()->text(), QStringLiteral(" sell 0.01000000 XBTEUR @ limit 52000.0"));
    EXPECT_EQ(card->idLabel()->text(), QStringLiteral("OB5VMB-B4U2U-DK2WRW"));
    EXPECT_EQ(page->summary()->volumeLabel()->text(), QStringLiteral("Volumen Gesamt: 0.01 "));
    // 0.01 * 52000 = 520.0, from the one order shown; the blank at the end is left for the
    // currency, which is not known without a ticker.
    EXPECT_EQ(page->summary()->quoteLabel()->text(), QStringLiteral("Quote: 520.0 "));
    EXPECT_EQ(prefs.getOpenTrades(), 2) << "the stored count is that of all orders, not of the shown ones";

    page->filterField()->clearButton()->click();
    // The cards change at once, without spinning: the filter works on the list already loaded.
    EXPECT_EQ(page->cards().size(), 2);
    QTest::keyClicks(page->filterField()->lineEdit(), QStringLiteral("doge"));
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_EQ(page->summary()->volumeLabel()->text(), QStringLiteral("Volumen Gesamt: 0.0 "));
}

TEST_F(OpenOrdersScreenTest, AFailedLoadShowsTheNoConnectionNoticeAndKeepsTheStoredCount)
{
    // A successful load would overwrite this with the length of its list; 5 is a number no list
    // here has.
    prefs.setOpenTrades(5);
    book->answers.clear();
    OpenOrders *page = open();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->loadFailed(); }));
    EXPECT_FALSE(page->noConnection()->isHidden());
    EXPECT_TRUE(page->cards().isEmpty()) << "no placeholders that load forever";
    EXPECT_EQ(prefs.getOpenTrades(), 5);
}

TEST_F(OpenOrdersScreenTest, ASuccessfulCancelLowersTheCountClosesTheScreenAndReportsOnThePageBelow)
{
    OpenOrders *page = open();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    ASSERT_EQ(prefs.getOpenTrades(), 2);
    book->holdLoads = true; // the reload is still out when the screen has gone
    DebugLog::Capture log;

    // The connector answers without waiting, as no cancel gate is set, so the whole chain runs
    // inside this click: the count goes from 2 to 1, a new load starts, the screen closes and the
    // bar shows.
    page->cards().at(1)->cancelButton()->click();
    EXPECT_EQ(book->cancelled, QStringList{QStringLiteral("OR6EGN-KQSEG-AMI6CL")});
    EXPECT_EQ(prefs.getOpenTrades(), 1);
    EXPECT_EQ(navigator->current(), below);
    EXPECT_EQ(snackText(), QStringLiteral("Order cancelled successfully"));
    EXPECT_EQ(snackType(), SnackBarType::success);
    EXPECT_EQ(book->loads, 2) << "the list was asked for again";
    EXPECT_TRUE(log.contains(QStringLiteral("Res {\"error\":[],\"result\":{\"count\":1}}")));

    // The page is gone before its reload answers: the answer is dropped.
    TestAsync::await(std::move(*pushed));
    book->answers = {{}};
    book->gate->release();
    // Runs the loop for the whole limit, so that the late answer would have time to do harm.
    TestAsync::spinUntil([] { return false; }, 20);
    EXPECT_EQ(navigator->current(), below);
}

TEST_F(OpenOrdersScreenTest, ARefusedCancelShowsTheErrorAndChangesNothing)
{
    book->refuseCancel = true;
    OpenOrders *page = open();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));

    page->cards().first()->cancelButton()->click();
    EXPECT_EQ(book->cancelled.size(), 1);
    // The exchange's own reason, not a bare "could not".
    EXPECT_TRUE(snackText().endsWith(QStringLiteral("EOrder:Unknown order"))) << snackText().toStdString();
    EXPECT_EQ(snackType(), SnackBarType::error);
    EXPECT_EQ(prefs.getOpenTrades(), 2);
    EXPECT_EQ(navigator->current(), page);
    EXPECT_EQ(page->cards().size(), 2);
    // A refusal starts no reload, unlike a success or a missing answer, which both bring the
    // number of loads to 2.
    EXPECT_EQ(book->loads, 1);
    EXPECT_TRUE(page->cards().first()->cancelButton()->isEnabled()) << "the user may try again";
}

TEST_F(OpenOrdersScreenTest, ACancelBelongsToTheScreenAndSurvivesAFilterEdit)
{
    book->cancelGate = std::make_shared<ManualDelay>();
    OpenOrders *page = open();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    // The gate is still shut, so the request is sent and stays open while the filter is edited.
    QTest::mouseClick(page->cards().at(0)->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(book->cancelled.size(), 1);

    // The filter rebuilds the cards while Kraken has not answered yet.
    QTest::keyClicks(page->filterField()->lineEdit(), QStringLiteral("xbt"));
    ASSERT_EQ(page->cards().size(), 1);
    QPushButton *rebuilt = page->cards().first()->cancelButton();
    EXPECT_FALSE(rebuilt->isEnabled()) << "the rebuilt card shows the cancel still running";
    EXPECT_EQ(rebuilt->text(), QStringLiteral("Cancelling…"));
    rebuilt->click();
    // Goes past the disabled button, whose click does nothing, to reach the screen's own check by
    // order id.
    page->cancel(twoOrders().first());
    EXPECT_EQ(book->cancelled.size(), 1) << "a second cancel of the same order is never sent";

    book->cancelGate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == QStringLiteral("Order cancelled successfully"); }));
    EXPECT_EQ(navigator->current(), below);
    // The book has no second answer, so a reload fails and leaves the lowered count, 2 - 1, as it
    // is.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return prefs.getOpenTrades() == 1; }));
}

TEST_F(OpenOrdersScreenTest, AnUnansweredCancelSaysWhereToLookAndIsNotSentAgain)
{
    book->unansweredCancel = true;
    // The reload still lists the order, so the disabled button below comes from the screen's
    // memory of the cancel and not from the list.
    book->answers = {twoOrders(), twoOrders()};
    OpenOrders *page = open();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    page->cards().first()->cancelButton()->click();
    // Both halves are needed: loads rises when the reload starts, and isLoading() is false before
    // it as well as after.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return book->loads == 2 && !page->isLoading(); }));
    EXPECT_TRUE(snackText().contains(QStringLiteral("did not confirm"))) << snackText().toStdString();
    EXPECT_NE(snackType(), SnackBarType::success);
    EXPECT_EQ(navigator->current(), page);
    EXPECT_EQ(prefs.getOpenTrades(), 2) << "nothing is counted down on an unknown outcome";
    // The order is still listed after the reload, but this screen does not cancel it again.
    QPushButton *button = page->cards().first()->cancelButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Cancel not confirmed"));
    page->cancel(twoOrders().first());
    EXPECT_EQ(book->cancelled.size(), 1);
}

TEST_F(OpenOrdersScreenTest, ACancelOutlivesItsScreenAndAPageAboveIt)
{
    struct Case
    {
        const char *name;
        bool leave; // else: another page is pushed over the screen
    };
    const Case cases[] = {{"left while the cancel runs", true}, {"a page pushed over it while the cancel runs", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        book->cancelled.clear();
        // The list after the cancel holds the other order only.
        book->answers = {twoOrders(), {twoOrders().last()}};
        book->cancelGate = std::make_shared<ManualDelay>();
        prefs.setOpenTrades(2);
        // The bar from the case before carries the same success text and would end the wait below
        // at once.
        if (TopSnackBar *shown = TopSnackBar::current())
            shown->dismiss();
        OpenOrders *page = open();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
        page->cards().first()->cancelButton()->click();
        // Declared outside the branch so that the covering push's task lives until the end of the
        // case.
        std::optional<QCoro::Task<QVariant>> coverPush;
        if (c.leave) {
            ASSERT_TRUE(leaveScreen(page));
        } else {
            coverPush = coverScreen();
        }
        book->cancelGate->release();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == QStringLiteral("Order cancelled successfully"); }));
        EXPECT_EQ(book->cancelled.size(), 1);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return prefs.getOpenTrades() == 1; }));
        // The same page in both cases: a covered screen closes together with the page above it.
        EXPECT_EQ(navigator->current(), below);
        QCoreApplication::processEvents();
        // Removes the closed pages before the next case opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OpenOrdersScreenTest, TheCountNeverGoesBelowZero)
{
    book->answers = {{twoOrders().first()}};
    OpenOrders *page = open();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    prefs.setOpenTrades(0); // another screen already counted it down
    // Lowering 0 must stop at 0. No answer is left for a reload, so it fails and cannot set the
    // count anew.
    page->cards().first()->cancelButton()->click();
    EXPECT_EQ(prefs.getOpenTrades(), 0);
}

TEST_F(OpenOrdersScreenTest, ClosingWhileTheListLoadsDropsTheAnswer)
{
    book->holdLoads = true;
    // The held answer has 2 orders; had it been taken, the 7 would have become 2.
    prefs.setOpenTrades(7);
    open();
    navigator->pop();
    TestAsync::await(std::move(*pushed));
    book->gate->release();
    TestAsync::spinUntil([] { return false; }, 20);
    EXPECT_EQ(prefs.getOpenTrades(), 7);
}

TEST_F(OpenOrdersScreenTest, CardShowsCoinQuoteStatusColourAndProgress)
{
    QList<OpenKrakenOrder> answer = {order(QStringLiteral("O1"), QStringLiteral("buy 2.00000000 SOLEUR @ limit 10.0"), 2.0, 10.0,
                                           QStringLiteral("SOLEUR"))};
    // A quarter of the 2.0 ordered, which the bar shows as 250, so it counts in thousandths.
    answer[0].vol_exec = 0.5;
    answer[0].status = QStringLiteral("pending");
    OpenKrakenOrder noId = order(QString(), QStringLiteral("sell 1.00000000 SOLEUR @ limit 12.0"), 1.0, 12.0, QStringLiteral("SOLEUR"));
    // order() wraps even a null QString in a filled optional; reset() is what makes the id truly
    // missing.
    noId.orderId.reset();
    answer.append(noId);
    book->answers = {answer};
    // Set before the screen opens: the card finds its currency through the coin whose pair is
    // SOLEUR.
    state->userOverview.setTickerInfoList({solTicker()});
    OpenOrders *page = open();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    OpenKrakenOrderCard *card = page->cards().first();
    EXPECT_TRUE(card->valueLabel()->text().endsWith(QStringLiteral(" EUR"))) << card->valueLabel()->text().toStdString();
    EXPECT_EQ(card->statusLabel()->text(), QStringLiteral("pending"));
    EXPECT_FALSE(card->statusLabel()->styleSheet().contains(QStringLiteral("#8eaa1d")));
    EXPECT_EQ(card->progress()->value(), 250);

    OpenKrakenOrderCard *second = page->cards().at(1);
    EXPECT_EQ(second->idLabel()->text(), QStringLiteral("n/a"));
    second->cancelButton()->click();
    EXPECT_TRUE(book->cancelled.isEmpty()) << "an order without id cannot be cancelled";
}

TEST_F(OpenOrdersScreenTest, TradePageCardOpensBothScreens)
{
    TradePageCard card(state, services());
    card.findChild<QToolButton *>(QStringLiteral("openOrdersButton"))->click();
    auto *orders = qobject_cast<OpenOrders *>(navigator->current());
    ASSERT_NE(orders, nullptr);
    // The trade page stands for no single asset, so the screen opens unfiltered.
    EXPECT_TRUE(orders->filterField()->lineEdit()->text().isEmpty());
    navigator->pop();
    card.findChild<QToolButton *>(QStringLiteral("tradeHistoryButton"))->click();
    EXPECT_EQ(navigator->current()->objectName(), QStringLiteral("TradeHistory"));
}

TEST_F(OpenOrdersScreenTest, SellScreenOpensTheOrdersOfItsAsset)
{
    BalanceObject held;
    held.balance = 2.5;
    held.holdTrade = 1.0;
    state->userOverview.balances = {{QStringLiteral("SOL"), held}};
    // The XBT order must be filtered out: the sell screen passes SOL as the filter, which leaves
    // O1.
    book->answers = {{order(QStringLiteral("O1"), QStringLiteral("sell 1.00000000 SOLEUR @ limit 12.0"), 1.0, 12.0,
                            QStringLiteral("SOLEUR")),
                      twoOrders().first()}};
    Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
    auto *sell = new SellCrypto(state, Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0)), services());
    navigator->push(sell);
    sell->findChild<QToolButton *>(QStringLiteral("openOrdersButton"))->click();
    auto *orders = qobject_cast<OpenOrders *>(navigator->current());
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !orders->isLoading(); }));
    EXPECT_EQ(orders->filterField()->lineEdit()->text(), QStringLiteral("SOL"));
    EXPECT_EQ(ids(orders->shownOrders()), QStringList{QStringLiteral("O1")});
    // 2.5 held less the 1.0 in holdTrade leaves 1.5; the value below is 1.0 * 12.0, from O1 alone.
    EXPECT_EQ(orders->summary()->availableLabel()->text(), QStringLiteral("Verfügbar: 1.5 SOL"));
    EXPECT_EQ(orders->summary()->quoteLabel()->text(), QStringLiteral("Quote: 12.0 EUR"));
}
