// Reading the answers of KuCoin, Binance and BingX: balances, tickers, candles and new order ids.
#include "api/exchanges/binance_reader.h"
#include "api/exchanges/bingx_reader.h"
#include "api/exchanges/kucoin_reader.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

// Feeds literal JSON answers to the KuCoin, Binance and BingX readers and pins the values, the
// order and the exception types that come back. Each case turns a text into Json, hands it to one
// reader function and compares the result, so no request is made and the cases share no state. The
// exchanges differ on purpose in the expectations: KuCoin and BingX candles are reversed while
// Binance's keep their order, and a repeated currency takes its last value except at BingX, which
// keeps the first. A change to one reader therefore can't simply be copied to the others.
Json parse(const char *text)
{
    return Json::parse(text);
}

// Hands back the caught exception so that a case can check its message and source, which
// EXPECT_THROW can't do. Other exception types pass through to the test framework. When nothing is
// thrown, the failure is recorded without stopping and an exception with an empty text is
// returned, so the caller's checks still run.
template<typename F>
FormatException formatError(F &&f)
{
    try {
        f();
    } catch (const FormatException &e) {
        return e;
    }
    ADD_FAILURE() << "no FormatException";
    return FormatException(QString());
}

using Amounts = QList<QPair<QString, double>>;

// Gives a nested braced list its type inside EXPECT_EQ. The comparison covers the order of the
// entries as well as names and values, and the doubles must match exactly.
Amounts amounts(std::initializer_list<QPair<QString, double>> entries)
{
    return Amounts(entries);
}

// One row of the width tables: the candle width asked for and the text the reader must answer.
struct IntervalCase
{
    int minutes;
    const char *expected;
};

// ---------------------------------------------------------------------------------------------------
// KuCoin

TEST(KucoinReader, CandleTypeOfEachWidth)
{
    // Only the listed widths have a name of their own. 5, 0 and 43200 minutes are not among them
    // and fall back to one hour, with no rounding to a neighbour.
    const IntervalCase cases[] = {{1, "1min"},    {15, "15min"}, {30, "30min"},  {60, "1hour"},
                                  {120, "2hour"}, {240, "4hour"}, {480, "8hour"}, {1440, "1day"},
                                  {10080, "1week"}, {5, "1hour"}, {0, "1hour"},   {43200, "1hour"}};
    for (const auto &c : cases)
        EXPECT_EQ(KucoinReader::candleType(c.minutes), QString::fromLatin1(c.expected)) << c.minutes;
}

TEST(KucoinReader, CandlesPutCloseBeforeHighAndComeBackOldestFirst)
{
    // KuCoin's own example, newest first, plus rows with distinct values to pin the field order.
    const Json answer = parse(R"({"code":"200000","data":[
        ["1566789720","10411.5","10401.9","10411.5","10396.3","29.11357276","302889.301529914"],
        ["1566789660","1","2","3","4","15.6","162703.7"],
        ["1566789600","10408.6","10416","10416","10405.4","12.45584973","129666.51508559"]]})");
    const auto candles = KucoinReader::candles(answer);
    ASSERT_EQ(candles.size(), 3);
    // The answer's last row, 1566789600, must come out at index 0, and its first row, 1566789720,
    // at index 2.
    EXPECT_EQ(candles[0].x, QDateTime::fromSecsSinceEpoch(1566789600));
    EXPECT_EQ(candles[1].x, QDateTime::fromSecsSinceEpoch(1566789660));
    EXPECT_EQ(candles[2].x, QDateTime::fromSecsSinceEpoch(1566789720));
    // QDateTime equality compares instants whatever the time spec, so the checks above would also
    // pass for a UTC value. Local time has to be asked for separately.
    EXPECT_EQ(candles[1].x.timeSpec(), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(candles[1].open, 1.0);
    EXPECT_DOUBLE_EQ(candles[1].close, 2.0);
    EXPECT_DOUBLE_EQ(candles[1].high, 3.0);
    EXPECT_DOUBLE_EQ(candles[1].low, 4.0);
    EXPECT_DOUBLE_EQ(candles[2].close, 10401.9);
    EXPECT_DOUBLE_EQ(candles[2].low, 10396.3);
}

TEST(KucoinReader, CandleTimeThatIsNoIntegerIsTheEpochAndMissingPricesAreZero)
{
    // The first row has a text time that is no integer, a numeric open, an unreadable close and no
    // high. The second ends after its open. Neither may throw or drop the candle.
    const auto candles = KucoinReader::candles(parse(R"({"data":[["12.5",7,"x"],["1566789600","1.5"]]})"));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles[0].x, QDateTime::fromSecsSinceEpoch(0));
    EXPECT_DOUBLE_EQ(candles[0].open, 7.0); // a number is taken too
    EXPECT_DOUBLE_EQ(candles[0].close, 0.0); // a text that is no number
    EXPECT_DOUBLE_EQ(candles[0].high, 0.0);  // absent
    EXPECT_DOUBLE_EQ(candles[1].open, 1.5);
    EXPECT_DOUBLE_EQ(candles[1].low, 0.0);
}

// The type of the time decides: an unreadable text becomes the epoch, but a JSON number, a row
// without a time or an answer without data throws.
TEST(KucoinReader, CandleTimeThatIsNoTextFails)
{
    EXPECT_THROW(KucoinReader::candles(parse(R"({"data":[[1566789600,"1","2","3","4"]]})")), FormatException);
    EXPECT_THROW(KucoinReader::candles(parse(R"({"data":[[]]})")), FormatException);
    EXPECT_THROW(KucoinReader::candles(parse(R"({"code":"400100","msg":"This pair is not provided at present"})")),
                 FormatException);
}

TEST(KucoinReader, BalancesKeepTheLastAccountOfACurrency)
{
    // The two USDT accounts are not added up: 26.66759503 is replaced by 0.01, and the account
    // type plays no part.
    const auto balances = KucoinReader::balances(parse(R"({"code":"200000","data":[
        {"id":"548674591753","currency":"USDT","type":"trade","balance":"26.66759503","available":"26.66759503","holds":"0"},
        {"id":"6335","currency":"BTC","type":"trade","balance":"0.5","available":"0.5","holds":"0"},
        {"id":"63355cd156298d0001b66e61","currency":"USDT","type":"main","balance":"0.01","available":"0.01","holds":"0"}]})"));
    // The currency keeps its first place in the answer's order and takes the last value.
    EXPECT_EQ(balances, amounts({{QStringLiteral("USDT"), 0.01}, {QStringLiteral("BTC"), 0.5}}));
}

// The valid BTC entry ahead of the bad one doesn't rescue the result. The exception's source
// carries the offending text, here "1,5".
TEST(KucoinReader, BalanceTextThatIsNoNumberFailsTheWholeMap)
{
    const FormatException e = formatError([] {
        KucoinReader::balances(parse(R"({"data":[{"currency":"BTC","balance":"0.5"},{"currency":"ETH","balance":"1,5"}]})"));
    });
    EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
    EXPECT_EQ(e.source(), QStringLiteral("1,5"));
}

// An error answer must throw, because an empty list would look like an account that holds nothing.
TEST(KucoinReader, BalancesWithoutAListFail)
{
    EXPECT_THROW(KucoinReader::balances(parse(R"({"code":"400005","msg":"Invalid KC-API-SIGN"})")), FormatException);
}

// The buy price becomes the bid and the sell price the ask, each taken as text or as number. The
// quantities stay at 0.
TEST(KucoinReader, TickerReadsBuyAndSell)
{
    const TickerPrice price = KucoinReader::ticker(
        parse(R"({"code":"200000","data":{"symbol":"BTC-USDT","buy":"67192.5","sell":67192.6,"last":"67193"}})"));
    EXPECT_DOUBLE_EQ(price.bid, 67192.5);
    EXPECT_DOUBLE_EQ(price.ask, 67192.6);
    EXPECT_DOUBLE_EQ(price.bidQty, 0.0);
    EXPECT_DOUBLE_EQ(price.askQty, 0.0);
}

TEST(KucoinReader, OrderIdMustBeAText)
{
    EXPECT_EQ(KucoinReader::orderId(parse(R"({"code":"200000","data":{"orderId":"670fd33bf9406e0007ab3945"}})")),
              QStringLiteral("670fd33bf9406e0007ab3945"));
    // A numeric id is a format error, whereas an answer with the exchange's own error code and
    // message raises the refusal type.
    EXPECT_THROW(KucoinReader::orderId(parse(R"({"data":{"orderId":12}})")), FormatException);
    EXPECT_THROW(KucoinReader::orderId(parse(R"({"code":"200004","msg":"Balance insufficient!"})")), ExchangeRefusalException);
}

// ---------------------------------------------------------------------------------------------------
// Binance

TEST(BinanceReader, IntervalOfEachWidth)
{
    // The same fixed table as KuCoin's in Binance's spelling, again with one hour for widths it
    // doesn't list.
    const IntervalCase cases[] = {{1, "1m"},   {15, "15m"},  {30, "30m"},  {60, "1h"},    {120, "2h"}, {240, "4h"},
                                  {480, "8h"}, {1440, "1d"}, {10080, "1w"}, {5, "1h"},    {0, "1h"},   {43200, "1h"}};
    for (const auto &c : cases)
        EXPECT_EQ(BinanceReader::interval(c.minutes), QString::fromLatin1(c.expected)) << c.minutes;
}

TEST(BinanceReader, CandlesKeepTheAnswersOrderWithHighBeforeLow)
{
    // The later candle, 1499644800000, stands first and must stay first. Times are integer
    // milliseconds here, not KuCoin's texts in seconds, and the high comes before the low and the
    // close.
    const auto candles = BinanceReader::candles(parse(R"([
        [1499644800000,"1","2","3","4","9",1500249599999,"0",1,"0","0","0"],
        [1499040000000,"0.01634790","0.80000000","0.01575800","0.01577100","148976.11427815",1499644799999,"2434.19",308,"1756.87","28.46","0"]])"));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles[0].x, QDateTime::fromMSecsSinceEpoch(1499644800000LL));
    EXPECT_EQ(candles[1].x, QDateTime::fromMSecsSinceEpoch(1499040000000LL));
    EXPECT_DOUBLE_EQ(candles[0].open, 1.0);
    EXPECT_DOUBLE_EQ(candles[0].high, 2.0);
    EXPECT_DOUBLE_EQ(candles[0].low, 3.0);
    EXPECT_DOUBLE_EQ(candles[0].close, 4.0);
    EXPECT_DOUBLE_EQ(candles[1].high, 0.8);
}

TEST(BinanceReader, CandleTimeAbsentIsZeroAndAnythingButAnIntegerFails)
{
    // An empty row still yields a candle, at the epoch and with zero prices.
    const auto candles = BinanceReader::candles(parse(R"([[]])"));
    ASSERT_EQ(candles.size(), 1);
    EXPECT_EQ(candles[0].x, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_DOUBLE_EQ(candles[0].close, 0.0);
    // A time that is present must be a JSON integer: a fraction fails, and so does the text form
    // that KuCoin requires.
    EXPECT_THROW(BinanceReader::candles(parse(R"([[1499040000000.5,"1"]])")), FormatException);
    EXPECT_THROW(BinanceReader::candles(parse(R"([["1499040000000","1"]])")), FormatException);
    EXPECT_THROW(BinanceReader::candles(parse(R"({"code":-1121,"msg":"Invalid symbol."})")), FormatException);
}

TEST(BinanceReader, BalancesKeepTheLaterEntryAndRefuseNonNumbers)
{
    // The second BTC entry replaces 4723846.89208129 with 1.5, and the zero LTC balance is kept
    // rather than filtered out.
    const auto balances = BinanceReader::balances(parse(R"({"balances":[
        {"asset":"BTC","free":"4723846.89208129","locked":"0.00000000"},
        {"asset":"BTC","free":"1.5","locked":"0"},{"asset":"LTC","free":"0.00000000","locked":"0"}]})"));
    EXPECT_EQ(balances, amounts({{QStringLiteral("BTC"), 1.5}, {QStringLiteral("LTC"), 0.0}}));

    const FormatException e = formatError([] { BinanceReader::balances(parse(R"({"balances":[{"asset":"BTC","free":"abc"}]})")); });
    EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
    EXPECT_EQ(e.source(), QStringLiteral("abc"));
    EXPECT_THROW(BinanceReader::balances(parse(R"({"code":-2015,"msg":"Invalid API-key"})")), FormatException);
}

TEST(BinanceReader, OrderIdOrTheRefusal)
{
    EXPECT_EQ(BinanceReader::orderId(parse(R"({"symbol":"BTCUSDT","orderId":28,"status":"FILLED"})")), QStringLiteral("28"));
    // 9007199254740993 is 2^53 + 1, the first positive integer a double can't hold, so the id has
    // to be read as an integer throughout.
    EXPECT_EQ(BinanceReader::orderId(parse(R"({"orderId":9007199254740993})")), QStringLiteral("9007199254740993"));
    // The FormatException handler stands first so that a format error is reported as such and
    // isn't taken for the refusal, whose message must be the exchange's own text.
    try {
        BinanceReader::orderId(parse(R"({"code":-2010,"msg":"Account has insufficient balance for requested action."})"));
        ADD_FAILURE() << "a refusal read as an order";
    } catch (const FormatException &) {
        ADD_FAILURE() << "the refusal's message was not kept";
    } catch (const AppException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Account has insufficient balance for requested action."));
    }
    // Without a usable message there is no refusal to report, so an empty msg ends as a format
    // error, like an id that is a text, a fraction or absent.
    for (const char *text : {R"({"code":-1013,"msg":""})", R"({"orderId":"28"})", R"({"orderId":2.5})", "{}", "[]"})
        EXPECT_THROW(BinanceReader::orderId(parse(text)), FormatException) << text;
}

// Binance's ticker fills both quantities, which the KuCoin and BingX readers leave at 0.
TEST(BinanceReader, BookTickerGivesBothQuantities)
{
    const TickerPrice price = BinanceReader::ticker(parse(
        R"({"symbol":"LTCBTC","bidPrice":"4.00000000","bidQty":"431.00000000","askPrice":"4.00000200","askQty":"9.00000000"})"));
    EXPECT_DOUBLE_EQ(price.bid, 4.0);
    EXPECT_DOUBLE_EQ(price.bidQty, 431.0);
    EXPECT_DOUBLE_EQ(price.ask, 4.000002);
    EXPECT_DOUBLE_EQ(price.askQty, 9.0);
}

// ---------------------------------------------------------------------------------------------------
// BingX

TEST(BingXReader, IntervalIsTheLargestStepTheWidthReaches)
{
    // Unlike the other two tables, this one rounds down: 43199 is one minute short of a month and
    // gives "1w", 10079 gives "3d", 59 gives "30m". Zero and negative widths reach no step and
    // give "1h", not "1m". Case matters, since "1M" is a month and "1m" a minute.
    const IntervalCase cases[] = {{43200, "1M"}, {100000, "1M"}, {43199, "1w"}, {10080, "1w"}, {10079, "3d"},
                                  {4320, "3d"},  {1440, "1d"},   {720, "12h"},  {480, "8h"},   {360, "6h"},
                                  {240, "4h"},   {120, "2h"},    {60, "1h"},    {59, "30m"},   {30, "30m"},
                                  {15, "15m"},   {5, "5m"},      {3, "3m"},     {2, "1m"},     {1, "1m"},
                                  {0, "1h"},     {-5, "1h"}};
    for (const auto &c : cases)
        EXPECT_EQ(BingXReader::interval(c.minutes), QString::fromLatin1(c.expected)) << c.minutes;
}

TEST(BingXReader, CandlesComeBackOldestFirst)
{
    // Rows arrive newest first and mix numbers with texts. The second row, 1649404800000, must
    // become index 0.
    const auto candles = BingXReader::candles(parse(R"({"code":0,"data":[
        [1649408400000,1,2,3,4,12.5,1649411999999,557000.0],
        [1649404800000,"44000.0","45000.0","43900.0","44500.0",20.0,1649408399999,890000.0]]})"));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles[0].x, QDateTime::fromMSecsSinceEpoch(1649404800000LL));
    EXPECT_DOUBLE_EQ(candles[0].high, 45000.0);
    EXPECT_DOUBLE_EQ(candles[1].open, 1.0);
    EXPECT_DOUBLE_EQ(candles[1].high, 2.0);
    EXPECT_DOUBLE_EQ(candles[1].low, 3.0);
    EXPECT_DOUBLE_EQ(candles[1].close, 4.0);
    EXPECT_THROW(BingXReader::candles(parse(R"({"code":0,"data":[[true,1,2,3,4]]})")), FormatException);
}

// The first USDT amount stands and the later 99 is ignored. The unreadable "n/a" keeps its XRP
// entry at 0, where KuCoin and Binance would fail the whole map.
TEST(BingXReader, BalancesKeepTheFirstEntryAndReadBadTextsAsZero)
{
    const auto balances = BingXReader::balances(parse(R"({"code":0,"msg":"","ttl":1,"data":{"balances":[
        {"asset":"USDT","free":"16.73971130673954","locked":"0"},{"asset":"USDT","free":"99","locked":"0"},
        {"asset":"XRP","free":"n/a","locked":"0"}]}})"));
    EXPECT_EQ(balances, amounts({{QStringLiteral("USDT"), 16.73971130673954}, {QStringLiteral("XRP"), 0.0}}));
}

// Leniency stops at the amount texts: a missing balances list or an entry that is no object still
// throws.
TEST(BingXReader, BalancesWithoutAListOfObjectsFail)
{
    EXPECT_THROW(BingXReader::balances(parse(R"({"code":100001,"msg":"Signature verification failed","data":{}})")),
                 FormatException);
    EXPECT_THROW(BingXReader::balances(parse(R"({"code":0,"data":{"balances":["USDT"]}})")), FormatException);
}

TEST(BingXReader, TickerReadsTheFirstElement)
{
    const TickerPrice price = BingXReader::ticker(parse(R"({"code":0,"timestamp":1792134367451,"data":[
        {"symbol":"BTC-USDT","bidPrice":"82250.03","bidQty":"0.006049","askPrice":"82250.05","askQty":"0.006010"}]})"));
    EXPECT_DOUBLE_EQ(price.bid, 82250.03);
    EXPECT_DOUBLE_EQ(price.ask, 82250.05);
    // The answer does carry a bidQty of 0.006049, but the reader leaves the quantity at 0.
    EXPECT_DOUBLE_EQ(price.bidQty, 0.0);
    EXPECT_THROW(BingXReader::ticker(parse(R"({"code":0,"data":[]})")), FormatException);
}

TEST(BingXReader, OrderIdsAboveTwoToTheFiftyThirdStayExact)
{
    // 2^53 + 1 has no double of its own; a detour through double would end in ...992.
    EXPECT_EQ(BingXReader::orderId(parse(R"({"code":0,"msg":"","data":{"symbol":"XRP-USDT","orderId":9007199254740993}})")),
              QStringLiteral("9007199254740993"));
    EXPECT_EQ(BingXReader::orderId(parse(R"({"code":0,"data":{"orderId":1514090846268424192}})")),
              QStringLiteral("1514090846268424192"));
}

// An empty data object sends the reader to the top level, where the id may be a number or a text.
// Near 1.5e18 doubles lie 256 apart, so ...193 read through a double would come back as ...192.
// With no id in either place, the exchange's error is raised as a refusal.
TEST(BingXReader, OrderIdFallsBackToTheTopLevel)
{
    EXPECT_EQ(BingXReader::orderId(parse(R"({"orderId":1514090846268424193,"data":{}})")),
              QStringLiteral("1514090846268424193"));
    EXPECT_EQ(BingXReader::orderId(parse(R"({"orderId":"1514090846268424194"})")), QStringLiteral("1514090846268424194"));
    EXPECT_THROW(BingXReader::orderId(parse(R"({"code":100202,"msg":"Insufficient balance","data":{}})")), ExchangeRefusalException);
}

} // namespace
