// The Bitrue connector: candle scales, the readers of Bitrue's answers, the fake host, and the
// connector's signed relay requests, order flow and key test.
#include "api/exchanges/bitrue_wire.h"
#include "core/exceptions.h"
#include "fakes/fake_bitrue.h"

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
// Wire: scale, balances, ticker, candles, order id

TEST(BitrueWire, ScaleIsTheFirstWidthReached)
{
    const struct {
        int minutes;
        const char *scale;
    } cases[] = {
        {20160, "1W"}, {10080, "1W"}, {10079, "1D"}, {1440, "1D"}, {720, "12H"}, {719, "4H"}, {240, "4H"},
        {120, "2H"},   {60, "1H"},    {59, "30m"},   {30, "30m"}, {20, "15m"},  {15, "15m"}, {5, "5m"},
        {4, "1m"},     {1, "1m"},     {0, "1h"},     {-3, "1h"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BitrueWire::scaleFor(c.minutes), QString::fromLatin1(c.scale)) << c.minutes;
}

TEST(BitrueWire, BalancesKeepTheFirstValueAndReadBadTextAsZero)
{
    const Json answer = parse(R"({"makerCommission":15,"balances":[
        {"asset":"BTC","free":"4723846.89208129","locked":"0.00000000"},
        {"asset":"USDT","free":"not a number","locked":"0"},
        {"asset":"BTC","free":"1.5","locked":"0"},
        {"asset":"LTC","free":"4763368.68006011","locked":"0.00000000"}]})");
    const BitrueWire::Amounts balances = BitrueWire::balances(answer);
    ASSERT_EQ(balances.size(), 3);
    EXPECT_EQ(balances[0].first, QStringLiteral("BTC"));
    EXPECT_DOUBLE_EQ(balances[0].second, 4723846.89208129);
    EXPECT_EQ(balances[1].first, QStringLiteral("USDT"));
    EXPECT_DOUBLE_EQ(balances[1].second, 0.0);
    EXPECT_EQ(balances[2].first, QStringLiteral("LTC"));
    EXPECT_DOUBLE_EQ(balances[2].second, 4763368.68006011);
}

TEST(BitrueWire, BalancesWithoutAListOfObjectsFail)
{
    for (const char *text : {R"({"code":-2015,"msg":"Invalid API-key"})", R"({"balances":{}})",
                             R"({"balances":["BTC"]})", R"([])"}) {
        EXPECT_THROW(BitrueWire::balances(parse(text)), FormatException) << text;
    }
}

TEST(BitrueWire, TickerReadsBidAndAskOfTheFirstElement)
{
    const TickerPrice price = BitrueWire::ticker(
        parse(R"([{"symbol":"BNBBTC","bidPrice":"4.00000000","askPrice":"4.00000200","lastPrice":"4.00000200"},
                  {"symbol":"X","bidPrice":"1","askPrice":"2"}])"));
    EXPECT_DOUBLE_EQ(price.bid, 4.0);
    EXPECT_DOUBLE_EQ(price.ask, 4.000002);
    EXPECT_DOUBLE_EQ(price.bidQty, 0.0);
    EXPECT_DOUBLE_EQ(price.askQty, 0.0);
    EXPECT_THROW(BitrueWire::ticker(parse("[]")), FormatException);
    EXPECT_THROW(BitrueWire::ticker(parse(R"({"bidPrice":"1"})")), FormatException);
}

TEST(BitrueWire, CandlesKeepTheAnswersOrderAndMapTheFields)
{
    const QList<OHLCData> candles = BitrueWire::candles(parse(R"({"symbol":"BTCUSDT","scale":"KLINE_15MIN","data":[
        {"i":1648807200,"is":1648807200000,"c":"45118.48","h":"45126.03","l":"45019.8","o":"45076.49"},
        {"i":1648806300,"is":1648806300000,"c":45079.5,"h":"45161.82","l":"44995.5","o":"45065.49"}]})"));
    ASSERT_EQ(candles.size(), 2);
    // Newer first, as sent: no sorting.
    EXPECT_EQ(candles[0].x, QDateTime::fromMSecsSinceEpoch(1648807200000LL));
    EXPECT_EQ(candles[0].x.timeSpec(), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(candles[0].open, 45076.49);
    EXPECT_DOUBLE_EQ(candles[0].close, 45118.48);
    EXPECT_DOUBLE_EQ(candles[0].low, 45019.8);
    EXPECT_DOUBLE_EQ(candles[0].high, 45126.03);
    EXPECT_EQ(candles[1].x, QDateTime::fromMSecsSinceEpoch(1648806300000LL));
    EXPECT_DOUBLE_EQ(candles[1].close, 45079.5);
}

TEST(BitrueWire, CandleValuesThatAreMissingOrNoNumberCountAsZero)
{
    const QList<OHLCData> candles =
        BitrueWire::candles(parse(R"({"data":[{"o":true,"h":"high","l":null,"c":[1]}]})"));
    ASSERT_EQ(candles.size(), 1);
    EXPECT_EQ(candles[0].x.toMSecsSinceEpoch(), 0);
    EXPECT_DOUBLE_EQ(candles[0].open, 0.0);
    EXPECT_DOUBLE_EQ(candles[0].high, 0.0);
    EXPECT_DOUBLE_EQ(candles[0].low, 0.0);
    EXPECT_DOUBLE_EQ(candles[0].close, 0.0);
}

TEST(BitrueWire, CandleTimeOtherThanAnIntegerFails)
{
    for (const char *text : {R"({"data":[{"is":"1648806300000"}]})", R"({"data":[{"is":1648806300000.5}]})",
                             R"({"data":{}})", R"({"data":[[1648806300000]]})"}) {
        EXPECT_THROW(BitrueWire::candles(parse(text)), FormatException) << text;
    }
}

TEST(BitrueWire, OrderIdIsTheTextFormAboveTwoToThe53)
{
    const Json answer = parse(R"({"symbol":"BTCUSDT","orderId":307650651173648897,"orderIdStr":"307650651173648897",
                                  "clientOrderId":"6gCrw2kRUAF9CvJDGP16IP","transactTime":1507725176595})");
    EXPECT_EQ(BitrueWire::orderId(answer), QStringLiteral("307650651173648897"));
    EXPECT_THROW(BitrueWire::orderId(parse(R"({"orderId":307650651173648897})")), FormatException);
    EXPECT_THROW(BitrueWire::orderId(parse(R"({"orderIdStr":307650651173648897})")), FormatException);
}

// ---------------------------------------------------------------------------------------------------
// The fake host answers what the readers expect

TEST(FakeBitrue, PublicAnswersReadBack)
{
    FakeBitrue fake;
    auto client = HttpClient::create(fake.baseUrl());
    const HttpResponse ticker = TestAsync::await(client->get(QStringLiteral("/api/v1/ticker/24hr"), {"symbol=BTCUSDT"}));
    EXPECT_DOUBLE_EQ(BitrueWire::ticker(ticker.json()).bid, 45079.5);
    const HttpResponse kline =
        TestAsync::await(client->get(QStringLiteral("/api/v1/market/kline"), {"symbol=BTCUSDT&scale=15m"}));
    EXPECT_EQ(BitrueWire::candles(kline.json()).size(), 2);
    EXPECT_THROW(TestAsync::await(client->get(QStringLiteral("/api/v1/ticker/24hr"), {"symbol=NOPE"})), HttpException);
}

} // namespace
