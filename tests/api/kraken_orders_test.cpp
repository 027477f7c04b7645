// Kraken connector: orders, order queries, trade history, deposits and withdrawals.
#include "kraken_fixture.h"

#include "core/app_constants.h"
#include "core/debug_log.h"
#include "core/exceptions.h"

#include <functional>

namespace {

// Runs the connector's private operations against a fake Kraken reached through a fake backend,
// and checks both the requests that leave and the results or exceptions that come back. A test
// puts an answer under its path in kraken.privateAnswers, awaits the operation, then reads
// backend.relayed for the requests in sending order and pauses for the waits between them. An
// answer stays in force until it is replaced, and relayed requests pile up, so tests that loop
// restore the one and clear the other. Form texts are compared whole, without the nonce, so the
// order of the fields counts too.
class KrakenOrdersTest : public KrakenFixture
{
protected:
    // Only the two fields that an order takes from a ticker are set here: id is expected back as
    // entityId, altname as the pair field. Tests compare against the defaults 42 and XBTEUR, so
    // changing them changes the expected texts.
    static TickerInfo ticker(qint64 id = 42, const QString &altname = QStringLiteral("XBTEUR"))
    {
        TickerInfo t = TickerInfo::empty();
        t.id = id;
        t.altname = altname;
        return t;
    }

    // The counterpart of ticker() for sells. Its id 77 differs from the ticker's 42, so a request
    // that carries the id of the wrong object shows up in the entityId checks.
    static Order position(qint64 id = 77, const QString &pair = QStringLiteral("XBTEUR"))
    {
        Order o = Order::empty();
        o.id = id;
        o.tradingPairName = pair;
        return o;
    }

    // Replaces the answer for this path until the test sets another one. Other paths keep theirs,
    // which is how a test refuses a query while the order before it still succeeds.
    void refuse(const QString &path, const QString &error = QStringLiteral("EOrder:Insufficient funds"))
    {
        kraken.privateAnswers[path] = FakeKraken::refusal(error);
    }

    // One row of a table-driven test. The connector is passed to run instead of being captured, so
    // the same call can be repeated while the fake's answer changes between the runs.
    struct Call
    {
        const char *name;
        const char *path;
        bool movesMoney; // places or cancels an order, or withdraws
        std::function<void(KrakenAPI &)> run;
    };

    // The operations whose completion the screens take as success.
    static std::vector<Call> completingCalls()
    {
        // The path is the one whose answer decides whether the operation succeeds. buy and sell
        // send a QueryOrders request after it, which is left out here because its failure does not
        // fail them. Four rows share AddOrder and therefore one entry in privateAnswers.
        return {
            {"buy", "/0/private/AddOrder", true,
             [](KrakenAPI &api) { TestAsync::await(api.buy(ticker(), QStringLiteral("1"))); }},
            {"sell", "/0/private/AddOrder", true,
             [](KrakenAPI &api) { TestAsync::await(api.sell(position(), QStringLiteral("1"))); }},
            {"buyLimit", "/0/private/AddOrder", true,
             [](KrakenAPI &api) { TestAsync::await(api.buyLimit(ticker(), 1, 2)); }},
            {"sellLimit", "/0/private/AddOrder", true,
             [](KrakenAPI &api) { TestAsync::await(api.sellLimit(position(), 1, 2)); }},
            {"cancelOrder", "/0/private/CancelOrder", true,
             [](KrakenAPI &api) { TestAsync::await(api.cancelOrder(QStringLiteral("OB5VMB-B4U2U-DK2WRW"))); }},
            {"withdrawFunds", "/0/private/Withdraw", true,
             [](KrakenAPI &api) { TestAsync::await(api.withdrawFunds(QStringLiteral("100"), QStringLiteral("My Bank"))); }},
            {"getOrderInfo", "/0/private/QueryOrders", false,
             [](KrakenAPI &api) { TestAsync::await(api.getOrderInfo(QStringLiteral("OB5VMB-B4U2U-DK2WRW"))); }},
            {"getTradeHistory", "/0/private/TradesHistory", false,
             [](KrakenAPI &api) { TestAsync::await(api.getTradeHistory()); }},
        };
    }
};

TEST_F(KrakenOrdersTest, MarketBuyVolumes)
{
    auto api = connector();
    // Volumes have at most eight decimals, no zero before the point, and ".0" behind a whole
    // number. The ninth digit is cut, not rounded: 0.123456789 gives .12345678, where rounding
    // would give .12345679. Doubles near 71790568 lie about 1.5e-8 apart, so the last case checks
    // that no stray digits appear behind the .4.
    const struct
    {
        const char *amount;
        const char *volume;
    } cases[] = {{"0.5", ".5"}, {"2", "2.0"}, {"0.123456789", ".12345678"}, {"1500.25", "1500.25"},
                   {"71790568.4", "71790568.4"}};
    for (const auto &c : cases) {
        // Without this, first() would still be the order of the first case in the later rounds.
        backend.relayed.clear();
        TestAsync::await(api->buy(ticker(), QString::fromLatin1(c.amount)));
        // At least one and not exactly one, because a market buy also relays its order query. The
        // assertion stops the test before first() is called on an empty list.
        ASSERT_GE(backend.relayed.size(), 1);
        const Json &order = backend.relayed.first().body;
        EXPECT_EQ(order.at("path"), "/0/private/AddOrder");
        EXPECT_EQ(withoutNonce(order),
                  QStringLiteral("ordertype=market&type=buy&volume=") + QString::fromLatin1(c.volume) + QStringLiteral("&pair=XBTEUR"))
            << c.amount;
        EXPECT_EQ(order.at("entityId"), 42);
    }
}

TEST_F(KrakenOrdersTest, MarketBuyPausesBeforeItsOrderQuery)
{
    auto api = connector();
    const HttpResponse response = TestAsync::await(api->buy(ticker(), QStringLiteral("0.5"), 43000.0));
    // The caller gets the answer to AddOrder, not the one to the query that follows it; the
    // transaction id is read from there.
    EXPECT_EQ(response.json().at("result").at("txid").at(0), "OUF4EM-FRGI2-MQMWZD");
    EXPECT_EQ(relayedPaths(), (QList<QString>{QStringLiteral("/0/private/AddOrder"), QStringLiteral("/0/private/QueryOrders")}));
    ASSERT_EQ(pauses.size(), 1);
    EXPECT_EQ(pauses.first().duration, std::chrono::milliseconds(500));
    // relayedBefore counts the requests already sent when the pause began: 0 would put it before
    // the order, 2 behind the query. Only 1 lies between them.
    EXPECT_EQ(pauses.first().relayedBefore, 1) << "the pause lies between the order and its query";
    const Json &query = backend.relayed.at(1).body;
    // The id asked for is the one that the answer to AddOrder has just given, so the query cannot
    // be built before that answer is read.
    EXPECT_EQ(withoutNonce(query), QStringLiteral("txid=OUF4EM-FRGI2-MQMWZD"));
    // The order itself carries the ticker's id; its follow-up query goes out with -1 in that
    // place.
    EXPECT_EQ(query.at("entityId"), -1);
}

TEST_F(KrakenOrdersTest, MarketSellQueriesAtOnce)
{
    auto api = connector();
    TestAsync::await(api->sell(position(), QStringLiteral("0.25")));
    // A sell sends the same two requests as a buy but without the half-second wait, so the two
    // paths must not be merged without keeping this difference.
    EXPECT_TRUE(pauses.isEmpty());
    EXPECT_EQ(relayedPaths(), (QList<QString>{QStringLiteral("/0/private/AddOrder"), QStringLiteral("/0/private/QueryOrders")}));
    const Json &order = backend.relayed.first().body;
    EXPECT_EQ(withoutNonce(order), QStringLiteral("ordertype=market&type=sell&volume=.25&pair=XBTEUR"));
    // For a sell the entity is the position being sold, not a ticker.
    EXPECT_EQ(order.at("entityId"), 77);
}

TEST_F(KrakenOrdersTest, LimitOrders)
{
    auto api = connector();
    TestAsync::await(api->buyLimit(ticker(), 0.5, 52000));
    TestAsync::await(api->sellLimit(position(), 2, 0.0000001));
    // Unlike market orders, limit orders are followed by neither a query nor a pause, so two calls
    // give exactly two requests. The size has to hold before at(1) is read below.
    ASSERT_EQ(relayedPaths(), (QList<QString>{QStringLiteral("/0/private/AddOrder"), QStringLiteral("/0/private/AddOrder")}));
    EXPECT_EQ(withoutNonce(backend.relayed.at(0).body),
              QStringLiteral("ordertype=limit&type=buy&volume=.5&pair=XBTEUR&price=52000"));
    EXPECT_EQ(backend.relayed.at(0).body.at("entityId"), 42);
    // Never in exponent form: Kraken reads "1e-7" as no price at all.
    EXPECT_EQ(withoutNonce(backend.relayed.at(1).body),
              QStringLiteral("ordertype=limit&type=sell&volume=2.0&pair=XBTEUR&price=0.0000001"));
    EXPECT_EQ(backend.relayed.at(1).body.at("entityId"), 77);
    EXPECT_TRUE(pauses.isEmpty());
}

TEST_F(KrakenOrdersTest, LimitPricesGoOutWrittenInFullAtMostTenDecimals)
{
    // The limit is ten decimals, finer than the eight for volumes. 0.00000000012 is 1.2 steps of
    // the tenth decimal and goes out as one step. 52000.06 has no exact binary form, so cutting
    // the stored value at ten decimals could yield 52000.0599999999; the short text is required.
    // 1e21 is written with all its 22 digits.
    const std::pair<double, const char *> cases[] = {
        {52000.06, "52000.06"},
        {0.0000123449, "0.0000123449"}, // a sub-cent coin keeps its digits
        {0.0000001, "0.0000001"},       // no exponent
        {0.00000000012, "0.0000000001"}, // Kraken's finest step
        {1e21, "1000000000000000000000"},
    };
    auto api = connector();
    for (const auto &[price, sent] : cases) {
        // Names the expected text in every failure message of this round, including those raised
        // in the inner loop.
        SCOPED_TRACE(sent);
        backend.relayed.clear();
        TestAsync::await(api->buyLimit(ticker(), 1, price));
        TestAsync::await(api->sellLimit(position(), 1, price));
        ASSERT_EQ(backend.relayed.size(), 2);
        // The price is the last field of both orders, so comparing the end of the text also proves
        // that no further digit or field follows it.
        for (const auto &request : backend.relayed)
            EXPECT_TRUE(withoutNonce(request.body).endsWith(QStringLiteral("&price=") + QLatin1String(sent)))
                << withoutNonce(request.body).toStdString();
    }
}

TEST_F(KrakenOrdersTest, UnreadableAmountFailsBeforeAnyRequest)
{
    auto api = connector();
    // A comma is not accepted as a decimal point. Reading "0,5" as 0 or as 5 would place an order
    // of another size, so the text is rejected as a whole.
    EXPECT_THROW(TestAsync::await(api->buy(ticker(), QStringLiteral("0,5"))), FormatException);
    EXPECT_THROW(TestAsync::await(api->sell(position(), QStringLiteral(""))), FormatException);
    EXPECT_THROW(TestAsync::await(api->withdrawFunds(QStringLiteral("ten"), QStringLiteral("My Bank"))), FormatException);
    EXPECT_TRUE(backend.relayed.isEmpty());
    // Nothing was asked of the signing endpoint either: the amount is parsed before the request is
    // signed, not merely before it is relayed.
    EXPECT_TRUE(backend.server().requestsTo("GET", QStringLiteral("/api/sign")).isEmpty());
}

TEST_F(KrakenOrdersTest, RefusedMarketOrderFailsWithoutPauseOrQuery)
{
    auto api = connector();
    // Kraken refuses without a result, and (AddOrder's own shape) with an empty one: either way the
    // caller learns Kraken's reason, not that a transaction id is missing.
    for (const Json &refusal : {FakeKraken::refusal(QStringLiteral("EOrder:Insufficient funds")),
                                FakeKraken::refusalWithResult(QStringLiteral("EOrder:Insufficient funds"))}) {
        kraken.privateAnswers[QStringLiteral("/0/private/AddOrder")] = refusal;
        backend.relayed.clear();
        // EXPECT_THROW cannot look into the exception, so the message is checked in a handler.
        // Handlers are tried in order, which is why the specific type stands before
        // std::exception.
        try {
            TestAsync::await(api->buy(ticker(), QStringLiteral("1")));
            // ADD_FAILURE records the failure and goes on, so the second shape of refusal is still
            // tried; FAIL would leave the test here.
            ADD_FAILURE() << "no failure on " << refusal.dump();
        } catch (const KrakenRefusalException &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("EOrder:Insufficient funds"))) << e.message().toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "failed without Kraken's reason: " << e.what();
        }
        EXPECT_THROW(TestAsync::await(api->sell(position(), QStringLiteral("1"))), KrakenRefusalException)
            << refusal.dump();
        // pauses is not cleared between the rounds, so on the second round this covers both shapes
        // of refusal.
        EXPECT_TRUE(pauses.isEmpty());
        // One AddOrder for the buy and one for the sell. A QueryOrders between them would mean
        // that a refused order was treated as placed.
        EXPECT_EQ(relayedPaths(), (QList<QString>{QStringLiteral("/0/private/AddOrder"), QStringLiteral("/0/private/AddOrder")}));
    }
}

TEST_F(KrakenOrdersTest, PlacedMarketOrderSucceedsWhenItsQueryFails)
{
    auto api = connector();
    for (const bool isBuy : {true, false}) {
        // Only the query is refused; AddOrder keeps its accepting answer. The order therefore
        // exists at Kraken by the time the failure occurs, and an exception here would tell the
        // caller the opposite.
        refuse(QStringLiteral("/0/private/QueryOrders"), QStringLiteral("EGeneral:Internal error"));
        // A new capture in each round, so the line found below belongs to this round's order and
        // not to the previous one.
        DebugLog::Capture log;
        const HttpResponse response = isBuy ? TestAsync::await(api->buy(ticker(), QStringLiteral("1")))
                                            : TestAsync::await(api->sell(position(), QStringLiteral("1")));
        EXPECT_EQ(response.json().at("result").at("txid").at(0), "OUF4EM-FRGI2-MQMWZD");
        // The log is where the failed query can be noticed, since the result handed to the caller
        // looks like that of an untroubled order. The line has to name the transaction id.
        EXPECT_TRUE(log.contains(QStringLiteral("OUF4EM-FRGI2-MQMWZD was placed; its query failed")));
    }
    // The relay itself failing on the query is no different.
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/QueryOrders"),
                    [](const Json &) { return FakeResponse::empty(502); });
    // Here the query fails on the HTTP level, with a 502 and no body, instead of with an error
    // list from Kraken. Both kinds of failure have to be caught around the query.
    EXPECT_NO_THROW(TestAsync::await(api->buy(ticker(), QStringLiteral("1"))));
}

TEST_F(KrakenOrdersTest, RefusalFailsEachOperation)
{
    auto api = connector();
    for (const Call &c : completingCalls()) {
        const QString path = QString::fromLatin1(c.path);
        // Kept so that it can be put back at the end of the round. buy, sell, buyLimit and
        // sellLimit share the AddOrder entry, and without the restoring the sell would already
        // fail its first run.
        const Json accepted = kraken.privateAnswers.value(path);
        // The run with the accepting answer comes first. It shows that the failures below are
        // caused by the refusal and not by the way the call is set up.
        EXPECT_NO_THROW(c.run(*api)) << c.name;
        for (const Json &refusal : {FakeKraken::refusal(QStringLiteral("EOrder:Insufficient funds")),
                                    FakeKraken::refusalWithResult(QStringLiteral("EOrder:Insufficient funds"))}) {
            kraken.privateAnswers[path] = refusal;
            try {
                c.run(*api);
                ADD_FAILURE() << c.name << " completed on " << refusal.dump();
            } catch (const KrakenRefusalException &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("EOrder:Insufficient funds"))) << c.name;
                // The message may wrap the reason in other words, but errors() has to hold
                // Kraken's own list, with nothing added or dropped.
                EXPECT_EQ(e.errors(), QStringList{QStringLiteral("EOrder:Insufficient funds")}) << c.name;
            } catch (const std::exception &e) {
                ADD_FAILURE() << c.name << " failed without Kraken's reason: " << e.what();
            }
        }
        kraken.privateAnswers[path] = accepted;
    }
}

TEST_F(KrakenOrdersTest, MoneyActionWithoutConfirmationFails)
{
    auto api = connector();
    for (const Call &c : completingCalls()) {
        // Only calls that move money are held to this rule; nothing is claimed here about how the
        // two reading calls take an answer without a result.
        if (!c.movesMoney)
            continue;
        const QString path = QString::fromLatin1(c.path);
        const Json accepted = kraken.privateAnswers.value(path);
        // A 200 with no body at all, and an answer without a "result".
        kraken.emptyAnswers.insert(path);
        // An empty answer names no error, so it is not reported as a refusal. FormatException
        // leaves open whether the order was placed, where a refusal would say that it was not.
        EXPECT_THROW(c.run(*api), FormatException) << c.name << " on an empty body";
        // The entry has to go before the next step, so that the path answers from privateAnswers
        // again.
        kraken.emptyAnswers.remove(path);
        // The empty error list matters: with an error in it the call would fail as a refusal, and
        // the missing result would go untested.
        kraken.privateAnswers[path] = Json{{"error", Json::array()}};
        EXPECT_THROW(c.run(*api), FormatException) << c.name << " without result";
        kraken.privateAnswers[path] = accepted;
    }
    // A buy pauses directly before its query, so an empty list shows that no buy got that far.
    EXPECT_TRUE(pauses.isEmpty()) << "no order query follows an unconfirmed order";
}

// Kraken marks mere warnings with a "W": they refuse nothing, and a placed order stays placed.
TEST_F(KrakenOrdersTest, WarningsAloneAreNoRefusal)
{
    auto api = connector();
    Json answer = FakeKraken::addOrder();
    // The first letter of an entry decides: "WGeneral" is a warning, "EOrder" an error. An error
    // list that is not empty is therefore no proof of a refusal.
    answer["error"] = Json::array({"WGeneral:Deprecated parameter"});
    kraken.privateAnswers[QStringLiteral("/0/private/AddOrder")] = answer;
    EXPECT_NO_THROW(TestAsync::await(api->buyLimit(ticker(), 1, 2)));
    answer["error"].push_back("EOrder:Insufficient funds");
    // The stored answer is a copy, so the changed one has to be assigned again.
    kraken.privateAnswers[QStringLiteral("/0/private/AddOrder")] = answer;
    try {
        TestAsync::await(api->buyLimit(ticker(), 1, 2));
        FAIL() << "no failure";
    } catch (const KrakenRefusalException &e) {
        // One error among warnings is enough to refuse. The exception then carries the whole list
        // in the order received, warnings included.
        EXPECT_EQ(e.errors(), (QStringList{QStringLiteral("WGeneral:Deprecated parameter"),
                                           QStringLiteral("EOrder:Insufficient funds")}));
    }
}

TEST_F(KrakenOrdersTest, CancelAndQueryRequests)
{
    auto api = connector();
    const Json answer = TestAsync::await(api->cancelOrder(QStringLiteral("OB5VMB-B4U2U-DK2WRW")));
    EXPECT_EQ(answer.at("result").at("count"), 1);
    // The two optional arguments, 12 and the pair name, are accepted by the call, yet the entityId
    // checked below stays -1.
    TestAsync::await(api->getOrderInfo(QStringLiteral("OB5VMB-B4U2U-DK2WRW"), 12, QStringLiteral("XBTEUR")));
    ASSERT_EQ(backend.relayed.size(), 2);
    EXPECT_EQ(backend.relayed.at(0).body.at("path"), "/0/private/CancelOrder");
    EXPECT_EQ(withoutNonce(backend.relayed.at(0).body), QStringLiteral("txid=OB5VMB-B4U2U-DK2WRW"));
    EXPECT_EQ(backend.relayed.at(1).body.at("entityId"), -1) << "the entity id of a query is not sent";
}

TEST_F(KrakenOrdersTest, OpenOrdersSortedByPair)
{
    auto api = connector();
    const QList<OpenKrakenOrder> orders = TestAsync::await(api->getOpenOrders());
    ASSERT_EQ(orders.size(), 2);
    // The sort is by the pair's text: XBTEUR comes before XETHZEUR because B precedes E at the
    // second letter.
    EXPECT_EQ(orders.at(0).pair, QStringLiteral("XBTEUR"));
    EXPECT_EQ(orders.at(0).orderId, QStringLiteral("OB5VMB-B4U2U-DK2WRW"));
    EXPECT_EQ(orders.at(1).pair, QStringLiteral("XETHZEUR"));
    // Without the nonce nothing is left: the request for open orders has no fields of its own.
    EXPECT_EQ(withoutNonce(backend.relayed.first().body), QString());
}

TEST_F(KrakenOrdersTest, OpenOrdersEmptyWithoutOpenButARefusalIsAnError)
{
    auto api = connector();
    // A successful answer whose result has no "open" member reads as an empty list, not as a
    // malformed answer.
    kraken.privateAnswers[QStringLiteral("/0/private/OpenOrders")] = FakeKraken::ok(Json::object());
    EXPECT_TRUE(TestAsync::await(api->getOpenOrders()).isEmpty());
    // Kraken's refusal is not "no open orders": the caller must not show an empty list or store 0.
    refuse(QStringLiteral("/0/private/OpenOrders"), QStringLiteral("EAPI:Invalid nonce"));
    // The refusal has to arrive as an exception with Kraken's list. FAIL suits this place because
    // no further case follows in the test.
    try {
        TestAsync::await(api->getOpenOrders());
        FAIL() << "a refused list was read as a list";
    } catch (const KrakenRefusalException &e) {
        EXPECT_EQ(e.errors(), QStringList{QStringLiteral("EAPI:Invalid nonce")});
    }
}

TEST_F(KrakenOrdersTest, TradeHistoryIsTheAnswer)
{
    auto api = connector();
    const Json history = TestAsync::await(api->getTradeHistory());
    // The answer is passed on as received, envelope included, so callers have to step into
    // "result" and "trades" themselves.
    EXPECT_EQ(history, FakeKraken::tradesHistory());
}

TEST_F(KrakenOrdersTest, ClosedTradesOfThePairPrefix)
{
    auto api = connector();
    const QList<ClosedTrade> trades = TestAsync::await(api->getClosedTrades(QStringLiteral("XXBT"), 25));
    // Only the offset goes to Kraken. The pair text is not part of the request, so the filtering
    // happens on the page that comes back and a page can hold fewer matches than trades.
    EXPECT_EQ(withoutNonce(backend.relayed.first().body), QStringLiteral("ofs=25"));
    ASSERT_EQ(trades.size(), 1);
    const ClosedTrade &t = trades.first();
    EXPECT_EQ(t.ordertxid, QStringLiteral("OQCLML-BW3P3-BUCMWZ"));
    EXPECT_EQ(t.pair, QStringLiteral("XXBTZEUR"));
    EXPECT_EQ(t.price, 30010.0);
    EXPECT_EQ(t.cost, 600.2);
    EXPECT_EQ(t.vol, 0.02);
    // dateTime is an optional, and reading it while empty would be undefined, so the test stops
    // here if it is not set.
    ASSERT_TRUE(t.dateTime.has_value());
    EXPECT_EQ(*t.dateTime, QDateTime::fromSecsSinceEpoch(1688667796, Qt::UTC));
    // Comparing two QDateTime values compares the moments, not how they are expressed. The time
    // specification therefore needs a check of its own.
    EXPECT_EQ(t.dateTime->timeSpec(), Qt::UTC);
    EXPECT_EQ(t.type, QStringLiteral("buy"));
    // Everything else keeps its start value.
    EXPECT_EQ(t.txid, QString());
    EXPECT_EQ(t.postxid, QString());
    EXPECT_EQ(t.fee, 0.0);
    EXPECT_EQ(t.tradeId, 0);
    EXPECT_FALSE(t.maker);

    // A text that matches no trade gives an empty list. Only a refusal, as below, is an error.
    EXPECT_TRUE(TestAsync::await(api->getClosedTrades(QStringLiteral("XLTC"), 0)).isEmpty());
    refuse(QStringLiteral("/0/private/TradesHistory"));
    EXPECT_THROW(TestAsync::await(api->getClosedTrades(QStringLiteral("XXBT"), 0)), KrakenRefusalException);
}

// A trade is of the asked pair when its pair's name (Kraken's key or the altname the backend knows it
// by) starts with the text, or when its base is the text: "XXBTZEUR" and "XBTEUR" find the euro pair's
// trades, "XETH" every pair based on ether. The page also tells how many trades Kraken sent, so that a
// page without the pair is not taken for the end of the history. The side comes along so that only
// purchases can be picked.
TEST_F(KrakenOrdersTest, ClosedTradesMatchThePairPrefixOrTheBase)
{
    // T1 to T3 have names that look alike but differ in base or quote: "XETH" starts XETHZEUR and
    // XETHXXBT but not ETHWEUR, while "ETHW" finds the latter alone. EUR is the quote in four of
    // the pairs and the base in none, so it must find nothing.
    kraken.privateAnswers[QStringLiteral("/0/private/TradesHistory")] = FakeKraken::ok(Json::parse(R"J({"trades": {
        "T1": {"ordertxid": "O1", "pair": "XETHZEUR", "time": 1688667769, "type": "buy", "price": "1800.5", "cost": "180.05", "vol": "0.1"},
        "T2": {"ordertxid": "O2", "pair": "ETHWEUR", "time": 1688667770, "type": "buy", "price": "3.1", "cost": "31", "vol": "10"},
        "T3": {"ordertxid": "O3", "pair": "XETHXXBT", "time": 1688667771, "type": "sell", "price": "0.06", "cost": "0.006", "vol": "0.1"},
        "T4": {"ordertxid": "O4", "pair": "XXBTZEUR", "time": 1688667772, "type": "buy", "price": "30000", "cost": "300", "vol": "0.01"},
        "T5": {"ordertxid": "O5", "pair": "DELISTEDEUR", "time": 1688667773, "type": "buy", "price": "1", "cost": "1", "vol": "1"}},
        "count": 5})J"));
    auto api = connector();
    struct Case
    {
        const char *text;
        QStringList orders;
    };
    const std::vector<Case> cases{
        {"XXBTZEUR", {"O4"}},               // the pair's key, as Kraken names the trade
        {"XBTEUR", {"O4"}},                 // the pair's altname, as the backend names it
        {"XETHZEUR", {"O1"}},
        {"ETHEUR", {"O1"}},
        {"XETH", {"O1", "O3"}},             // the base
        {"ETHW", {"O2"}},
        {"ETH", {"O1", "O2", "O3"}},        // a prefix of three names: the caller tells the coins apart
        {"XXBT", {"O4"}},
        {"DELISTED", {"O5"}},
        {"EUR", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Both calls are made for the same text because they have to agree on the matches; the
        // page differs only in also telling how many trades were received.
        const ClosedTradePage page = TestAsync::await(api->getClosedTradePage(QString::fromLatin1(c.text), 0));
        QStringList orders;
        for (const ClosedTrade &trade : page.trades)
            orders.append(trade.ordertxid);
        EXPECT_EQ(orders, c.orders);
        // The count is taken before the filter: "EUR" matches nothing and still reports 5, which
        // tells the caller to go on to the next page.
        EXPECT_EQ(page.received, 5);
        QStringList plain;
        for (const ClosedTrade &trade : TestAsync::await(api->getClosedTrades(QString::fromLatin1(c.text), 0)))
            plain.append(trade.ordertxid);
        EXPECT_EQ(plain, c.orders);
    }
    const QList<ClosedTrade> xeth = TestAsync::await(api->getClosedTrades(QStringLiteral("XETH"), 0));
    ASSERT_EQ(xeth.size(), 2);
    // The trades keep the order of the page: O1 is the buy, O3 the sell.
    EXPECT_EQ(xeth.at(0).type, QStringLiteral("buy"));
    EXPECT_EQ(xeth.at(1).type, QStringLiteral("sell"));

    // "count" still says 5 although the page holds no trades. received has to be 0 here, so it
    // comes from the trades in the answer and not from that member; a caller that pages on until 0
    // would otherwise not stop.
    kraken.privateAnswers[QStringLiteral("/0/private/TradesHistory")] = FakeKraken::ok(Json{{"trades", Json::object()}, {"count", 5}});
    const ClosedTradePage end = TestAsync::await(api->getClosedTradePage(QStringLiteral("XXBTZEUR"), 50));
    EXPECT_TRUE(end.trades.isEmpty());
    EXPECT_EQ(end.received, 0);
}

// A trade time must name a second that a date-time can hold; anything else is a malformed answer.
TEST_F(KrakenOrdersTest, ClosedTradeTimeOutOfRangeIsMalformed)
{
    // A valid trade serves as the base and only its time is changed, so a failure below can have
    // no other cause.
    const Json base = FakeKraken::tradesHistory().at("result").at("trades").begin().value();
    // Past a signed 64-bit count, not a number at all, and past what a millisecond date-time holds.
    const Json badTimes[] = {1e300, -1e300, 9.3e18, -9.3e18, "1e300", "1e400", "-1e400", "nan", "NaN", "inf", "-inf", 1e16, -1e16};
    for (const Json &time : badTimes) {
        Json trade = base;
        trade["time"] = time;
        EXPECT_THROW(KrakenAPI::closedTradeFromJson(trade), FormatException) << time.dump();
    }
    // The fraction is dropped toward zero: -1.5 gives -1, where rounding down would give -2. Zero
    // is a valid time, so it cannot serve as a mark for a missing one.
    const struct
    {
        Json time;
        qint64 seconds;
    } goodTimes[] = {{1688667796.8802, 1688667796}, {"1688667796.8802", 1688667796}, {-1.5, -1}, {0, 0}};
    for (const auto &c : goodTimes) {
        Json trade = base;
        trade["time"] = c.time;
        const ClosedTrade t = KrakenAPI::closedTradeFromJson(trade);
        ASSERT_TRUE(t.dateTime.has_value()) << c.time.dump();
        EXPECT_EQ(t.dateTime->toSecsSinceEpoch(), c.seconds) << c.time.dump();
    }

    // Through the connector: the page fails as a whole.
    Json page = FakeKraken::tradesHistory();
    // One bad trade is enough to fail the call; the list must not come back quietly shortened by
    // it.
    page["result"]["trades"].begin().value()["time"] = 1e300;
    kraken.privateAnswers[QStringLiteral("/0/private/TradesHistory")] = page;
    auto api = connector();
    EXPECT_THROW(TestAsync::await(api->getClosedTrades(QStringLiteral("X"), 0)), FormatException);
}

TEST_F(KrakenOrdersTest, DepositMethodsAndAddresses)
{
    auto api = connector();
    const QList<DepositMethod> methods = TestAsync::await(api->getDepositMethods(QStringLiteral("XBT")));
    ASSERT_EQ(methods.size(), 2);
    EXPECT_EQ(methods.at(0).method, QStringLiteral("Bitcoin"));
    EXPECT_TRUE(methods.at(0).genAddress);
    // Up to here the requests are ordinary form texts, unlike the JSON request for addresses
    // below.
    EXPECT_EQ(withoutNonce(backend.relayed.at(0).body), QStringLiteral("asset=XBT"));

    const QList<DepositAddress> addresses =
        TestAsync::await(api->getDepositAddresses(QStringLiteral("XBT"), QStringLiteral("Bitcoin"), true));
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(addresses.at(0).address, QStringLiteral("bc1qxdsh4sdd29h6ldehz0se5c61asq8cgwyjf2y3z"));
    // This one request sends JSON, signed over the nonce followed by the JSON text (the fake checked it).
    const Json &body = backend.relayed.at(1).body;
    EXPECT_EQ(body.at("path"), "/0/private/DepositAddresses");
    // data is a string that itself contains JSON, so it is parsed a second time.
    const Json data = JsonText::parse(QString::fromStdString(body.at("data").get<std::string>()));
    // The nonce has to be JSON text, not a JSON number.
    ASSERT_TRUE(data.at("nonce").is_string());
    EXPECT_EQ(data.at("asset"), "XBT");
    EXPECT_EQ(data.at("method"), "Bitcoin");
    EXPECT_EQ(data.at("new"), true);
    std::vector<std::string> keys;
    for (const auto &item : data.items())
        keys.push_back(item.key());
    // This order is not alphabetical, so the Json type has to keep the order of insertion. The
    // signature covers the text as sent, which makes the order part of what is signed.
    EXPECT_EQ(keys, (std::vector<std::string>{"nonce", "asset", "method", "new"}));

    // Without the third argument, "new" is sent as false and not left out.
    TestAsync::await(api->getDepositAddresses(QStringLiteral("XBT"), QStringLiteral("Bitcoin")));
    EXPECT_EQ(JsonText::parse(QString::fromStdString(backend.relayed.at(2).body.at("data").get<std::string>())).at("new"),
              false);

    refuse(QStringLiteral("/0/private/DepositMethods"), QStringLiteral("EFunding:Unknown asset"));
    EXPECT_THROW(TestAsync::await(api->getDepositMethods(QStringLiteral("NOPE"))), KrakenRefusalException);
}

TEST_F(KrakenOrdersTest, WithdrawalAddressesAndFee)
{
    auto api = connector();
    const QList<WithdrawalAddress> addresses = TestAsync::await(api->getWithdrawalAddresses());
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(addresses.first().key, QStringLiteral("My Bank"));
    EXPECT_TRUE(addresses.first().verified);
    // Called without arguments, the method asks for verified addresses in ZEUR.
    EXPECT_EQ(withoutNonce(backend.relayed.at(0).body), QStringLiteral("asset=ZEUR&verified=true"));

    EXPECT_EQ(TestAsync::await(api->getWithdrawalFee(QStringLiteral("My Bank"), 100)), 0.91);
    // The space is sent as %20 and not as a plus sign, and the amount follows the volume format:
    // 100 becomes 100.0.
    EXPECT_EQ(withoutNonce(backend.relayed.at(1).body), QStringLiteral("asset=ZEUR&key=My%20Bank&amount=100.0"));
    kraken.privateAnswers[QStringLiteral("/0/private/WithdrawInfo")] = FakeKraken::withdrawInfo(QStringLiteral("n/a"));
    // A fee text that is no number reads as 0.0 and does not throw. A caller cannot tell this
    // apart from a fee that really is zero.
    EXPECT_EQ(TestAsync::await(api->getWithdrawalFee(QStringLiteral("My Bank"), 0.5)), 0.0);

    kraken.privateAnswers[QStringLiteral("/0/private/WithdrawAddresses")] =
        FakeKraken::ok(Json::parse(R"([{"address": "x", "asset": "ZEUR", "key": "k"}])"));
    // A missing "verified" counts as not verified, the cautious reading, and the address stays in
    // the list.
    EXPECT_FALSE(TestAsync::await(api->getWithdrawalAddresses()).first().verified);
    kraken.privateAnswers[QStringLiteral("/0/private/WithdrawAddresses")] =
        FakeKraken::ok(Json::parse(R"([{"address": "x", "asset": "ZEUR", "verified": true}])"));
    // A missing "key" is different: a withdrawal names its destination by this key, so an address
    // without one fails the whole call.
    EXPECT_THROW(TestAsync::await(api->getWithdrawalAddresses()), FormatException);
}

TEST_F(KrakenOrdersTest, WithdrawalData)
{
    auto api = connector();
    const HttpResponse response = TestAsync::await(api->withdrawFunds(QStringLiteral("0.5"), QStringLiteral("MyBank")));
    // The caller gets Kraken's answer with the reference id; no second request is needed to learn
    // it.
    EXPECT_EQ(response.json().at("result").at("refid"), "FTQcuak-V6Za8qrWnhzTx67yYHz8Tg");
    const Json &body = backend.relayed.first().body;
    EXPECT_EQ(body.at("path"), "/0/private/Withdraw");
    EXPECT_EQ(withoutNonce(body), QStringLiteral("asset=ZEUR&key=MyBank&amount=.5"));
}

TEST_F(KrakenOrdersTest, UserTextsCannotAddFormFields)
{
    auto api = connector();
    // Unencoded, this key would end at the first "&" and bring a second amount field with it.
    // Encoded, "&" becomes %26, "=" becomes %3D and "+" becomes %2B, so the whole text stays the
    // value of key and the amount remains 10.0.
    TestAsync::await(api->withdrawFunds(QStringLiteral("10"), QStringLiteral("Bank&amount=99999+x=y")));
    TestAsync::await(api->buyLimit(ticker(1, QStringLiteral("XBT&price=1")), 1, 2));
    // Signed as sent: the fake Kraken verified the signature over the encoded text.
    EXPECT_EQ(withoutNonce(backend.relayed.at(0).body),
              QStringLiteral("asset=ZEUR&key=Bank%26amount%3D99999%2Bx%3Dy&amount=10.0"));
    EXPECT_EQ(withoutNonce(backend.relayed.at(1).body),
              QStringLiteral("ordertype=limit&type=buy&volume=1.0&pair=XBT%26price%3D1&price=2"));
}

TEST_F(KrakenOrdersTest, WithdrawalSupportedExceptForReviewAccounts)
{
    auto api = connector();
    EXPECT_TRUE(api->isWithdrawalSupported());
    // The same connector changes its answer after this call, so the list is consulted on each
    // question and not once at construction.
    AppConstants::setReviewAccounts({QString::fromLatin1(FakeBackend::kDemoEmail)});
    EXPECT_FALSE(api->isWithdrawalSupported());
    // The list is set through static functions and not held by the connector, so it has to be put
    // back by hand or later tests would see it.
    AppConstants::resetReviewAccounts();
}

TEST_F(KrakenOrdersTest, OpenTxInBrowserAppendsTheIdUnchanged)
{
    auto api = connector(false);
    api->openTxInBrowser(QStringLiteral("TCWJEG-FL4SZ-3FKGH6"));
    // The fixture collects the addresses in opened, which lets the test compare the exact URL. The
    // id is expected behind the "#", as the last part of the fragment.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(),
              QStringLiteral("https://web.kraken.test/app/history/trades#dialog/history/trade/TCWJEG-FL4SZ-3FKGH6"));
}

} // namespace
