// The Bitrue connector: candle scales, the readers of Bitrue's answers, the fake host, and the
// connector's signed relay requests, order flow and key test.
#include "api/exchanges/bitrue_api.h"
#include "api/exchanges/bitrue_wire.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_bitrue.h"
#include "storage/key_storage.h"
#include "support/async.h"
#include "support/gated_secure_store.h"

#include "api/connector_harness.h"
#include "api/http_client.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

namespace {

// The literal's JSON types survive, so a quoted number and a bare one stay different. Several
// readers below accept one and refuse the other.
Json parse(const char *text)
{
    return JsonText::parse(QByteArray(text));
}

// ---------------------------------------------------------------------------------------------------
// Wire: scale, balances, ticker, candles, order id

TEST(BitrueWire, ScaleIsTheFirstWidthReached)
{
    // The widest step not larger than the minutes wins. 719 just misses 720 and drops to "4H", and
    // 4 misses 5 and drops to "1m". Zero and negative values reach no step and get "1h" in lower
    // case, which is not the "1H" given for 60.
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
    // Four entries give three balances. The second BTC entry is dropped without changing the first
    // value, and USDT stays in the list with 0 although its text is no number.
    const Json answer = parse(R"({"makerCommission":15,"balances":[
        {"asset":"BTC","free":"4723846.89208129","locked":"0.00000000"},
        {"asset":"USDT","free":"not a number","locked":"0"},
        {"asset":"BTC","free":"1.5","locked":"0"},
        {"asset":"LTC","free":"4763368.68006011","locked":"0.00000000"}]})");
    const BitrueWire::Amounts balances = BitrueWire::balances(answer);
    // Entries keep the order in which each asset first appears, so they can be checked by index.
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
    // In turn: an error answer without balances, an object in place of the list, a list holding a
    // string, and an array at the top level. All of them throw, so an error answer cannot pass for
    // an account without funds.
    for (const char *text : {R"({"code":-2015,"msg":"Invalid API-key"})", R"({"balances":{}})",
                             R"({"balances":["BTC"]})", R"([])"}) {
        EXPECT_THROW(BitrueWire::balances(parse(text)), FormatException) << text;
    }
}

TEST(BitrueWire, TickerReadsBidAndAskOfTheFirstElement)
{
    // The second element has other prices, so reading the wrong one would show up in the checks
    // below.
    const TickerPrice price = BitrueWire::ticker(
        parse(R"([{"symbol":"BNBBTC","bidPrice":"4.00000000","askPrice":"4.00000200","lastPrice":"4.00000200"},
                  {"symbol":"X","bidPrice":"1","askPrice":"2"}])"));
    EXPECT_DOUBLE_EQ(price.bid, 4.0);
    EXPECT_DOUBLE_EQ(price.ask, 4.000002);
    // The answer carries no quantities, and the reader leaves both at zero.
    EXPECT_DOUBLE_EQ(price.bidQty, 0.0);
    EXPECT_DOUBLE_EQ(price.askQty, 0.0);
    // An empty list has no first element, and a bare object is refused even though it has a bid
    // price. Neither gives a zero price.
    EXPECT_THROW(BitrueWire::ticker(parse("[]")), FormatException);
    EXPECT_THROW(BitrueWire::ticker(parse(R"({"bidPrice":"1"})")), FormatException);
}

TEST(BitrueWire, CandlesKeepTheAnswersOrderAndMapTheFields)
{
    // The time comes from "is" in milliseconds. "i" holds the same moment in seconds and would
    // give a date in January 1970 if read as milliseconds. Prices may be quoted or bare, as "c"
    // shows in the two rows.
    const QList<OHLCData> candles = BitrueWire::candles(parse(R"({"symbol":"BTCUSDT","scale":"KLINE_15MIN","data":[
        {"i":1648807200,"is":1648807200000,"c":"45118.48","h":"45126.03","l":"45019.8","o":"45076.49"},
        {"i":1648806300,"is":1648806300000,"c":45079.5,"h":"45161.82","l":"44995.5","o":"45065.49"}]})"));
    ASSERT_EQ(candles.size(), 2);
    // Newer first, as sent: no sorting.
    EXPECT_EQ(candles[0].x, QDateTime::fromMSecsSinceEpoch(1648807200000LL));
    // QDateTime compares moments and not time zones, so the line above would pass for a UTC value
    // as well. The local time spec needs its own check.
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
    // The row has no "is" at all, and its four prices are a boolean, a word, null and an array. A
    // bad price costs only that value and not the whole candle.
    const QList<OHLCData> candles =
        BitrueWire::candles(parse(R"({"data":[{"o":true,"h":"high","l":null,"c":[1]}]})"));
    ASSERT_EQ(candles.size(), 1);
    // A missing time counts as 0, the Unix epoch. A time that is present but not an integer is an
    // error, as the next test shows.
    EXPECT_EQ(candles[0].x.toMSecsSinceEpoch(), 0);
    EXPECT_DOUBLE_EQ(candles[0].open, 0.0);
    EXPECT_DOUBLE_EQ(candles[0].high, 0.0);
    EXPECT_DOUBLE_EQ(candles[0].low, 0.0);
    EXPECT_DOUBLE_EQ(candles[0].close, 0.0);
}

TEST(BitrueWire, CandleTimeOtherThanAnIntegerFails)
{
    // The first two rows have a time of the wrong kind, quoted and fractional. The third has an
    // object where the list belongs, and the fourth has a candle written as an array.
    for (const char *text : {R"({"data":[{"is":"1648806300000"}]})", R"({"data":[{"is":1648806300000.5}]})",
                             R"({"data":{}})", R"({"data":[[1648806300000]]})"}) {
        EXPECT_THROW(BitrueWire::candles(parse(text)), FormatException) << text;
    }
}

TEST(BitrueWire, OrderIdIsTheTextFormAboveTwoToThe53)
{
    const Json answer = parse(R"({"symbol":"BTCUSDT","orderId":307650651173648897,"orderIdStr":"307650651173648897",
                                  "clientOrderId":"6gCrw2kRUAF9CvJDGP16IP","transactTime":1507725176595})");
    // At this size doubles are 64 apart, so 307650651173648897 would become 307650651173648896 and
    // the follow-up query would name another order. The text form avoids that.
    EXPECT_EQ(BitrueWire::orderId(answer), QStringLiteral("307650651173648897"));
    // There is no fallback to the numeric "orderId", and "orderIdStr" has to be a JSON string.
    // Both answers fail even though the digits are there.
    EXPECT_THROW(BitrueWire::orderId(parse(R"({"orderId":307650651173648897})")), FormatException);
    EXPECT_THROW(BitrueWire::orderId(parse(R"({"orderIdStr":307650651173648897})")), FormatException);
}

// ---------------------------------------------------------------------------------------------------
// The fake host answers what the readers expect

TEST(FakeBitrue, PublicAnswersReadBack)
{
    FakeBitrue fake;
    // A plain HTTP client takes the connector's place, so a failure here points to the fake host
    // or the readers and not to the connector.
    auto client = HttpClient::create(fake.baseUrl());
    const HttpResponse ticker = TestAsync::await(client->get(QStringLiteral("/api/v1/ticker/24hr"), {"symbol=BTCUSDT"}));
    EXPECT_DOUBLE_EQ(BitrueWire::ticker(ticker.json()).bid, 45079.5);
    const HttpResponse kline =
        TestAsync::await(client->get(QStringLiteral("/api/v1/market/kline"), {"symbol=BTCUSDT&scale=15m"}));
    EXPECT_EQ(BitrueWire::candles(kline.json()).size(), 2);
    // An unknown symbol gets an error status, which the client turns into an exception before any
    // reader sees the body.
    EXPECT_THROW(TestAsync::await(client->get(QStringLiteral("/api/v1/ticker/24hr"), {"symbol=NOPE"})), HttpException);
}

// ---------------------------------------------------------------------------------------------------
// The connector against the fake backend relay and the fake Bitrue host

const QString kRelayPath = QStringLiteral("/api/bitrue/submit");
// The clock of each connector built from options() stands still at this value. Signed texts
// therefore end in a known timestamp and can be compared in full.
constexpr qint64 kNow = 1700667100215LL;

// Works out the expected signature without the connector's code: HMAC-SHA256 over the UTF-8 text,
// as 64 lower-case hex digits. The secret comes first here, but Qt's hash takes the message first
// and the key second. Both are byte arrays, so swapping them would still compile.
QString hexHmac(const QString &secret, const QString &text)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Builds a ticker from an id and two possible symbols. The connector takes altname when it is set
// and otherwise the pair's wsname.
TickerInfo tickerOf(qint64 id, std::optional<QString> altname, std::optional<QString> wsname = {})
{
    TickerInfo ticker;
    ticker.id = id;
    ticker.altname = std::move(altname);
    ticker.tradingPair.wsname = std::move(wsname);
    return ticker;
}

// Starts from an empty order and sets the two values a sell uses: the id, sent as entityId, and
// the pair name, sent as the symbol.
Order positionOf(qint64 id, std::optional<QString> pairName)
{
    Order order = Order::empty();
    order.id = id;
    order.tradingPairName = std::move(pairName);
    return order;
}

// Adds the Bitrue setup to the shared relay fixture, which supplies the fake exchange, the
// backend, the key store and relayed(). Signed calls are checked in relayed(), public ones on the
// fake host's own server.
class BitrueApiTest : public ConnectorTest::RelayedFixture<FakeBitrue>
{
protected:
    // Another name for the base fixture's exchange, not a second fake. Both names see the same
    // orders and requests.
    FakeBitrue &bitrue = exchange;
    // Filled by the urlOpener in options(), so pages are recorded and no browser starts.
    QList<QUrl> opened;

    void SetUp() override
    {
        // Signed requests share this one relay path. The exchange's own path travels inside the
        // body as "path", which is why the tests check it there.
        relayAndStore(kRelayPath, QStringLiteral("Bitrue"), bitrue.apiKey, bitrue.apiSecret);
    }

    // Points the connector at the two fakes: public calls go to the Bitrue host, signed ones to
    // the backend. Without an argument the fixture's store is used; a test that controls when the
    // key is read passes its own.
    BitrueAPI::Options options(std::shared_ptr<SecureStore> keyStore = {})
    {
        BitrueAPI::Options o;
        o.baseUrl = bitrue.baseUrl();
        o.backendOptions.baseUrl = backend.baseUrl();
        o.backendOptions.timeouts = {2000, 2000, 2000};
        o.keyStore = keyStore ? keyStore : store;
        o.clockMs = [] { return kNow; };
        // The lambda holds a plain pointer to the fixture, so the connector must not open a page
        // after the fixture is gone.
        o.urlOpener = [this](const QUrl &url) { opened.append(url); };
        return o;
    }

    // A connector whose first read of the stored pair has completed.
    std::shared_ptr<BitrueAPI> connector() { return ConnectorTest::connectorOnceKeyRead<BitrueAPI>(options()); }
};

TEST_F(BitrueApiTest, BalanceRequestIsSignedAndRelayedExactly)
{
    auto api = connector();
    const AmountMap balances = TestAsync::await(api->getAccountBalanceMap());
    ASSERT_EQ(balances.size(), 3);
    EXPECT_EQ(balances[0].first, QStringLiteral("USDT"));
    EXPECT_DOUBLE_EQ(balances[0].second, 1520.55);
    EXPECT_DOUBLE_EQ(AmountMaps::valueOf(balances, QStringLiteral("BTC")), 0.0123);

    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 1);
    // The balance request has no parameters of its own, so the timestamp is all that gets signed.
    const QString data = QStringLiteral("timestamp=1700667100215");
    const Json expected{{"path", "/api/v1/account"},
                        {"data", data.toStdString()},
                        {"jwtToken", ""},
                        {"passphrase", ""},
                        {"sign", hexHmac(bitrue.apiSecret, data).toStdString()},
                        {"key", bitrue.apiKey.toStdString()},
                        {"entityId", -1},
                        {"method", "GET"}};
    // Comparing the dumped text also covers how the values are written, not only what they amount
    // to.
    EXPECT_EQ(JsonText::dumpString(bodies[0]), JsonText::dumpString(expected));
    // The public sign() gives the same signature as the one just relayed.
    EXPECT_EQ(api->sign(data), hexHmac(bitrue.apiSecret, data));
}

TEST_F(BitrueApiTest, TickerAndCandlesComeStraightFromTheHost)
{
    auto api = connector();
    const TickerPrice price = TestAsync::await(api->getTicker(QStringLiteral("BTCUSDT")));
    EXPECT_DOUBLE_EQ(price.bid, 45079.5);
    EXPECT_DOUBLE_EQ(price.ask, 45080.1);
    EXPECT_EQ(bitrue.server().last().target(), QStringLiteral("/api/v1/ticker/24hr?symbol=BTCUSDT"));

    // 20 minutes reach the 15-minute step but not the 30-minute one, so the request asks for 15m.
    const QList<OHLCData> candles = TestAsync::await(api->getOHLC(QStringLiteral("BTCUSDT"), 20));
    EXPECT_EQ(bitrue.server().last().target(), QStringLiteral("/api/v1/market/kline?symbol=BTCUSDT&scale=15m"));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles[0].x.toMSecsSinceEpoch(), 1648806300000LL);
    EXPECT_DOUBLE_EQ(candles[0].open, 45065.49);
    EXPECT_DOUBLE_EQ(candles[1].close, 45118.48);

    TestAsync::await(api->getOHLC(QStringLiteral("BTCUSDT"), 10080));
    // Bitrue's scale names change case: weeks are sent as "1W", minutes as "15m". The text has to
    // match exactly.
    EXPECT_EQ(bitrue.server().last().queryItem(QStringLiteral("scale")), QStringLiteral("1W"));
    EXPECT_TRUE(relayed().isEmpty()) << "public data never goes through the relay";
}

TEST_F(BitrueApiTest, MarketBuyIsFollowedAtOnceByItsOrderQuery)
{
    auto api = connector();
    const HttpResponse response = TestAsync::await(api->buy(tickerOf(42, QStringLiteral("BTCUSDT")), QStringLiteral("0.5")));
    // The caller receives the order's answer, although the query's answer arrived later.
    EXPECT_EQ(BitrueWire::orderId(response.json()), QStringLiteral("307650651173648896"));

    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 2);
    const QString order = QStringLiteral("symbol=BTCUSDT&side=BUY&type=MARKET&quantity=.5&timestamp=1700667100215");
    // The order and its query use the same exchange path and differ by the method in the body,
    // POST here and GET below.
    EXPECT_EQ(bodies[0]["path"], "/api/v1/order");
    EXPECT_EQ(bodies[0]["data"], order.toStdString());
    EXPECT_EQ(bodies[0]["sign"], hexHmac(bitrue.apiSecret, order).toStdString());
    EXPECT_EQ(bodies[0]["method"], "POST");
    EXPECT_EQ(bodies[0]["entityId"], 42);

    // The id above 2^53 reaches the query digit for digit.
    const QString query = QStringLiteral("symbol=BTCUSDT&orderId=307650651173648896&timestamp=1700667100215");
    EXPECT_EQ(bodies[1]["path"], "/api/v1/order");
    EXPECT_EQ(bodies[1]["data"], query.toStdString());
    EXPECT_EQ(bodies[1]["sign"], hexHmac(bitrue.apiSecret, query).toStdString());
    EXPECT_EQ(bodies[1]["method"], "GET");
    // After a buy the query has no entity, -1, while the order carried the ticker's id 42.
    EXPECT_EQ(bodies[1]["entityId"], -1);
}

TEST_F(BitrueApiTest, MarketSellCarriesThePositionIdOnOrderAndQuery)
{
    auto api = connector();
    TestAsync::await(api->sell(positionOf(7, QStringLiteral("LTCUSDT")), QStringLiteral("2")));
    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0]["data"], "symbol=LTCUSDT&side=SELL&type=MARKET&quantity=2.0&timestamp=1700667100215");
    EXPECT_EQ(bodies[0]["entityId"], 7);
    EXPECT_EQ(bodies[1]["data"], "symbol=LTCUSDT&orderId=307650651173648896&timestamp=1700667100215");
    // Unlike after a buy, the query keeps the position's id.
    EXPECT_EQ(bodies[1]["entityId"], 7);
    // The fake records orders only, so the query adds no second entry.
    ASSERT_EQ(bitrue.orders.size(), 1);
    EXPECT_EQ(bitrue.orders[0]["side"], "SELL");
}

TEST_F(BitrueApiTest, BuyWithoutAltnameUsesThePairsWsname)
{
    auto api = connector();
    TestAsync::await(api->buy(tickerOf(5, std::nullopt, QStringLiteral("LTCUSDT")), QStringLiteral("1.123456789")));
    ASSERT_FALSE(relayed().isEmpty());
    // The amount is cut after eight decimals and not rounded: 1.123456789 becomes 1.12345678,
    // where rounding would give 1.12345679. The order never exceeds the amount asked for.
    EXPECT_EQ(relayed()[0]["data"], "symbol=LTCUSDT&side=BUY&type=MARKET&quantity=1.12345678&timestamp=1700667100215");
}

TEST_F(BitrueApiTest, NonAsciiSymbolIsSignedAndSentPercentEncoded)
{
    auto api = connector();
    // The digits are full-width characters of three UTF-8 bytes each. The first, U+FF11, becomes
    // %EF%BC%91, and the ASCII letters stay as they are.
    const QString symbol = QString::fromUtf8("１２３４５６USDT");
    TestAsync::await(api->buy(tickerOf(42, symbol), QStringLiteral("2")));
    ASSERT_EQ(bitrue.orders.size(), 1); // the fake checked the signature over the encoded text
    // The host decodes the symbol back to the original characters.
    EXPECT_EQ(bitrue.orders[0]["symbol"], symbol.toStdString());
    const QString encoded = QStringLiteral("%EF%BC%91%EF%BC%92%EF%BC%93%EF%BC%94%EF%BC%95%EF%BC%96USDT");
    const QString order = QStringLiteral("symbol=") + encoded + QStringLiteral("&side=BUY&type=MARKET&quantity=2.0&timestamp=1700667100215");
    const QString query = QStringLiteral("symbol=") + encoded + QStringLiteral("&orderId=307650651173648896&timestamp=1700667100215");
    const QList<Json> bodies = relayed();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0]["data"], order.toStdString());
    // Encoding has to come before signing. A signature over the raw characters would not match the
    // encoded text that is sent.
    EXPECT_EQ(bodies[0]["sign"], hexHmac(bitrue.apiSecret, order).toStdString());
    EXPECT_EQ(bodies[1]["data"], query.toStdString());
    EXPECT_EQ(bodies[1]["sign"], hexHmac(bitrue.apiSecret, query).toStdString());
}

TEST_F(BitrueApiTest, OrderAnswerWithoutOrderIdStrFailsAfterTheOrderWasPlaced)
{
    bitrue.answerOrderIdStr = false;
    auto api = connector();
    EXPECT_THROW(TestAsync::await(api->buy(tickerOf(42, QStringLiteral("BTCUSDT")), QStringLiteral("1"))),
                 FormatException);
    // The order has already reached the host when the error is thrown. An exception from buy()
    // therefore does not prove that nothing was placed.
    EXPECT_EQ(bitrue.orders.size(), 1);
    EXPECT_EQ(relayed().size(), 1) << "no order query without an id";
}

TEST_F(BitrueApiTest, FailingOrderQueryStillReportsThePlacedOrder)
{
    auto api = connector();
    // Orders and queries arrive on the same relay path, so the handler has to look at the method
    // in the body. Queries get an error status, and orders still go through to the fake host.
    backend.server().on("POST", kRelayPath, [this](const RecordedRequest &request) {
        const Json body = request.json();
        if (body["method"] == "GET")
            return FakeResponse::json(Json{{"code", -2013}, {"msg", "Order does not exist."}}, 400);
        return bitrue.answerRelayed(body);
    });
    DebugLog::Capture log;
    // Reporting the order as failed would invite the user to place it a second time.
    const HttpResponse sold = TestAsync::await(api->sell(positionOf(7, QStringLiteral("LTCUSDT")), QStringLiteral("2")));
    EXPECT_EQ(BitrueWire::orderId(sold.json()), QStringLiteral("307650651173648896"));
    const HttpResponse bought = TestAsync::await(api->buy(tickerOf(42, QStringLiteral("LTCUSDT")), QStringLiteral("2")));
    EXPECT_EQ(BitrueWire::orderId(bought.json()), QStringLiteral("307650651173648897"));
    EXPECT_EQ(bitrue.orders.size(), 2);
    EXPECT_EQ(relayed().size(), 4); // each order and its query, once
    // The callers saw two successes, so the log is what tells which orders could not be looked up.
    EXPECT_TRUE(log.contains(QStringLiteral("307650651173648896")));
    EXPECT_TRUE(log.contains(QStringLiteral("307650651173648897")));
}

TEST_F(BitrueApiTest, AmountThatIsNoNumberFailsBeforeAnyRequest)
{
    auto api = connector();
    // Empty text, letters and a decimal comma are all refused, for buys and sells alike. None of
    // them is read as zero or as a shortened number.
    for (const char *amount : {"", "abc", "1,5"}) {
        EXPECT_THROW(TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTCUSDT")), QString::fromLatin1(amount))),
                     FormatException)
            << amount;
        EXPECT_THROW(TestAsync::await(api->sell(positionOf(1, QStringLiteral("BTCUSDT")), QString::fromLatin1(amount))),
                     FormatException)
            << amount;
    }
    EXPECT_TRUE(relayed().isEmpty());
}

TEST_F(BitrueApiTest, EmptyApiKeyFailsWithKeyNotSetBeforeAnyRequest)
{
    // The stored pair has to go before the connector is created, because connector() returns only
    // after the pair has been read.
    TestAsync::await(KeyStorage(store).deleteApiKey(QStringLiteral("Bitrue"), std::nullopt));
    auto api = connector();
    // EXPECT_THROW could not check the message. FAIL() returns from the test without throwing, so
    // the catch below does not swallow it.
    try {
        TestAsync::await(api->getAccountBalanceMap());
        FAIL() << "no error";
    } catch (const KeyNotSetException &e) {
        // The message has the exchange name in lower case, while the key is stored under "Bitrue".
        EXPECT_EQ(e.message(), QStringLiteral("Key is not set for bitrue"));
    }
    EXPECT_TRUE(relayed().isEmpty());
}

TEST_F(BitrueApiTest, BeforeTheFirstKeyReadSignedOperationsFail)
{
    // Holds the same entries as the fixture's store but answers no read until open() is called.
    // The connector stays in the short state between its creation and its first key read.
    auto gated = std::make_shared<GatedSecureStore>(store->entries());
    // connector() cannot be used here: it waits for the key read, which this store holds back.
    auto api = BitrueAPI::create(User(), options(gated));
    EXPECT_FALSE(api->keyPair().has_value());
    EXPECT_THROW(TestAsync::await(api->getAccountBalanceMap()), KeyNotSetException);
    EXPECT_THROW(TestAsync::await(api->buy(tickerOf(1, QStringLiteral("BTCUSDT")), QStringLiteral("1"))),
                 KeyNotSetException);
    // Even the key test fails, although it brings its own pair. The first read has to be finished
    // before a trial can start.
    EXPECT_THROW(TestAsync::await(api->testApiKey(QStringLiteral("k"), QStringLiteral("s"))), KeyNotSetException);
    EXPECT_TRUE(relayed().isEmpty());
    gated->open();
    // Opening the store is enough: the waiting read completes and the pair is there without
    // another call.
    ASSERT_TRUE(api->keyPair().has_value());
    EXPECT_EQ(api->keyPair()->apiKey, bitrue.apiKey);
}

TEST_F(BitrueApiTest, FailedKeyTestRestoresThePreviousPair)
{
    auto api = connector();
    // A rejected pair gives false and not an exception, so the caller needs no error handling for
    // a wrong secret.
    EXPECT_FALSE(TestAsync::await(api->testApiKey(bitrue.apiKey, QStringLiteral("wrong-secret"))));
    ASSERT_TRUE(api->keyPair().has_value());
    EXPECT_EQ(api->keyPair()->apiSecret, bitrue.apiSecret);
    // The restored pair signs the next request.
    TestAsync::await(api->getAccountBalanceMap());
    const QList<Json> bodies = relayed();
    // The first body is the trial's own balance request, signed with the wrong secret. Only the
    // second one shows what the connector signs with afterwards.
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[1]["sign"], hexHmac(bitrue.apiSecret, QStringLiteral("timestamp=1700667100215")).toStdString());
}

TEST_F(BitrueApiTest, SuccessfulKeyTestKeepsTheTriedPair)
{
    // With the stored pair removed, the pair found at the end can only come from the trial.
    TestAsync::await(KeyStorage(store).deleteApiKey(QStringLiteral("Bitrue"), std::nullopt));
    auto api = connector();
    EXPECT_FALSE(TestAsync::await(api->isApiKeySetup()));
    EXPECT_TRUE(TestAsync::await(api->testApiKey(bitrue.apiKey, bitrue.apiSecret)));
    // This looks at the pair the connector holds and not at the store.
    EXPECT_EQ(api->keyPair()->apiKey, bitrue.apiKey);
    EXPECT_EQ(api->keyPair()->apiSecret, bitrue.apiSecret);
}

TEST_F(BitrueApiTest, FixedAnswersAndUnprovidedOperations)
{
    auto api = connector();
    EXPECT_EQ(api->getExchangeName(), QStringLiteral("Bitrue"));
    EXPECT_EQ(api->getBaseCurrency(), QStringLiteral("USDT"));
    EXPECT_EQ(api->getBaseCurrencyTradingPairName(), QStringLiteral("USDT"));
    EXPECT_EQ(api->getBaseCurrencySymbol(), QStringLiteral("$"));
    FiatCurrency euro;
    euro.currencySymbol = QStringLiteral("€");
    // The symbol is "$" until a fiat currency is set, and then follows that setting.
    api->setSetting(ExchangeSetting(euro));
    EXPECT_EQ(api->getBaseCurrencySymbol(), QStringLiteral("€"));
    EXPECT_TRUE(TestAsync::await(api->isApiKeySetup()));
    EXPECT_TRUE(TestAsync::await(api->isTradingAvailable()));
    // The fee is 0 whatever asset and amount are passed, and no request is made for it.
    EXPECT_DOUBLE_EQ(TestAsync::await(api->getWithdrawalFee(QStringLiteral("any"), 10)), 0.0);
    EXPECT_FALSE(api->isWithdrawalSupported());

    const TickerInfo ticker = tickerOf(1, QStringLiteral("BTCUSDT"));
    // The operations below fail through the awaited task with one exception type, so callers can
    // tell "not offered" from a failed request.
    EXPECT_THROW(TestAsync::await(api->getFees(QStringLiteral("BTCUSDT"))), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getAssets()), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->buyLimit(ticker, 1, 2)), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->sellLimit(positionOf(1, QStringLiteral("BTCUSDT")), 1, 2)),
                 UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->cancelOrder(QStringLiteral("1"))), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getOpenOrders()), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getTradeHistory()), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getClosedTrades(QStringLiteral("BTC"), 0)), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->withdrawFunds(QStringLiteral("1"), QStringLiteral("key"))),
                 UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getAccountBalanceMapExtended()), UnimplementedOperationException);
    EXPECT_THROW(TestAsync::await(api->getDepositMethods(QStringLiteral("BTC"))), UnimplementedOperationException);
    EXPECT_TRUE(relayed().isEmpty());
    // Checked next to the relay because public calls would bypass it. Together the two checks show
    // that no request left the connector.
    EXPECT_EQ(bitrue.server().requestCount(), 0);

    // The transaction id is not used: the page is the same for any order.
    api->openTxInBrowser(QStringLiteral("ignored"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(AppConfig::bitrueOrdersPage)));
}

TEST_F(BitrueApiTest, HostThatNeverAnswersEndsInATimeOut)
{
    // The fake accepts the request and never replies, so only the connector's own limit can end
    // the wait.
    bitrue.server().on("GET", QStringLiteral("/api/v1/ticker/24hr"), FakeResponse::noAnswer());
    BitrueAPI::Options o = options();
    // The middle limit of 150 is far below the other two and ends the wait quickly. The options
    // differ from the fixture's, so the connector is created directly; the ticker is public and
    // needs no key.
    o.timeouts = {1000, 150, 1000};
    auto api = BitrueAPI::create(User(), o);
    try {
        TestAsync::await(api->getTicker(QStringLiteral("BTCUSDT")));
        FAIL() << "no error";
    } catch (const HttpException &e) {
        // An error status also arrives as HttpException, so the type alone would not prove a
        // time-out.
        EXPECT_TRUE(e.timedOut()) << e.message().toStdString();
    }
}

TEST_F(BitrueApiTest, RequestRunsToItsEndAfterTheConnectorWasDropped)
{
    auto api = connector();
    auto task = api->getTicker(QStringLiteral("LTCUSDT"));
    // Drops the test's only reference while the request is still pending. The task has to keep
    // alive whatever it needs until it ends, or it would use freed memory.
    api.reset();
    const TickerPrice price = TestAsync::await(std::move(task));
    EXPECT_DOUBLE_EQ(price.ask, 71.25);
}

} // namespace
