// The Coinbase connector: candle granularities, the order body, the readers of Coinbase's answers,
// the fake hosts, and the connector's token-carrying relay requests, order flow and key test.
#include "api/exchanges/coinbase_jwt.h"
#include "api/exchanges/coinbase_wire.h"
#include "api/exchanges/es256_signer.h"
#include "core/exceptions.h"
#include "fakes/fake_coinbase.h"

#include "api/http_client.h"
#include "support/async.h"

#include <QDateTime>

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
    for (const char *text : {R"({"success":false,"error_response":{"error":"INSUFFICIENT_FUND"}})",
                             R"({"success_response":{"order_id":7}})", R"({"order_id":"abc-1"})"}) {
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

} // namespace
