// The BingX connector against a fake BingX host and a fake backend that relays to it.
#include "api/exchanges/bingx_api.h"

#include "api/connector_harness.h"
#include "core/debug_log.h"
#include "fakes/fake_bingx.h"

namespace {

using namespace ConnectorTest;

// Gives each test a stored key pair and three relayed paths. A signed call goes from the connector
// to the fake backend, which records the body and passes it to the fake host. Public calls go to
// the host directly, so a test can tell the two routes apart by looking at h.backend and
// h.exchange.
class BingXApiTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object per test, so recorded requests and placed orders do
    // not carry over.
    Harness<FakeBingX> h;

    void SetUp() override
    {
        h.storePair(QStringLiteral("BingX"), h.exchange.apiKey, h.exchange.apiSecret);
        // Only the signed paths are relayed. The ticker and candle paths are left out because the
        // connector asks the host for them itself.
        h.relayTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/account/balance"));
        h.relayTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/order"));
        h.relayTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/query"));
    }

    // A test that makes several calls on the same connector keeps the returned pointer instead of
    // calling this again.
    std::shared_ptr<BingXAPI> api() { return h.connector<BingXAPI>(); }
};

TEST_F(BingXApiTest, BalanceRequestIsRelayedExactlyWithTheSignatureOnlyInSign)
{
    const AmountMap balances = TestAsync::await(api()->getAccountBalanceMap());

    const auto relayed = h.backend.relayedTo(QStringLiteral("bingx"));
    // ASSERT stops the test here when the count is wrong, so the index below cannot run past the
    // end of the list.
    ASSERT_EQ(relayed.size(), 1);
    // printf 'timestamp=1700000000123' | openssl dgst -sha256 -hmac 'bx-secret-0001'
    const Json expected{{"path", "/openApi/spot/v1/account/balance"},
                        {"data", "timestamp=1700000000123"},
                        {"jwtToken", ""},
                        {"passphrase", ""},
                        {"sign", "fa4c5eeceff6f177d8bcefa6b95ecdb69ed87d542dba0ae21742a28fea4616e0"},
                        {"key", "bx-key-0001"},
                        {"entityId", -1},
                        {"method", "GET"}};
    // The whole body is compared, so an extra, missing or changed field fails the test. The
    // signature may stand in "sign" only, never inside "data".
    EXPECT_EQ(relayed[0], expected);
    // Plain equality leaves no tolerance for the amounts, unlike EXPECT_DOUBLE_EQ.
    EXPECT_EQ(balances, AmountMap({{QStringLiteral("USDT"), 16.73971130673954}, {QStringLiteral("XRP"), 120.5}}));
}

TEST_F(BingXApiTest, MarketBuyIsRelayedExactlyAndQueriedWithTheExactOrderId)
{
    // The amount "2" goes out as "2.0", while the price 61000.0 appears nowhere in the market
    // order's data.
    const HttpResponse response =
        TestAsync::await(api()->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("2"), 61000.0));
    // The caller gets the answer to the order itself, not the answer to the query that follows it.
    EXPECT_EQ(response.json()["data"]["orderId"], 1514090846268424192LL);

    const auto relayed = h.backend.relayedTo(QStringLiteral("bingx"));
    ASSERT_EQ(relayed.size(), 2);
    // printf 'symbol=BTC-USDT&side=BUY&type=MARKET&quantity=2.0&timestamp=1700000000123' | openssl dgst -sha256 -hmac 'bx-secret-0001'
    const Json order{{"path", "/openApi/spot/v1/trade/order"},
                     {"data", "symbol=BTC-USDT&side=BUY&type=MARKET&quantity=2.0&timestamp=1700000000123"},
                     {"jwtToken", ""},
                     {"passphrase", ""},
                     {"sign", "b6bbb6ab02d3fecd944d36ffc759b410458c613dfc79f305ca59db9d0f5d4e19"},
                     {"key", "bx-key-0001"},
                     {"entityId", 42},
                     {"method", "POST"}};
    EXPECT_EQ(relayed[0], order);
    // printf 'symbol=BTC-USDT&orderId=1514090846268424192&timestamp=1700000000123' | openssl dgst -sha256 -hmac 'bx-secret-0001'
    const Json query{{"path", "/openApi/spot/v1/trade/query"},
                     {"data", "symbol=BTC-USDT&orderId=1514090846268424192&timestamp=1700000000123"},
                     {"jwtToken", ""},
                     {"passphrase", ""},
                     {"sign", "d63a3f51272a088bb6d387ad99a553a20d9dce6970e35145b1c579066b861825"},
                     {"key", "bx-key-0001"},
                     {"entityId", -1},
                     {"method", "GET"}};
    // The query after a buy carries entityId -1, although the order carried the ticker's 42. A
    // sell behaves differently and repeats its id on both requests.
    EXPECT_EQ(relayed[1], query);
}

TEST_F(BingXApiTest, SellQueriesWithThePositionsIdAndFormatsTheAmount)
{
    TestAsync::await(api()->sell(position(7, std::nullopt, QStringLiteral("XRP-USDT")), QStringLiteral("0.5")));
    const auto relayed = h.backend.relayedTo(QStringLiteral("bingx"));
    ASSERT_EQ(relayed.size(), 2);
    // "0.5" is sent as ".5", without the leading zero. The signature covers this text, so the
    // format has to be settled before signing.
    EXPECT_EQ(relayed[0]["data"], "symbol=XRP-USDT&side=SELL&type=MARKET&quantity=.5&timestamp=1700000000123");
    EXPECT_EQ(relayed[0]["entityId"], 7);
    EXPECT_EQ(relayed[1]["entityId"], 7);
}

TEST_F(BingXApiTest, BuyFallsBackToThePairsWsname)
{
    // The second argument is empty, so the symbol has to come from the third.
    TestAsync::await(api()->buy(ticker(42, std::nullopt, QStringLiteral("BTC-USDT")), QStringLiteral("1")));
    ASSERT_EQ(h.exchange.orders.size(), 1);
    EXPECT_EQ(h.exchange.orders[0]["symbol"], "BTC-USDT");
}

TEST_F(BingXApiTest, OrderIdAtTheTopLevelIsReadToo)
{
    // Moves the id out of "data" in the fake's answer. The query below can have the right orderId
    // only if the connector read it from the top level.
    h.exchange.orderIdInData = false;
    TestAsync::await(api()->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("1")));
    const auto queries = h.backend.relayedTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/query"));
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries[0]["data"], "symbol=BTC-USDT&orderId=1514090846268424192&timestamp=1700000000123");
}

TEST_F(BingXApiTest, RefusedOrderFailsWithoutAFollowUpQuery)
{
    // Replaces the relay set up for this path in SetUp, so the order never reaches the fake host.
    h.backend.onRelay(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/order"),
                      Json{{"code", 100202}, {"msg", "Insufficient balance"}, {"data", Json::object()}});
    EXPECT_THROW(TestAsync::await(api()->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("1"))),
                 ExchangeRefusalException);
    // The single relayed request is the refused order. Without an order id there is nothing to
    // query.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("bingx")).size(), 1);
}

TEST_F(BingXApiTest, FailingFollowUpQueryStillReportsThePlacedOrder)
{
    // A function is passed here instead of a fixed body because the answer also needs its own
    // status, 502.
    h.backend.onRelay(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/query"),
                      [](const Json &) { return FakeResponse::json(Json{{"message", "down"}}, 502); });
    // Capturing has to start before the calls, or their log lines would be missed.
    DebugLog::Capture log;
    auto connector = api();
    // Reporting the order as failed would invite the user to place it a second time.
    const HttpResponse bought = TestAsync::await(connector->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("1")));
    EXPECT_EQ(bought.json()["data"]["orderId"], 1514090846268424192LL);
    const HttpResponse sold =
        TestAsync::await(connector->sell(position(7, std::nullopt, QStringLiteral("BTC-USDT")), QStringLiteral("1")));
    // This id is odd and far above 2^53, where doubles are 256 apart. Read as a double, it would
    // turn into 1514090846268424192.
    EXPECT_EQ(sold.json()["data"]["orderId"], 1514090846268424193LL);

    EXPECT_EQ(h.exchange.orders.size(), 2); // placed once each
    // One query per order: a failed query is not repeated.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/query")).size(), 2);
    // The failed queries do not reach the caller, so the log is where the ids of the affected
    // orders can be found.
    EXPECT_TRUE(log.contains(QStringLiteral("1514090846268424192")));
    EXPECT_TRUE(log.contains(QStringLiteral("1514090846268424193")));
}

TEST_F(BingXApiTest, OrdersThatCannotBeBuiltSendNothing)
{
    auto connector = api();
    // A decimal comma is not accepted, so "1,5" is refused instead of being read as 1 or 15.
    EXPECT_THROW(TestAsync::await(connector->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("1,5"))),
                 FormatException);
    EXPECT_THROW(TestAsync::await(connector->buy(ticker(42, std::nullopt), QStringLiteral("1"))), AppException);
    // The second argument alone is not enough for a sell. XRPUSDT is given there, yet the order
    // fails because the third argument, which supplies the symbol, is empty.
    EXPECT_THROW(TestAsync::await(connector->sell(position(7, QStringLiteral("XRPUSDT"), std::nullopt), QStringLiteral("1"))),
                 AppException);
    EXPECT_TRUE(h.backend.relayed.isEmpty());
}

TEST_F(BingXApiTest, TickerTakesSecondsAndCandlesComeBackOldestFirst)
{
    auto connector = api();
    const TickerPrice price = TestAsync::await(connector->getTicker(QStringLiteral("BTC-USDT")));
    // The ticker's timestamp is the fixed clock cut to whole seconds: 1700000000123 ms becomes
    // 1700000000. Signed requests keep the milliseconds.
    EXPECT_EQ(h.exchange.server().last().target(),
              QStringLiteral("/openApi/spot/v1/ticker/24hr?symbol=BTC-USDT&timestamp=1700000000"));
    EXPECT_DOUBLE_EQ(price.bid, 82250.03);
    EXPECT_DOUBLE_EQ(price.ask, 82250.05);

    const auto candles = TestAsync::await(connector->getOHLC(QStringLiteral("BTC-USDT"), 20000));
    // 20000 minutes is more than the 10080 of a week, so the widest interval applies. This request
    // carries no timestamp.
    EXPECT_EQ(h.exchange.server().last().target(), QStringLiteral("/openApi/market/his/v1/kline?symbol=BTC-USDT&interval=1w"));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles[0].x, QDateTime::fromMSecsSinceEpoch(1649404800000LL));
    EXPECT_DOUBLE_EQ(candles[1].close, 44650.25);
    EXPECT_TRUE(h.backend.relayed.isEmpty());
}

TEST_F(BingXApiTest, FailedKeyTestAnswersFalseAndRestoresThePreviousPair)
{
    auto connector = api();
    // BingX refuses a bad signature with a success status; the missing balances fail the trial.
    EXPECT_FALSE(TestAsync::await(connector->testApiKey(h.exchange.apiKey, QStringLiteral("wrong-secret"))));
    // The tried secret must not stay behind in the connector, or later signed calls would fail.
    EXPECT_EQ(connector->keyPair()->apiSecret, h.exchange.apiSecret);
    // Shows that the restored pair still signs a request the host accepts.
    EXPECT_NO_THROW(TestAsync::await(connector->getAccountBalanceMap()));
}

TEST_F(BingXApiTest, FixedAnswersAndUnprovidedOperations)
{
    auto connector = api();
    EXPECT_EQ(connector->getExchangeName(), QStringLiteral("BingX"));
    EXPECT_EQ(connector->getBaseCurrency(), QStringLiteral("USDT"));
    EXPECT_EQ(connector->getBaseCurrencySymbol(), QStringLiteral("$"));
    EXPECT_TRUE(TestAsync::await(connector->isTradingAvailable()));
    EXPECT_FALSE(connector->isWithdrawalSupported());

    expectRefused(*connector, {QStringLiteral("getOrderInfo")}); // getFees is refused too
    EXPECT_TRUE(h.backend.relayed.isEmpty());
    // The answers above come from the connector alone, with no request on the relay or to the
    // host.
    EXPECT_EQ(h.exchangeRequests(), 0);
}

} // namespace
