// The Coinbase connector: candle granularities, the order body, the readers of Coinbase's answers,
// the fake hosts, and the connector's token-carrying relay requests, order flow and key test.
#include "api/exchanges/coinbase_api.h"
#include "api/exchanges/coinbase_jwt.h"
#include "api/exchanges/coinbase_wire.h"
#include "api/exchanges/es256_signer.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_coinbase.h"
#include "storage/key_storage.h"
#include "support/async.h"
#include "support/gated_secure_store.h"

#include "api/connector_harness.h"
#include "api/http_client.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

Json parse(const char *text)
{
    return JsonText::parse(QByteArray(text));
}

// ---------------------------------------------------------------------------------------------------
// Wire

TEST(CoinbaseWire, GranularityIsTheFirstWidthReached)
{
    const struct {
        int minutes;
        const char *granularity;
    } cases[] = {
        {10080, "86400"}, {1440, "86400"}, {1439, "21600"}, {360, "21600"}, {240, "3600"}, {60, "3600"},
        {59, "900"},      {30, "900"},     {15, "900"},     {14, "300"},    {5, "300"},    {4, "60"},
        {1, "60"},        {0, "60"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoinbaseWire::granularityFor(c.minutes), QString::fromLatin1(c.granularity)) << c.minutes;
}

TEST(CoinbaseWire, BalancesTakeTheLaterValueOfACurrencyListedTwice)
{
    const Json answer = parse(R"({"accounts":[
        {"uuid":"a","currency":"BTC","available_balance":{"value":"1.23456789","currency":"BTC"},"hold":{"value":"0.005"}},
        {"uuid":"b","currency":"EUR","available_balance":{"value":"10000.50","currency":"EUR"}},
        {"uuid":"c","currency":"BTC","available_balance":{"value":" 0.5 ","currency":"BTC"}}],
        "has_next":false,"cursor":"","size":3})");
    const CoinbaseWire::Amounts balances = CoinbaseWire::balances(answer);
    ASSERT_EQ(balances.size(), 2);
    EXPECT_EQ(balances[0].first, QStringLiteral("BTC"));
    EXPECT_DOUBLE_EQ(balances[0].second, 0.5);
    EXPECT_EQ(balances[1].first, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(balances[1].second, 10000.5);
}

TEST(CoinbaseWire, OneBalanceThatIsNoNumberFailsWithInvalidDouble)
{
    const Json answer = parse(R"({"accounts":[
        {"currency":"EUR","available_balance":{"value":"10.00"}},
        {"currency":"BTC","available_balance":{"value":"1,5"}}]})");
    try {
        CoinbaseWire::balances(answer);
        FAIL() << "no error";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
        EXPECT_EQ(e.source(), QStringLiteral("1,5"));
    }
    EXPECT_THROW(CoinbaseWire::balances(parse(R"({"data":[]})")), FormatException);
    EXPECT_THROW(CoinbaseWire::balances(parse(R"({"accounts":{}})")), FormatException);
}

TEST(CoinbaseWire, ParseDoubleAcceptsDecimalTextsOnly)
{
    EXPECT_DOUBLE_EQ(CoinbaseWire::parseDouble(QStringLiteral("0.001")), 0.001);
    EXPECT_DOUBLE_EQ(CoinbaseWire::parseDouble(QStringLiteral(" 12 ")), 12.0);
    EXPECT_DOUBLE_EQ(CoinbaseWire::parseDouble(QStringLiteral("1e-3")), 0.001);
    for (const char *bad : {"", "abc", "1,5", "1.2.3", "12 EUR"}) {
        try {
            CoinbaseWire::parseDouble(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const FormatException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
            EXPECT_EQ(e.source(), QString::fromLatin1(bad));
        }
    }
}

TEST(CoinbaseWire, TickerReadsBidAndAsk)
{
    const TickerPrice price = CoinbaseWire::ticker(
        parse(R"({"ask":"6050.33","bid":6050.32,"volume":"1234.5","trade_id":86326522,"price":"6050.33"})"));
    EXPECT_DOUBLE_EQ(price.bid, 6050.32);
    EXPECT_DOUBLE_EQ(price.ask, 6050.33);
    EXPECT_DOUBLE_EQ(price.bidQty, 0.0);
    EXPECT_DOUBLE_EQ(price.askQty, 0.0);
    EXPECT_THROW(CoinbaseWire::ticker(parse("[]")), FormatException);
}

TEST(CoinbaseWire, CandlesAreSortedOldestFirstWithLowHighOpenClose)
{
    const QList<OHLCData> candles = CoinbaseWire::candles(parse(R"([
        [1712192400, 66055.14, 66331.99, 66312.4, 66181.6, 355.8],
        [1712188800, "65857.35", "66387.77", "65984.18", "66314.59", "358.7"],
        [1712185200, 1, 2, 3, 4, 5]])"));
    ASSERT_EQ(candles.size(), 3);
    EXPECT_EQ(candles[0].x, QDateTime::fromSecsSinceEpoch(1712185200));
    EXPECT_EQ(candles[0].x.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(candles[1].x, QDateTime::fromSecsSinceEpoch(1712188800));
    EXPECT_EQ(candles[2].x, QDateTime::fromSecsSinceEpoch(1712192400));
    EXPECT_DOUBLE_EQ(candles[0].low, 1);
    EXPECT_DOUBLE_EQ(candles[0].high, 2);
    EXPECT_DOUBLE_EQ(candles[0].open, 3);
    EXPECT_DOUBLE_EQ(candles[0].close, 4);
    EXPECT_DOUBLE_EQ(candles[1].low, 65857.35);
    EXPECT_DOUBLE_EQ(candles[1].close, 66314.59);
}

TEST(CoinbaseWire, CandleRowsTolerateMissingPricesButNotABadTime)
{
    const QList<OHLCData> candles = CoinbaseWire::candles(parse(R"([[1712185200, "x", null], []])"));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles[0].x.toSecsSinceEpoch(), 0); // the empty row, start 0, sorts first
    EXPECT_EQ(candles[1].x.toSecsSinceEpoch(), 1712185200);
    EXPECT_DOUBLE_EQ(candles[1].low, 0.0);
    EXPECT_DOUBLE_EQ(candles[1].close, 0.0);
    for (const char *text : {R"([["1712185200", 1, 2, 3, 4]])", R"([[1712185200.5, 1, 2, 3, 4]])", R"([{}])",
                             R"({"candles":[]})"}) {
        EXPECT_THROW(CoinbaseWire::candles(parse(text)), FormatException) << text;
    }
}

TEST(CoinbaseWire, OrderIdComesFromTheSuccessResponse)
{
    EXPECT_EQ(CoinbaseWire::orderId(parse(R"({"success":true,"success_response":{"order_id":"abc-1"}})")),
              QStringLiteral("abc-1"));
    EXPECT_THROW(CoinbaseWire::orderId(parse(R"({"success":false,"error_response":{"error":"INSUFFICIENT_FUND"}})")),
                 ExchangeRefusalException);
    for (const char *text : {R"({"success_response":{"order_id":7}})", R"({"order_id":"abc-1"})"}) {
        EXPECT_THROW(CoinbaseWire::orderId(parse(text)), FormatException) << text;
    }
}

TEST(CoinbaseWire, QuoteSizeIsPlainTwoDecimalsForBaseCurrencyProducts)
{
    const struct {
        double amount;
        const char *product;
        const char *altname;
        const char *expected;
    } cases[] = {
        {1234.5, "BTC-EUR", "EUR", "1234.50"},      // no grouping comma: Coinbase reads plain decimals
        {50, "BTC-EUR", "EUR", "50.00"},
        {1234567.891, "BTC-EUR", "EUR", "1234567.89"},
        {0.125, "ETH-EUR", "EUR", "0.12"},
        {50, "BTC-USD", "EUR", "50.0"},              // another quote: the shortest text
        {12.345678, "BTC-USD", "EUR", "12.345678"},
        {50, "BTC-USD", "USD", "50.00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CoinbaseWire::quoteSize(c.amount, QString::fromLatin1(c.product), QString::fromLatin1(c.altname)),
                  QString::fromLatin1(c.expected))
            << c.amount << " " << c.product;
    }
}

TEST(CoinbaseWire, OrderBodyMembersInOrder)
{
    const QString eur = QStringLiteral("EUR");
    EXPECT_EQ(JsonText::dumpString(CoinbaseWire::orderBody(QStringLiteral("0a1b2c3d"), QStringLiteral("BTC-EUR"),
                                                           QStringLiteral("BUY"), 1234.5, eur)),
              QStringLiteral(R"({"client_order_id":"0a1b2c3d","product_id":"BTC-EUR","side":"BUY",)"
                             R"("order_configuration":{"market_market_ioc":{"quote_size":"1234.50"}}})"));
    EXPECT_EQ(JsonText::dumpString(CoinbaseWire::orderBody(QStringLiteral("ffffffff"), QStringLiteral("BTC-EUR"),
                                                           QStringLiteral("SELL"), 0.001, eur)),
              QStringLiteral(R"({"client_order_id":"ffffffff","product_id":"BTC-EUR","side":"SELL",)"
                             R"("order_configuration":{"market_market_ioc":{"base_size":"0.001"}}})"));
    // Sides are compared in lower case but sent as passed; another side carries no configuration.
    EXPECT_EQ(JsonText::dumpString(CoinbaseWire::orderBody(QStringLiteral("1"), QStringLiteral("BTC-EUR"),
                                                           QStringLiteral("buy"), 2, eur)),
              QStringLiteral(R"({"client_order_id":"1","product_id":"BTC-EUR","side":"buy",)"
                             R"("order_configuration":{"market_market_ioc":{"quote_size":"2.00"}}})"));
    EXPECT_EQ(JsonText::dumpString(CoinbaseWire::orderBody(QStringLiteral("1"), QStringLiteral("BTC-EUR"),
                                                           QStringLiteral("HOLD"), 2, eur)),
              QStringLiteral(R"({"client_order_id":"1","product_id":"BTC-EUR","side":"HOLD"})"));
}

TEST(CoinbaseWire, FeesAreNineFixedTiers)
{
    const OrderFees fees = CoinbaseWire::fees(QStringLiteral("ANY-PAIR"));
    EXPECT_EQ(fees.name, QStringLiteral("ANY-PAIR"));
    const QList<double> volumes{0, 50000, 100000, 250000, 500000, 1000000, 2500000, 5000000, 10000000};
    ASSERT_EQ(fees.fees.size(), volumes.size());
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        EXPECT_DOUBLE_EQ(fees.fees[i].first, volumes[i]);
        EXPECT_DOUBLE_EQ(fees.fees[i].second, 0.8);
    }
}

// ---------------------------------------------------------------------------------------------------
// The fake hosts

TEST(FakeCoinbase, MarketAnswersReadBack)
{
    FakeCoinbase fake;
    auto client = HttpClient::create(fake.marketUrl());
    const HttpResponse ticker = TestAsync::await(client->get(CoinbaseWire::tickerPath(QStringLiteral("BTC-EUR"))));
    EXPECT_DOUBLE_EQ(CoinbaseWire::ticker(ticker.json()).ask, 63923.67);
    const HttpResponse candles =
        TestAsync::await(client->get(CoinbaseWire::candlesPath(QStringLiteral("BTC-EUR")), {"granularity=3600"}));
    const QList<OHLCData> rows = CoinbaseWire::candles(candles.json());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_LT(rows[0].x, rows[1].x);
    EXPECT_THROW(TestAsync::await(client->get(CoinbaseWire::candlesPath(QStringLiteral("BTC-EUR")), {"granularity=7"})),
                 HttpException);
}

TEST(FakeCoinbase, PrivateRequestsNeedATokenBoundToMethodHostAndPath)
{
    FakeCoinbase fake;
    const Es256Signer signer = Es256Signer::fromPem(FakeCoinbase::kTestPrivatePem);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto relay = [&](const QString &tokenMethod, const QString &tokenPath, const QString &path) {
        const QString token = CoinbaseJwt::build(signer, fake.apiKey, tokenMethod, fake.brokerageHost(), tokenPath,
                                                 now, QStringLiteral("0123456789abcdef"));
        return fake.answerRelayed(Json{{"path", path.toStdString()},
                                       {"data", "limit=150"},
                                       {"jwtToken", token.toStdString()},
                                       {"key", fake.apiKey.toStdString()},
                                       {"method", "GET"}});
    };
    const QString accounts = QString::fromLatin1(CoinbaseWire::kAccountsPath);
    const FakeResponse ok = relay(QStringLiteral("GET"), accounts, accounts);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(CoinbaseWire::balances(JsonText::parse(ok.body)).size(), 2);
    EXPECT_EQ(relay(QStringLiteral("POST"), accounts, accounts).status, 401);
    EXPECT_EQ(relay(QStringLiteral("GET"), accounts + QStringLiteral("?limit=150"), accounts).status, 401);
    EXPECT_EQ(relay(QStringLiteral("GET"), QString::fromLatin1(CoinbaseWire::kFillsPath), accounts).status, 401);
}

// ---------------------------------------------------------------------------------------------------
// The connector against the fake backend relay and the fake Coinbase hosts

const QString kRelayPath = QStringLiteral("/api/coinbase/submit");
constexpr qint64 kNowMs = 1700667100215LL;
constexpr qint64 kNowSeconds = 1700667100LL;

QCoro::Task<void> noWait()
{
    co_return;
}

TickerInfo tickerOf(qint64 id, std::optional<QString> altname)
{
    TickerInfo ticker;
    ticker.id = id;
    ticker.altname = std::move(altname);
    return ticker;
}

Order positionOf(qint64 id, std::optional<QString> pairAltname, std::optional<QString> pairName)
{
    Order order = Order::empty();
    order.id = id;
    order.tradingPair.altname = std::move(pairAltname);
    order.tradingPairName = std::move(pairName);
    return order;
}

class CoinbaseApiTest : public ConnectorTest::RelayedFixture<FakeCoinbase>
{
protected:
    FakeCoinbase &coinbase = exchange;
    // What the connector asked of its random source and its pause, with the number of relayed
    // requests at the moment of each pause.
    QList<int> randomAsks;
    QList<std::pair<std::chrono::milliseconds, qsizetype>> pauses;
    bool fixedRandom = true;

    void SetUp() override
    {
        coinbase.nowSeconds = kNowSeconds;
        relayAndStore(kRelayPath, QStringLiteral("Coinbase"), FakeCoinbase::kTestKeyName, FakeCoinbase::kTestPrivatePem);
    }

    CoinbaseAPI::Options options(std::shared_ptr<SecureStore> keyStore = {})
    {
        CoinbaseAPI::Options o;
        o.brokerageUrl = coinbase.brokerageUrl();
        o.marketUrl = coinbase.marketUrl();
        o.backendOptions.baseUrl = backend.baseUrl();
        o.backendOptions.timeouts = {2000, 2000, 2000};
        o.keyStore = keyStore ? keyStore : store;
        o.clockMs = [] { return kNowMs; };
        if (fixedRandom) {
            o.randomHex = [this](int n) {
                randomAsks.append(n);
                return QStringLiteral("0123456789abcdef").left(n);
            };
        }
        o.delay = [this](std::chrono::milliseconds ms) {
            pauses.append({ms, relayed().size()});
            return noWait();
        };
        return o;
    }

    std::shared_ptr<CoinbaseAPI> connector() { return ConnectorTest::connectorOnceKeyRead<CoinbaseAPI>(options()); }

    // The claims of a relayed token after checking that it verifies with the account's public key.
    static Json claimsOf(const Json &body)
    {
        const FakeCoinbase::Token token =
            FakeCoinbase::decodeToken(QString::fromStdString(body["jwtToken"].get<std::string>()),
                                      FakeCoinbase::kTestPublicPem);
        EXPECT_TRUE(token.verified) << "token does not verify with the public key";
        return token.claims;
    }
};

TEST_F(CoinbaseApiTest, BalanceRequestCarriesAVerifiableTokenBoundToMethodHostAndPath)
{
    auto api = connector();
    const AmountMap balances = TestAsync::await(api->getAccountBalanceMap());
    ASSERT_EQ(balances.size(), 2);
    EXPECT_DOUBLE_EQ(AmountMaps::valueOf(balances, QStringLiteral("EUR")), 10000.5);
    EXPECT_DOUBLE_EQ(AmountMaps::valueOf(balances, QStringLiteral("BTC")), 1.23456789);

    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 1);
    Json withoutToken = bodies[0];
    const QString token = QString::fromStdString(withoutToken["jwtToken"].get<std::string>());
    withoutToken["jwtToken"] = "<token>";
    EXPECT_EQ(JsonText::dumpString(withoutToken),
              QStringLiteral(R"({"path":"/api/v3/brokerage/accounts","data":"limit=150","jwtToken":"<token>",)"
                             R"("passphrase":"","sign":"","key":"%1","entityId":-1,"method":"GET"})")
                  .arg(FakeCoinbase::kTestKeyName));

    const FakeCoinbase::Token decoded = FakeCoinbase::decodeToken(token, FakeCoinbase::kTestPublicPem);
    EXPECT_TRUE(decoded.verified);
    EXPECT_EQ(JsonText::dumpString(decoded.header),
              QStringLiteral(R"({"kid":"%1","nonce":"0123456789abcdef","alg":"ES256","typ":"JWT"})")
                  .arg(FakeCoinbase::kTestKeyName));
    // The uri names the path without the data's query; nbf and exp lie 3 s before and 60 s after iat.
    EXPECT_EQ(JsonText::dumpString(decoded.claims),
              QStringLiteral(R"({"sub":"%1","iss":"coinbase-cloud","nbf":1700667097,"exp":1700667160,)"
                             R"("aud":["retail_rest_api_proxy"],"uri":"GET %2/api/v3/brokerage/accounts",)"
                             R"("iat":1700667100})")
                  .arg(FakeCoinbase::kTestKeyName, coinbase.brokerageHost()));
    EXPECT_EQ(randomAsks, QList<int>{16});
}

TEST_F(CoinbaseApiTest, EveryRequestGetsAFreshNonceFromTheSystemRandomSource)
{
    fixedRandom = false;
    auto api = connector();
    TestAsync::await(api->getAccountBalanceMap());
    TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-EUR")), QStringLiteral("1"), 50.0));
    TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-EUR")), QStringLiteral("1"), 50.0));
    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 5);
    const QRegularExpression hex16(QStringLiteral("^[0-9a-f]{16}$"));
    QSet<QString> nonces;
    for (const Json &body : bodies) {
        const FakeCoinbase::Token token = FakeCoinbase::decodeToken(
            QString::fromStdString(body["jwtToken"].get<std::string>()), FakeCoinbase::kTestPublicPem);
        const QString nonce = QString::fromStdString(token.header["nonce"].get<std::string>());
        EXPECT_TRUE(hex16.match(nonce).hasMatch()) << nonce.toStdString();
        nonces.insert(nonce);
    }
    EXPECT_EQ(nonces.size(), 5);
    ASSERT_EQ(coinbase.orders.size(), 2);
    const QString first = QString::fromStdString(coinbase.orders[0]["client_order_id"].get<std::string>());
    const QString second = QString::fromStdString(coinbase.orders[1]["client_order_id"].get<std::string>());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
}

TEST_F(CoinbaseApiTest, MarketBuySendsThePlainQuoteAmountPausesThenQueriesTheOrder)
{
    auto api = connector();
    const HttpResponse response =
        TestAsync::await(api->buy(tickerOf(7, QStringLiteral("BTC-EUR")), QStringLiteral("0.02"), 61725.0));
    const QString orderId = CoinbaseWire::orderId(response.json());

    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0]["path"], "/api/v3/brokerage/orders");
    EXPECT_EQ(bodies[0]["data"], R"({"client_order_id":"01234567","product_id":"BTC-EUR","side":"BUY",)"
                                 R"("order_configuration":{"market_market_ioc":{"quote_size":"1234.50"}}})");
    EXPECT_EQ(bodies[0]["method"], "POST");
    EXPECT_EQ(bodies[0]["entityId"], 7);
    EXPECT_EQ(bodies[0]["sign"], "");
    EXPECT_EQ(claimsOf(bodies[0])["uri"], ("POST " + coinbase.brokerageHost() + "/api/v3/brokerage/orders").toStdString());

    // 750 ms after the order was placed, before its query.
    ASSERT_EQ(pauses.size(), 1);
    EXPECT_EQ(pauses[0].first, std::chrono::milliseconds(750));
    EXPECT_EQ(pauses[0].second, 1);

    const std::string queryPath = "/api/v3/brokerage/orders/historical/" + orderId.toStdString();
    EXPECT_EQ(bodies[1]["path"], queryPath);
    EXPECT_EQ(bodies[1]["data"], "");
    EXPECT_EQ(bodies[1]["method"], "GET");
    EXPECT_EQ(bodies[1]["entityId"], -1);
    EXPECT_EQ(claimsOf(bodies[1])["uri"], "GET " + coinbase.brokerageHost().toStdString() + queryPath);
}

TEST_F(CoinbaseApiTest, QuoteSizeFollowsTheBaseCurrencyOfTheSetting)
{
    auto api = connector();
    // Quoted in another currency than the base: the shortest text.
    TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-USD")), QStringLiteral("1"), 50.0));
    FiatCurrency dollar;
    dollar.altname = QStringLiteral("USD");
    api->setSetting(ExchangeSetting(dollar));
    TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-USD")), QStringLiteral("1"), 50.0));
    TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-EUR")), QStringLiteral("1"), 50.0));
    ASSERT_EQ(coinbase.orders.size(), 3);
    EXPECT_EQ(coinbase.orders[0]["order_configuration"]["market_market_ioc"]["quote_size"], "50.0");
    EXPECT_EQ(coinbase.orders[1]["order_configuration"]["market_market_ioc"]["quote_size"], "50.00");
    EXPECT_EQ(coinbase.orders[2]["order_configuration"]["market_market_ioc"]["quote_size"], "50.0");
}

TEST_F(CoinbaseApiTest, MarketSellSendsTheBaseAmountAndQueriesWithoutPause)
{
    auto api = connector();
    TestAsync::await(api->sell(positionOf(9, QStringLiteral("BTC-EUR"), QStringLiteral("XBTEUR")), QStringLiteral("0.001")));
    TestAsync::await(api->sell(positionOf(10, std::nullopt, QStringLiteral("ETH-EUR")), QStringLiteral("2")));
    EXPECT_TRUE(pauses.isEmpty());
    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 4);
    EXPECT_EQ(bodies[0]["data"], R"({"client_order_id":"01234567","product_id":"BTC-EUR","side":"SELL",)"
                                 R"("order_configuration":{"market_market_ioc":{"base_size":"0.001"}}})");
    EXPECT_EQ(bodies[0]["entityId"], 9);
    EXPECT_EQ(bodies[1]["method"], "GET");
    EXPECT_EQ(bodies[1]["entityId"], -1);
    EXPECT_EQ(coinbase.orders[1]["product_id"], "ETH-EUR");
    EXPECT_EQ(coinbase.orders[1]["order_configuration"]["market_market_ioc"]["base_size"], "2.0");
    EXPECT_EQ(bodies[2]["entityId"], 10);
}

TEST_F(CoinbaseApiTest, OrdersThatCannotBeBuiltFailBeforeAnyRequest)
{
    auto api = connector();
    EXPECT_THROW(TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-EUR")), QStringLiteral("1"))), AppException);
    try {
        TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-EUR")), QStringLiteral("abc"), 50.0));
        ADD_FAILURE() << "no error";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
    }
    EXPECT_THROW(TestAsync::await(api->buy(tickerOf(1, std::nullopt), QStringLiteral("1"), 50.0)), AppException);
    EXPECT_THROW(TestAsync::await(api->sell(positionOf(1, std::nullopt, std::nullopt), QStringLiteral("1"))),
                 AppException);
    EXPECT_THROW(TestAsync::await(api->sell(positionOf(1, QStringLiteral("BTC-EUR"), {}), QStringLiteral("1,5"))),
                 FormatException);
    EXPECT_TRUE(relayed().isEmpty());
    EXPECT_TRUE(pauses.isEmpty());
}

TEST_F(CoinbaseApiTest, RefusedOrderFailsAfterItWasSentWithoutQuery)
{
    coinbase.refuseOrders = true;
    auto api = connector();
    EXPECT_THROW(TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTC-EUR")), QStringLiteral("1"), 50.0)),
                 ExchangeRefusalException);
    EXPECT_EQ(relayed().size(), 1);
    EXPECT_TRUE(pauses.isEmpty());
}

TEST_F(CoinbaseApiTest, FailingOrderQueryStillReportsThePlacedOrder)
{
    auto api = connector();
    backend.server().on("POST", kRelayPath, [this](const RecordedRequest &request) {
        const Json body = request.json();
        if (body["method"] == "GET")
            return FakeResponse::json(Json{{"error", "NOT_FOUND"}, {"message", "order not found"}}, 404);
        return coinbase.answerRelayed(body);
    });
    DebugLog::Capture log;
    // Reporting the order as failed would invite the user to place it a second time.
    const HttpResponse bought =
        TestAsync::await(api->buy(tickerOf(7, QStringLiteral("BTC-EUR")), QStringLiteral("0.02"), 61725.0));
    const HttpResponse sold =
        TestAsync::await(api->sell(positionOf(9, QStringLiteral("BTC-EUR"), {}), QStringLiteral("0.001")));
    const QString boughtId = CoinbaseWire::orderId(bought.json());
    const QString soldId = CoinbaseWire::orderId(sold.json());
    EXPECT_EQ(coinbase.orders.size(), 2);
    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 4);
    EXPECT_EQ(bodies[1]["path"], ("/api/v3/brokerage/orders/historical/" + boughtId).toStdString());
    EXPECT_EQ(bodies[3]["path"], ("/api/v3/brokerage/orders/historical/" + soldId).toStdString());
    EXPECT_TRUE(log.contains(boughtId));
    EXPECT_TRUE(log.contains(soldId));
}

TEST_F(CoinbaseApiTest, KeyTestWithASecretThatIsNoPemKeyAnswersFalseWithoutRequest)
{
    auto api = connector();
    for (const char *secret : {"not a key", "-----BEGIN EC PRIVATE KEY-----\nAAAA\n-----END EC PRIVATE KEY-----\n", ""}) {
        EXPECT_FALSE(TestAsync::await(api->testApiKey(FakeCoinbase::kTestKeyName, QString::fromLatin1(secret))));
        EXPECT_EQ(api->keyPair()->apiSecret, FakeCoinbase::kTestPrivatePem);
    }
    EXPECT_TRUE(relayed().isEmpty());
}

TEST_F(CoinbaseApiTest, FailedKeyTestRestoresThePreviousPairAndASuccessfulOneKeepsTheNew)
{
    auto api = connector();
    const QString otherKey = QStringLiteral("organizations/test-organization/apiKeys/other");
    EXPECT_FALSE(TestAsync::await(api->testApiKey(otherKey, FakeCoinbase::kTestPrivatePem)));
    EXPECT_EQ(api->keyPair()->apiKey, FakeCoinbase::kTestKeyName);
    ASSERT_EQ(relayed().size(), 1);
    EXPECT_EQ(relayed()[0]["key"], otherKey.toStdString());

    coinbase.apiKey = otherKey;
    EXPECT_TRUE(TestAsync::await(api->testApiKey(otherKey, FakeCoinbase::kTestPrivatePem)));
    EXPECT_EQ(api->keyPair()->apiKey, otherKey);
}

TEST_F(CoinbaseApiTest, EmptyKeyFailsWithKeyNotSetAndNothingIsSent)
{
    // A stored pair whose key is empty but whose secret is a good private key, filed as the default
    // profile files it: under its (empty) API key.
    auto keyless = std::make_shared<MemorySecureStore>(
        SecureEntries{{QString(), QStringLiteral(";") + FakeCoinbase::kTestPrivatePem + QStringLiteral(";Coinbase")}});
    auto api = CoinbaseAPI::create(User(), options(keyless));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return api->keyPair().has_value(); }));
    ASSERT_EQ(api->keyPair()->apiSecret, FakeCoinbase::kTestPrivatePem);
    try {
        TestAsync::await(api->getAccountBalanceMap());
        FAIL() << "no error";
    } catch (const KeyNotSetException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key is not set for coinbase"));
    }
    EXPECT_FALSE(TestAsync::await(api->isApiKeySetup()));
    EXPECT_TRUE(relayed().isEmpty());
}

TEST_F(CoinbaseApiTest, WithoutAStoredPairTheTokenFailsBeforeAnyRequest)
{
    auto api = CoinbaseAPI::create(User(), options(std::make_shared<MemorySecureStore>()));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return api->keyPair().has_value(); }));
    EXPECT_THROW(TestAsync::await(api->getOrderInfo(QStringLiteral("x"))), FormatException);
    EXPECT_FALSE(TestAsync::await(api->isApiKeySetup()));
    EXPECT_TRUE(relayed().isEmpty());
}

TEST_F(CoinbaseApiTest, BeforeTheFirstKeyReadPrivateOperationsFail)
{
    auto gated = std::make_shared<GatedSecureStore>(store->entries());
    auto api = CoinbaseAPI::create(User(), options(gated));
    EXPECT_THROW(TestAsync::await(api->getAccountBalanceMap()), KeyNotSetException);
    EXPECT_THROW(TestAsync::await(api->sell(positionOf(1, QStringLiteral("BTC-EUR"), {}), QStringLiteral("1"))),
                 KeyNotSetException);
    EXPECT_THROW(TestAsync::await(api->testApiKey(QStringLiteral("k"), FakeCoinbase::kTestPrivatePem)),
                 KeyNotSetException);
    EXPECT_TRUE(relayed().isEmpty());
    gated->open();
    ASSERT_TRUE(api->keyPair().has_value());
    EXPECT_EQ(api->keyPair()->apiKey, FakeCoinbase::kTestKeyName);
}

TEST_F(CoinbaseApiTest, OnlyTheFirst150AccountsAreRead)
{
    coinbase.accounts = Json::array();
    for (int i = 0; i < 160; ++i)
        coinbase.accounts.push_back(FakeCoinbase::accountRecord(QStringLiteral("C%1").arg(i), QStringLiteral("1")));
    auto api = connector();
    const AmountMap balances = TestAsync::await(api->getAccountBalanceMap());
    EXPECT_EQ(balances.size(), 150);
    EXPECT_EQ(balances.last().first, QStringLiteral("C149"));
    EXPECT_EQ(relayed().size(), 1);
}

TEST_F(CoinbaseApiTest, TickerAndCandlesComeFromTheMarketDataHost)
{
    auto api = connector();
    const TickerPrice price = TestAsync::await(api->getTicker(QStringLiteral("BTC-EUR")));
    EXPECT_DOUBLE_EQ(price.bid, 63923.66);
    EXPECT_DOUBLE_EQ(price.ask, 63923.67);
    EXPECT_EQ(coinbase.market().last().target(), QStringLiteral("/products/BTC-EUR/ticker"));

    const struct {
        int minutes;
        const char *granularity;
    } widths[] = {{240, "3600"}, {60, "3600"}, {10080, "86400"}, {1440, "86400"}, {30, "900"}, {1, "60"}};
    for (const auto &w : widths) {
        const QList<OHLCData> candles = TestAsync::await(api->getOHLC(QStringLiteral("BTC-EUR"), w.minutes));
        EXPECT_EQ(coinbase.market().last().target(),
                  QStringLiteral("/products/BTC-EUR/candles?granularity=") + QString::fromLatin1(w.granularity));
        ASSERT_EQ(candles.size(), 2);
        EXPECT_EQ(candles[0].x.toSecsSinceEpoch(), 1712188800);
        EXPECT_DOUBLE_EQ(candles[0].open, 65984.18);
        EXPECT_DOUBLE_EQ(candles[0].close, 66314.59);
        EXPECT_DOUBLE_EQ(candles[0].low, 65857.35);
        EXPECT_DOUBLE_EQ(candles[0].high, 66387.77);
    }
    EXPECT_TRUE(relayed().isEmpty());
    EXPECT_EQ(coinbase.brokerage().requestCount(), 0);
}

TEST_F(CoinbaseApiTest, FixedAnswersTradeHistoryAndUnprovidedOperations)
{
    auto api = connector();
    EXPECT_EQ(api->getExchangeName(), QStringLiteral("Coinbase"));
    EXPECT_EQ(api->getBaseCurrency(), QStringLiteral("EUR"));
    EXPECT_EQ(api->getBaseCurrencyTradingPairName(), QStringLiteral("EUR"));
    EXPECT_EQ(api->getBaseCurrencySymbol(), QStringLiteral("€"));
    EXPECT_TRUE(TestAsync::await(api->isTradingAvailable()));
    EXPECT_FALSE(api->isWithdrawalSupported());
    EXPECT_DOUBLE_EQ(TestAsync::await(api->getWithdrawalFee(QStringLiteral("k"), 5)), 0.0);
    EXPECT_EQ(TestAsync::await(api->getFees(QStringLiteral("XYZ"))).fees.size(), 9);
    EXPECT_TRUE(TestAsync::await(api->getClosedTrades(QStringLiteral("BTC"), 25)).isEmpty());
    api->openTxInBrowser(QStringLiteral("tx"));

    const TickerInfo ticker = tickerOf(1, QStringLiteral("BTC-EUR"));
    EXPECT_THROW(TestAsync::await(api->getOpenOrders()), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getAssets()), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->buyLimit(ticker, 1, 2)), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->sellLimit(positionOf(1, QStringLiteral("BTC-EUR"), {}), 1, 2)),
                 UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->cancelOrder(QStringLiteral("1"))), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->withdrawFunds(QStringLiteral("1"), QStringLiteral("k"))),
                 UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getAccountBalanceMapExtended()), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getDepositAddresses(QStringLiteral("BTC"), QStringLiteral("m"))),
                 UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getWithdrawalAddresses()), UnimplementedOperationException);
    EXPECT_TRUE(relayed().isEmpty());

    const Json history = TestAsync::await(api->getTradeHistory());
    EXPECT_EQ(history["fills"][0]["trade_id"], "19fc7eee-f4b4-40a7-8104-033da1db5311");
    ASSERT_EQ(relayed().size(), 1);
    EXPECT_EQ(relayed()[0]["path"], "/api/v3/brokerage/orders/historical/fills");
    EXPECT_EQ(relayed()[0]["data"], "");
    EXPECT_EQ(relayed()[0]["method"], "GET");
}

TEST_F(CoinbaseApiTest, BuyRunsToItsEndAfterTheConnectorWasDropped)
{
    auto api = connector();
    auto task = api->buy(tickerOf(3, QStringLiteral("ETH-EUR")), QStringLiteral("1"), 10.0);
    api.reset();
    const HttpResponse response = TestAsync::await(std::move(task));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(relayed().size(), 2);
}

} // namespace

TEST_F(CoinbaseApiTest, TinyBaseAmountsAreWrittenOutInFullNeverWithAnExponent)
{
    auto api = connector();
    TestAsync::await(api->sell(positionOf(10, std::nullopt, QStringLiteral("ETH-EUR")), QStringLiteral("0.0000001")));
    ASSERT_EQ(coinbase.orders.size(), 1);
    EXPECT_EQ(coinbase.orders[0]["order_configuration"]["market_market_ioc"]["base_size"], "0.0000001");
}
