// The Binance connector against a fake Binance host and a fake backend that relays to it.
#include "api/exchanges/binance_api.h"

#include "api/connector_harness.h"
#include "fakes/fake_binance.h"

namespace {

using namespace ConnectorTest;

// Drives the connector through a harness that holds a fake exchange and a fake backend, and checks
// both what the caller gets back and what went over the wire. Balance and order calls are signed
// and go through the backend, which records them in relayed before the exchange answers. Ticker
// and candle calls go straight to the exchange and must leave relayed empty. SetUp stores the key
// pair and registers the two relayed paths before a test body asks for its connector.
class BinanceApiTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so requests and orders recorded by one
    // test don't count in another. The exact counts below rely on this.
    Harness<FakeBinance> h;

    void SetUp() override
    {
        // The pair is the fake exchange's own, so what the connector signs with it can be checked
        // by the fake.
        h.storePair(QStringLiteral("Binance"), h.exchange.apiKey, h.exchange.apiSecret);
        h.relayTo(QStringLiteral("binance"), QStringLiteral("/api/v3/account"));
        h.relayTo(QStringLiteral("binance"), QStringLiteral("/api/v3/order"));
    }

    // Tests that make several calls keep the returned pointer in a local, so that all calls and
    // later checks concern the same connector.
    std::shared_ptr<BinanceAPI> api() { return h.connector<BinanceAPI>(); }
};

TEST_F(BinanceApiTest, BalanceRequestIsRelayedExactly)
{
    const AmountMap balances = TestAsync::await(api()->getAccountBalanceMap());

    const auto relayed = h.backend.relayedTo(QStringLiteral("binance"));
    // Stops the test here on a wrong count, because relayed[0] is read further down.
    ASSERT_EQ(relayed.size(), 1);
    // printf 'timestamp=1700000000123' | openssl dgst -sha256 -hmac 'bn-secret-0001'
    const std::string sign = "216fc754c0c0c8c3818ee78b6230c717c625c546ab31a59e41096245b1778f7e";
    // The signature covers only the text before "&signature=", here "timestamp=1700000000123", and
    // is sent twice: at the end of data and in sign. A balance request belongs to no ticker or
    // position, so entityId is -1, where orders carry an id such as 42.
    const Json expected{{"path", "/api/v3/account"},
                        {"data", "timestamp=1700000000123&signature=" + sign},
                        {"jwtToken", ""},
                        {"passphrase", ""},
                        {"sign", sign},
                        {"key", "bn-key-0001"},
                        {"entityId", -1},
                        {"method", "GET"}};
    // Whole objects are compared, so an added, missing or renamed field fails as well as a changed
    // value.
    EXPECT_EQ(relayed[0], expected);
    EXPECT_EQ(balances, AmountMap({{QStringLiteral("BTC"), 4723846.89208129},
                                   {QStringLiteral("LTC"), 4763368.68006011},
                                   {QStringLiteral("USDT"), 1500.25}}));
}

// One unreadable amount among otherwise good records fails the whole call: the empty text is
// neither skipped nor taken as zero.
TEST_F(BinanceApiTest, FreeTextThatIsNoNumberFailsWithInvalidDouble)
{
    h.exchange.balances.push_back(FakeBinance::balanceRecord(QStringLiteral("ETH"), QStringLiteral("")));
    try {
        TestAsync::await(api()->getAccountBalanceMap());
        FAIL() << "no failure";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
        // A null and an empty QString compare equal, so this accepts either.
        EXPECT_EQ(e.source(), QString());
    }
}

// The price of 61000.0 is passed in but must not show up in the relayed order, which is a market
// order with a quantity only.
TEST_F(BinanceApiTest, MarketBuyIsRelayedExactlyWithoutAFollowUpQuery)
{
    const HttpResponse response =
        TestAsync::await(api()->buy(ticker(42, QStringLiteral("BTCUSDT")), QStringLiteral("2"), 61000.0));
    EXPECT_EQ(response.json()["orderId"], 28);

    const auto relayed = h.backend.relayedTo(QStringLiteral("binance"));
    ASSERT_EQ(relayed.size(), 1); // no query of the order
    // printf 'symbol=BTCUSDT&side=BUY&type=MARKET&quantity=2.0&timestamp=1700000000123' | openssl dgst -sha256 -hmac 'bn-secret-0001'
    const std::string sign = "e15085c86277cea7c7314a05412d651523e988154e225286f1e5a608a8c2e5b7";
    // The quantity text "2" goes out as "2.0", and the signature is made over that written form.
    // The id given to the ticker, 42, comes back as entityId.
    const Json expected{{"path", "/api/v3/order"},
                        {"data", "symbol=BTCUSDT&side=BUY&type=MARKET&quantity=2.0&timestamp=1700000000123&signature=" + sign},
                        {"jwtToken", ""},
                        {"passphrase", ""},
                        {"sign", sign},
                        {"key", "bn-key-0001"},
                        {"entityId", 42},
                        {"method", "POST"}};
    EXPECT_EQ(relayed[0], expected);
}

TEST_F(BinanceApiTest, SellAndLowerCaseSides)
{
    auto connector = api();
    TestAsync::await(connector->sell(position(7, QStringLiteral("ETHUSDT")), QStringLiteral("0.0000001")));
    TestAsync::await(connector->addOrder(QStringLiteral("ETHUSDT"), QStringLiteral("buy"), 8, QStringLiteral("0.5")));
    // The sell is awaited before the addOrder call, so index 0 is the sell and index 1 the buy,
    // here and in relayed.
    ASSERT_EQ(h.exchange.orders.size(), 2); // the fake checked both signatures
    EXPECT_EQ(h.exchange.orders[0]["side"], "SELL");
    EXPECT_EQ(h.exchange.orders[0]["quantity"], "0.0000001"); // never in exponent notation
    EXPECT_EQ(h.exchange.orders[1]["side"], "BUY");
    EXPECT_EQ(h.exchange.orders[1]["quantity"], "0.5");
    const auto relayed = h.backend.relayedTo(QStringLiteral("binance"));
    ASSERT_EQ(relayed.size(), 2);
    EXPECT_EQ(relayed[0]["entityId"], 7);
    EXPECT_EQ(relayed[1]["entityId"], 8);
}

TEST_F(BinanceApiTest, RefusalRelayedWithASuccessStatusFailsTheOrder)
{
    auto connector = api();
    const QString insufficient = QStringLiteral("Account has insufficient balance for requested action.");
    // The refusal arrives with a success status, so only the body, which has no orderId, can tell
    // it from a placed order.
    h.exchange.refuseOrdersWithOk = Json{{"code", -2010}, {"msg", insufficient.toStdString()}};
    for (int side = 0; side < 2; ++side) {
        try {
            if (side == 0)
                TestAsync::await(connector->buy(ticker(42, QStringLiteral("BTCUSDT")), QStringLiteral("2")));
            else
                TestAsync::await(connector->sell(position(7, QStringLiteral("BTCUSDT")), QStringLiteral("2")));
            // Records the failure without leaving the test, so the other side is still tried.
            ADD_FAILURE() << "a refusal reported as placed, side " << side;
        } catch (const AppException &e) {
            EXPECT_EQ(e.message(), insufficient);
        }
    }
    // A refusal that says nothing is a failure all the same.
    for (const Json &refusal : {Json{{"code", -1013}}, Json{{"code", -1013}, {"msg", ""}}, Json::object()}) {
        // The last of the three bodies is an empty object without even a code, so looking for an
        // error code alone would not catch it.
        h.exchange.refuseOrdersWithOk = refusal;
        EXPECT_THROW(TestAsync::await(connector->buy(ticker(42, QStringLiteral("BTCUSDT")), QStringLiteral("2"))),
                     AppException)
            << refusal.dump();
    }
    EXPECT_TRUE(h.exchange.orders.isEmpty());
    // Two sides plus three silent refusals make five requests: each order is sent once and not
    // repeated after a refusal.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("binance")).size(), 5);
}

TEST_F(BinanceApiTest, NonAsciiSymbolIsSignedAndSentPercentEncoded)
{
    const QString symbol = QString::fromUtf8("１２３４５６USDT");
    TestAsync::await(api()->buy(ticker(42, symbol), QStringLiteral("2")));
    ASSERT_EQ(h.exchange.orders.size(), 1); // the fake checked the signature over the encoded text
    // The exchange sees the original symbol again once the encoded text is decoded.
    EXPECT_EQ(h.exchange.orders[0]["symbol"], symbol.toStdString());
    const auto relayed = h.backend.relayedTo(QStringLiteral("binance"));
    ASSERT_EQ(relayed.size(), 1);
    // Each full-width digit is three bytes in UTF-8, so the first becomes %EF%BC%91. Signing the
    // raw symbol and encoding it afterwards would give a different signature.
    const QString query = QStringLiteral("symbol=%EF%BC%91%EF%BC%92%EF%BC%93%EF%BC%94%EF%BC%95%EF%BC%96USDT"
                                         "&side=BUY&type=MARKET&quantity=2.0&timestamp=1700000000123");
    const QString sign = QString::fromLatin1(hmac(h.exchange.apiSecret, query).toHex());
    EXPECT_EQ(relayed[0]["data"], (query + QStringLiteral("&signature=") + sign).toStdString());
    EXPECT_EQ(relayed[0]["sign"], sign.toStdString());
}

TEST_F(BinanceApiTest, OrdersThatCannotBeBuiltSendNothing)
{
    auto connector = api();
    EXPECT_THROW(TestAsync::await(connector->buy(ticker(42, QStringLiteral("BTCUSDT")), QStringLiteral(""))),
                 FormatException);
    EXPECT_THROW(TestAsync::await(connector->buy(ticker(42, std::nullopt), QStringLiteral("2"))), AppException);
    EXPECT_THROW(TestAsync::await(connector->sell(position(7, std::nullopt), QStringLiteral("2"))), AppException);
    // An empty quantity and a missing trading pair must both be caught before anything reaches the
    // backend.
    EXPECT_TRUE(h.backend.relayed.isEmpty());
}

TEST_F(BinanceApiTest, TickerAndCandlesComeStraightFromTheExchange)
{
    auto connector = api();
    const TickerPrice price = TestAsync::await(connector->getTicker(QStringLiteral("LTCBTC")));
    EXPECT_EQ(h.exchange.server().last().target(), QStringLiteral("/api/v3/ticker/bookTicker?symbol=LTCBTC"));
    EXPECT_DOUBLE_EQ(price.bid, 4.0);
    EXPECT_DOUBLE_EQ(price.bidQty, 431.0);
    EXPECT_DOUBLE_EQ(price.ask, 4.000002);
    EXPECT_DOUBLE_EQ(price.askQty, 9.0);

    // The interval is given in minutes: 7 * 24 * 60 = 10080, which the request writes as 1w.
    const auto candles = TestAsync::await(connector->getOHLC(QStringLiteral("LTCBTC"), 10080));
    EXPECT_EQ(h.exchange.server().last().target(), QStringLiteral("/api/v3/klines?symbol=LTCBTC&interval=1w"));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles[0].x, QDateTime::fromMSecsSinceEpoch(1499040000000LL));
    EXPECT_DOUBLE_EQ(candles[0].high, 0.8);
    EXPECT_DOUBLE_EQ(candles[0].close, 0.015771);
    EXPECT_TRUE(h.backend.relayed.isEmpty());
}

TEST_F(BinanceApiTest, TickerOfTheEmptyPairFailsWithoutARequest)
{
    try {
        TestAsync::await(api()->getTicker(QString()));
        FAIL() << "no failure";
    } catch (const AppException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("tradingPair cannot be null"));
    }
    // The empty pair is refused before a request is made, not by an answer of the exchange.
    EXPECT_EQ(h.exchangeRequests(), 0);
}

TEST_F(BinanceApiTest, FailedKeyTestAnswersFalseAndRestoresThePreviousPair)
{
    auto connector = api();
    // The wrong secret must give false, not an exception.
    EXPECT_FALSE(TestAsync::await(connector->testApiKey(h.exchange.apiKey, QStringLiteral("wrong-secret"))));
    EXPECT_EQ(connector->keyPair()->apiSecret, h.exchange.apiSecret);
    // A real signed call shows that the restored pair is the one in use, not just the one reported
    // by keyPair().
    EXPECT_NO_THROW(TestAsync::await(connector->getAccountBalanceMap()));
    // The good pair must give true, otherwise a test that always answers false would pass.
    EXPECT_TRUE(TestAsync::await(connector->testApiKey(h.exchange.apiKey, h.exchange.apiSecret)));
}

TEST_F(BinanceApiTest, FixedAnswersAndUnprovidedOperations)
{
    auto connector = api();
    EXPECT_EQ(connector->getExchangeName(), QStringLiteral("Binance"));
    EXPECT_EQ(connector->getBaseCurrency(), QStringLiteral("USDT"));
    EXPECT_EQ(connector->getBaseCurrencyTradingPairName(), QStringLiteral("USDT"));
    EXPECT_EQ(connector->getBaseCurrencySymbol(), QStringLiteral("$"));
    EXPECT_TRUE(TestAsync::await(connector->isTradingAvailable()));
    EXPECT_TRUE(TestAsync::await(connector->getFees(QStringLiteral("BTCUSDT"))).fees.isEmpty());
    // Each byte gives two lower-case digits, so the leading 00 is kept.
    EXPECT_EQ(connector->bytesToHex(QByteArray::fromHex("00ff10ab")), QStringLiteral("00ff10ab"));

    expectRefused(*connector, {QStringLiteral("getFees")}); // getOrderInfo among the refused
    EXPECT_TRUE(h.backend.relayed.isEmpty());
    EXPECT_EQ(h.exchangeRequests(), 0);
}

} // namespace

TEST_F(BinanceApiTest, TinyQuantitiesAreWrittenOutInFullNeverWithAnExponent)
{
    TestAsync::await(api()->buy(ticker(42, QStringLiteral("BTCUSDT")), QStringLiteral("0.0000001"), 61000.0));
    const auto relayed = h.backend.relayedTo(QStringLiteral("binance"));
    ASSERT_EQ(relayed.size(), 1);
    const QString data = QString::fromStdString(relayed[0]["data"].get<std::string>());
    // The ampersands on both sides pin the whole value: 1e-07 fails, and so would 0.00000010.
    EXPECT_TRUE(data.contains(QStringLiteral("&quantity=0.0000001&"))) << data.toStdString();
}
