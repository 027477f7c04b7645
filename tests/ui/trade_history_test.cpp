// The exchange's trade history: reading its reply, and the page over a connector that answers or fails.
#include "account_fixture.h"
#include "ui/orders/open_orders_rules.h"
#include "ui/orders/trade_history.h"

#include "fakes/fake_kraken.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/no_connection_widget.h"

#include <QLabel>

#include <stdexcept>

namespace {

// Checks OpenOrdersRules::trades on JSON written in the test, then opens a TradeHistory page over
// a connector that answers from a shared HistoryScript. A page test sets the script's reply, or
// leaves it unset to make the request fail, and must do so before open(), because the connector
// looks at the script when it is asked. open() waits until the page has left its pending phase, so
// phase, cards and the no-connection widget can be read right after it.
QStringList tradeIds(const QList<OpenOrdersRules::Trade> &trades)
{
    QStringList list;
    for (const auto &t : trades)
        list.append(t.id);
    return list;
}

} // namespace

// The parser has to accept a reply that breaks off at different depths: a root that is a list, no
// result, a null result, or trades absent, empty or of the wrong type. Each gives an empty list
// instead of an exception.
TEST(TradeHistoryRulesTest, RepliesWithoutTradesHoldNone)
{
    struct Case
    {
        const char *name;
        const char *reply;
    };
    const Case cases[] = {
        {"no result", R"({"error": []})"},
        {"result null", R"({"error": [], "result": null})"},
        {"no trades", R"({"error": [], "result": {"count": 0}})"},
        {"trades empty", R"({"error": [], "result": {"trades": {}, "count": 0}})"},
        {"trades is a list", R"({"error": [], "result": {"trades": []}})"},
        {"not even an object", R"([1, 2])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(OpenOrdersRules::trades(JsonText::parse(QString::fromUtf8(c.reply))).isEmpty());
    }
}

TEST(TradeHistoryRulesTest, NewestFirstWithNumbersAsNumbersOrTexts)
{
    // The times decide the order: 1688667796.8802 (a text), 1688667780, then 1688667769.6396.
    // Neither the order written here nor a sort by id gives T-NEW, T-MID, T-OLD. T-BAD is a text
    // instead of an object and is left out without spoiling the others.
    const Json reply = JsonText::parse(R"J({"error": [], "result": {"trades": {
        "T-OLD": {"ordertxid": "O1", "postxid": "P1", "pair": "XETHZEUR", "time": 1688667769.6396, "type": "sell",
                  "ordertype": "market", "price": "1800.50000", "cost": "180.05000", "vol": "0.10000000"},
        "T-NEW": {"ordertxid": "O2", "postxid": "P2", "pair": "XXBTZEUR", "time": "1688667796.8802", "type": "buy",
                  "ordertype": "limit", "price": 30010.0, "cost": 600.2, "vol": 0.02},
        "T-BAD": "not a trade",
        "T-MID": {"ordertxid": "O3", "postxid": "P3", "pair": "SOLEUR", "time": 1688667780, "type": "buy",
                  "ordertype": "limit", "price": "oops", "cost": "1", "vol": "2"}}, "count": 3}})J");
    const QList<OpenOrdersRules::Trade> trades = OpenOrdersRules::trades(reply);
    EXPECT_EQ(tradeIds(trades), (QStringList{QStringLiteral("T-NEW"), QStringLiteral("T-MID"), QStringLiteral("T-OLD")}));
    // Stops here on a wrong size, because the indexes below need three entries.
    ASSERT_EQ(trades.size(), 3);
    EXPECT_EQ(trades[0].pair, QStringLiteral("XXBTZEUR"));
    EXPECT_EQ(trades[0].price, 30010.0);
    EXPECT_EQ(trades[0].cost, 600.2);
    EXPECT_EQ(trades[0].vol, 0.02);
    EXPECT_EQ(trades[2].price, 1800.5);
    EXPECT_EQ(trades[2].cost, 180.05);
    EXPECT_EQ(trades[2].vol, 0.1);
    EXPECT_EQ(trades[2].type, QStringLiteral("sell"));
    EXPECT_EQ(trades[2].ordertype, QStringLiteral("market"));
    // One unreadable number does not drop the trade: T-MID keeps its place in the list.
    EXPECT_EQ(trades[1].price, 0.0) << "a text that is no number reads 0";
}

namespace {

// Held by the fixture and the connector together, so a test can still set the reply after SetUp
// has built the state.
struct HistoryScript
{
    std::optional<Json> reply; // none: the request fails
};

class HistoryConnector : public FakeConnector
{
public:
    HistoryConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<HistoryScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QCoro::Task<Json> getTradeHistory() override
    {
        // The coroutine's own reference keeps the script alive even if the connector goes first.
        std::shared_ptr<HistoryScript> script = script_;
        // Thrown inside the coroutine, so the error reaches the caller when it awaits the task.
        if (!script->reply)
            throw std::runtime_error("EService:Unavailable");
        co_return Json(*script->reply);
    }

private:
    std::shared_ptr<HistoryScript> script_;
};

class TradeHistoryScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        // Taken before the switch to English, since TearDown needs the former texts to put them
        // back for later tests.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        state = std::make_shared<MainState>(std::make_shared<HistoryConnector>(user(), world, script), client(), user(), options());
        // Gives the navigator a bottom page for open() to push onto.
        navigator->replace(new QWidget);
    }
    void TearDown() override
    {
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    TradeHistory *open()
    {
        auto *page = new TradeHistory(state, services());
        navigator->push(page);
        // An EXPECT, as an ASSERT cannot leave a function that returns a value. After a timeout
        // the page is still returned, and the caller's phase check fails too.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return page->phase() != TradeHistory::Phase::pending; }));
        return page;
    }
    static QString text(QWidget *card, const char *name)
    {
        auto *label = card->findChild<QLabel *>(QString::fromLatin1(name));
        // An absent label gives a failed comparison with a readable text instead of a null access.
        return label ? label->text() : QStringLiteral("<missing>");
    }

    std::shared_ptr<HistoryScript> script = std::make_shared<HistoryScript>();
    std::shared_ptr<MainState> state;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(TradeHistoryScreenTest, ListsTheExchangesTradesNewestFirst)
{
    script->reply = FakeKraken::tradesHistory();
    TradeHistory *page = open();
    EXPECT_EQ(page->phase(), TradeHistory::Phase::loaded);
    EXPECT_TRUE(page->noConnection()->isHidden());
    ASSERT_EQ(page->tradeCards().size(), 2);
    QWidget *first = page->tradeCards().at(0);
    EXPECT_EQ(text(first, "tradePair"), QStringLiteral("XXBTZEUR"));
    EXPECT_EQ(text(first, "tradeId"), QStringLiteral("THVRQM-33VKH-UCI7BS"));
    EXPECT_EQ(text(first, "tradeSide"), QStringLiteral("buy @ limit"));
    EXPECT_EQ(text(first, "tradeVolume"), QStringLiteral("Volume: 0.02"));
    EXPECT_EQ(text(first, "tradePrice"), QStringLiteral("Avg Price: 30010.0"));
    EXPECT_EQ(text(first, "tradeCost"), QStringLiteral("600.2 EUR"));
    // Compared with the rule's own output, so this proves which time the card shows, not how it is
    // formatted.
    EXPECT_EQ(text(first, "tradeTime"), OpenOrdersRules::timeText(1688667796.8802));
    // The side picks the colour: this one for a buy, another for the sell below.
    EXPECT_TRUE(first->findChild<QLabel *>(QStringLiteral("tradeSide"))->styleSheet().contains(QStringLiteral("#8eaa1d")));
    QWidget *second = page->tradeCards().at(1);
    EXPECT_EQ(text(second, "tradeSide"), QStringLiteral("sell @ market"));
    EXPECT_TRUE(second->findChild<QLabel *>(QStringLiteral("tradeSide"))->styleSheet().contains(QStringLiteral("#eb7373")));
}

TEST_F(TradeHistoryScreenTest, AReplyWithoutTradesIsAnEmptyListNotAFailure)
{
    // The result holds a count but no trades member, the same shape as "no trades" in the parser
    // test.
    script->reply = FakeKraken::ok(Json{{"count", 0}});
    TradeHistory *page = open();
    EXPECT_EQ(page->phase(), TradeHistory::Phase::loaded);
    EXPECT_TRUE(page->tradeCards().isEmpty());
    EXPECT_TRUE(page->noConnection()->isHidden());
}

TEST_F(TradeHistoryScreenTest, AFailedRequestShowsTheNoConnectionState)
{
    // The script has no reply here, so the connector throws and the page must end in failed, not
    // in an empty loaded list.
    TradeHistory *page = open();
    EXPECT_EQ(page->phase(), TradeHistory::Phase::failed);
    EXPECT_FALSE(page->noConnection()->isHidden());
    EXPECT_TRUE(page->tradeCards().isEmpty());
}
