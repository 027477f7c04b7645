// What an order's answer means, on every exchange: the exchange's own refusal (with its message and
// code) even when it came with a success status, an answer that confirms nothing (the order may stand),
// and an order that never left. The money screens tell the user one of the three from these.
#include "api/connector_harness.h"
#include "api/exchanges/binance_reader.h"
#include "api/exchanges/bingx_api.h"
#include "api/exchanges/bingx_reader.h"
#include "api/exchanges/bitrue_api.h"
#include "api/exchanges/bitrue_wire.h"
#include "api/exchanges/coinbase_api.h"
#include "api/exchanges/coinbase_wire.h"
#include "api/exchanges/exchange_reading.h"
#include "api/exchanges/kucoin_api.h"
#include "api/exchanges/kucoin_reader.h"
#include "api/kraken_fixture.h"
#include "fakes/fake_bingx.h"
#include "fakes/fake_bitrue.h"
#include "fakes/fake_coinbase.h"
#include "fakes/fake_kucoin.h"

#include <functional>

namespace {

using namespace ConnectorTest;

// A relayed connector's fixture outside a TEST_F, one per case of a table.
template<typename Fake>
struct RelayedFixtureAccess : RelayedFixture<Fake>
{
    // Googletest leaves TestBody pure virtual, so this empty body is what allows the fixture to be
    // a local variable. Googletest does not run such an object, so it calls neither SetUp nor
    // TearDown on it; the tests here rely on its construction, relayAndStore and its destruction.
    void TestBody() override {}
    using RelayedFixture<Fake>::backend;
    using RelayedFixture<Fake>::exchange;
    using RelayedFixture<Fake>::store;
    using RelayedFixture<Fake>::relayAndStore;
    using RelayedFixture<Fake>::relayed;
};

Json parse(const char *text)
{
    return JsonText::parse(QByteArray(text));
}

// The refusal that read() throws; a failure when it throws anything else or nothing.
ExchangeCodeRefusalException refusalOf(const std::function<void()> &read)
{
    // The refusal is caught ahead of std::exception, or the general handler would take it first.
    // The failure paths record a non-fatal failure and return an empty refusal, because
    // googletest's fatal macros cannot be used in a function that returns a value. The caller's
    // checks of reason and code then fail as well, but the remaining cases of a table still run.
    try {
        read();
    } catch (const ExchangeCodeRefusalException &e) {
        return e;
    } catch (const std::exception &e) {
        ADD_FAILURE() << "not the exchange's refusal: " << e.what();
        return ExchangeCodeRefusalException({}, {}, {});
    }
    // Reached only when read() returned normally, which means a refused order was taken for a
    // placed one.
    ADD_FAILURE() << "read as a placed order";
    return ExchangeCodeRefusalException({}, {}, {});
}

// The answers of a refused order as each exchange sends it with HTTP 200.
TEST(OrderAnswerReaders, ARefusalInASuccessAnswerIsTheExchangesOwnWithItsMessageAndCode)
{
    const struct
    {
        const char *name;
        // Each case names the exchange's own orderId reader, the same function that has to return
        // the id of a placed order. A refusal can therefore leave it only as an exception.
        std::function<QString(const Json &)> read;
        const char *answer;
        // The most telling text present. KuCoin without a msg falls back to its code, "300000".
        // Coinbase uses the message if it has one; with an empty message the preview's reason is
        // used, and without an error_response the failure_reason.
        const char *reason;
        // Text even where the exchange sends a number: -2010 becomes "-2010", and BingX gives the
        // same kind of result for 100202 and "100400". For Coinbase it is the error field, kept
        // even when that says UNKNOWN_FAILURE_REASON and the reason comes from elsewhere; without
        // an error_response, failure_reason serves as both.
        const char *code;
    } cases[] = {
        {"KuCoin", KucoinReader::orderId, R"({"code":"200004","msg":"Balance insufficient!"})", "Balance insufficient!", "200004"},
        {"KuCoin, size", KucoinReader::orderId, R"({"code":"400100","msg":"Order size below the minimum requirement."})",
         "Order size below the minimum requirement.", "400100"},
        {"KuCoin without a message", KucoinReader::orderId, R"({"code":"300000"})", "300000", "300000"},
        {"BingX", BingXReader::orderId, R"({"code":100202,"msg":"Insufficient balance","data":{}})", "Insufficient balance", "100202"},
        {"BingX, text code", BingXReader::orderId, R"({"code":"100400","msg":"miss arguments","data":{}})", "miss arguments", "100400"},
        {"Bitrue", BitrueWire::orderId, R"({"code":-2010,"msg":"Account has insufficient balance for requested action."})",
         "Account has insufficient balance for requested action.", "-2010"},
        {"Binance", BinanceReader::orderId, R"({"code":-1013,"msg":"Filter failure: LOT_SIZE"})", "Filter failure: LOT_SIZE", "-1013"},
        {"Coinbase", CoinbaseWire::orderId,
         R"({"success":false,"failure_reason":"UNKNOWN_FAILURE_REASON","order_id":"","error_response":{"error":"INSUFFICIENT_FUND","message":"Insufficient balance in source account","error_details":"","preview_failure_reason":"PREVIEW_INSUFFICIENT_FUND"}})",
         "Insufficient balance in source account", "INSUFFICIENT_FUND"},
        {"Coinbase, only the preview's reason", CoinbaseWire::orderId,
         R"({"success":false,"error_response":{"error":"UNKNOWN_FAILURE_REASON","message":"","error_details":"","preview_failure_reason":"PREVIEW_INVALID_QUOTE_SIZE_PRECISION"}})",
         "PREVIEW_INVALID_QUOTE_SIZE_PRECISION", "UNKNOWN_FAILURE_REASON"},
        {"Coinbase, only the failure reason", CoinbaseWire::orderId, R"({"success":false,"failure_reason":"UNSUPPORTED_ORDER_CONFIGURATION"})",
         "UNSUPPORTED_ORDER_CONFIGURATION", "UNSUPPORTED_ORDER_CONFIGURATION"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing happens inside the callback, so a malformed answer in the table is reported as a
        // failure of its case and does not end the loop.
        const ExchangeCodeRefusalException refusal = refusalOf([&] { c.read(parse(c.answer)); });
        EXPECT_EQ(refusal.reason(), QString::fromUtf8(c.reason));
        EXPECT_EQ(refusal.code(), QString::fromUtf8(c.code));
    }
}

// The answers of placed orders as the exchanges document them still read as placed.
TEST(OrderAnswerReaders, ThePlacedOrdersOfTheExchangesDocumentsStillReadAsPlaced)
{
    // The code "200000" is KuCoin's success, so the mere presence of a code must not count as a
    // refusal.
    EXPECT_EQ(KucoinReader::orderId(parse(R"({"code":"200000","data":{"orderId":"670fd33bf9406e0007ab3945","clientOid":"5c52e11203aa677f33e493fb"}})")),
              QStringLiteral("670fd33bf9406e0007ab3945"));
    // BingX sends the id as a number above 2^53, where a double no longer holds every integer. It
    // has to stay an integer until it becomes text, or digits could change. The code 0 with an
    // empty msg is a success.
    EXPECT_EQ(BingXReader::orderId(parse(R"({"code":0,"msg":"","data":{"symbol":"XRP-USDT","orderId":1514090846268424192,"transactTime":1649822362855,"status":"PENDING"}})")),
              QStringLiteral("1514090846268424192"));
    // A placed Bitrue order has no code field at all, unlike its refusal. The id comes both as a
    // number and as text, and the two agree, so this check holds whichever one is read.
    EXPECT_EQ(BitrueWire::orderId(parse(R"({"symbol":"BTCUSDT","orderId":307650651173648896,"orderIdStr":"307650651173648896","clientOrderId":"6gCrw2kRUAF9CvJDGP16IP","transactTime":1507725176595})")),
              QStringLiteral("307650651173648896"));
    // Coinbase nests the id under success_response, while its refusal above has an empty order_id
    // at the top level.
    EXPECT_EQ(CoinbaseWire::orderId(parse(R"({"success":true,"success_response":{"order_id":"0000-000000-000000","product_id":"BTC-USD","side":"BUY","client_order_id":"11111"}})")),
              QStringLiteral("0000-000000-000000"));
}

// ---- the connectors: a refusal with a success status, through the relay ----

TEST(OrderAnswerConnectors, KucoinsRefusalWithASuccessStatusIsItsOwnAndNoQueryFollows)
{
    Harness<FakeKucoin> h;
    h.storePair(QStringLiteral("Kucoin"), h.exchange.apiKey, h.exchange.apiSecret);
    h.relayTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders"));
    // A default-made Refusal turns the refusal on; its own values are the message and code checked
    // below.
    h.exchange.orderRefusal = FakeKucoin::Refusal{};
    auto api = h.connector<KucoinAPI>();
    const ExchangeCodeRefusalException refusal =
        refusalOf([&] { TestAsync::await(api->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("2"))); });
    EXPECT_EQ(refusal.reason(), QStringLiteral("Balance insufficient!"));
    EXPECT_EQ(refusal.code(), QStringLiteral("200004"));
    // Exactly one relayed request: the order itself. Had the refusal been taken for a placed or
    // doubtful order, a query for it would have raised the count.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("kucoin")).size(), 1);
    EXPECT_TRUE(h.exchange.orders.isEmpty());
}

TEST(OrderAnswerConnectors, BingXsRefusalWithASuccessStatusIsItsOwnAndNoQueryFollows)
{
    Harness<FakeBingX> h;
    h.storePair(QStringLiteral("BingX"), h.exchange.apiKey, h.exchange.apiSecret);
    h.relayTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/order"));
    // As with KuCoin, the fake's default refusal supplies the expected text and code, this time
    // for a sell.
    h.exchange.orderRefusal = FakeBingX::Refusal{};
    auto api = h.connector<BingXAPI>();
    const ExchangeCodeRefusalException refusal =
        refusalOf([&] { TestAsync::await(api->sell(position(7, {}, QStringLiteral("BTC-USDT")), QStringLiteral("1"))); });
    EXPECT_EQ(refusal.reason(), QStringLiteral("Insufficient balance"));
    EXPECT_EQ(refusal.code(), QStringLiteral("100202"));
    // The order is the only request relayed, so the connector did not go on to ask about an order
    // that does not exist.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("bingx")).size(), 1);
}

TEST(OrderAnswerConnectors, BitruesRefusalUnderAnyStatusIsItsOwnAndNoQueryFollows)
{
    // The same refusal reaches the caller in two ways: under 200 the reader throws it, under 400
    // the HTTP layer throws first. The fixture is built anew in each round, so the request count
    // below starts from zero.
    for (const int status : {200, 400}) {
        SCOPED_TRACE(status);
        RelayedFixtureAccess<FakeBitrue> f;
        f.relayAndStore(QStringLiteral("/api/bitrue/submit"), QStringLiteral("Bitrue"), f.exchange.apiKey, f.exchange.apiSecret);
        f.exchange.orderRefusal = FakeBitrue::Refusal{};
        // Only the status differs between the rounds; the message and code keep the fake's
        // defaults.
        f.exchange.orderRefusal->status = status;
        BitrueAPI::Options o;
        o.baseUrl = f.exchange.baseUrl();
        o.backendOptions.baseUrl = f.backend.baseUrl();
        o.backendOptions.timeouts = kRelaxed;
        o.keyStore = f.store;
        // A fixed clock keeps the times the connector works with the same on every run.
        o.clockMs = [] { return kNow; };
        auto api = connectorOnceKeyRead<BitrueAPI>(o);
        // A lambda called on the spot lets both routes fill one constant, so the checks after it
        // are shared by the two statuses.
        const ExchangeCodeRefusalException refusal = [&] {
            if (status == 200)
                return refusalOf([&] { TestAsync::await(api->buy(ticker(42, QStringLiteral("BTCUSDT")), QStringLiteral("1"))); });
            // Under a 400 the HTTP error carries it; the screens read the same reason from its body.
            try {
                TestAsync::await(api->buy(ticker(42, QStringLiteral("BTCUSDT")), QStringLiteral("1")));
            } catch (const HttpException &e) {
                EXPECT_EQ(e.status(), 400);
                // Rebuilds the refusal from the error's body: codeText turns the number -2010 into
                // "-2010", and msg becomes the reason. This works only if the HttpException keeps
                // the body unchanged.
                const Json body = JsonText::parse(e.body());
                return ExchangeReading::refusal(QStringLiteral("Bitrue"), ExchangeReading::codeText(body["code"]),
                                                QString::fromStdString(body["msg"].get<std::string>()));
            }
            // Reached when buy() returned without throwing. An exception of another type is not
            // caught here and ends the test as a failure.
            ADD_FAILURE() << "no error";
            return ExchangeCodeRefusalException({}, {}, {});
        }();
        EXPECT_EQ(refusal.reason(), QStringLiteral("Account has insufficient balance for requested action."));
        EXPECT_EQ(refusal.code(), QStringLiteral("-2010"));
        EXPECT_EQ(f.relayed().size(), 1) << "no order query without an order";
        EXPECT_TRUE(f.exchange.orders.isEmpty());
    }
}

TEST(OrderAnswerConnectors, CoinbasesRefusalWithASuccessStatusIsItsOwnAndNoQueryFollows)
{
    RelayedFixtureAccess<FakeCoinbase> f;
    // Has to match the connector's clock set further down: 1700667100215 milliseconds fall within
    // second 1700667100. Change the two together, so that both sides agree on the time.
    f.exchange.nowSeconds = 1700667100;
    f.relayAndStore(QStringLiteral("/api/coinbase/submit"), QStringLiteral("Coinbase"), FakeCoinbase::kTestKeyName,
                    FakeCoinbase::kTestPrivatePem);
    // Set before the order is sent, so the fake answers the very first one with its refusal.
    f.exchange.refuseOrders = true;
    CoinbaseAPI::Options o;
    o.brokerageUrl = f.exchange.brokerageUrl();
    o.marketUrl = f.exchange.marketUrl();
    o.backendOptions.baseUrl = f.backend.baseUrl();
    o.backendOptions.timeouts = kRelaxed;
    o.keyStore = f.store;
    o.clockMs = [] { return 1700667100215LL; };
    auto api = connectorOnceKeyRead<CoinbaseAPI>(o);
    Order order = position(7, QStringLiteral("BTC-EUR"));
    const ExchangeCodeRefusalException refusal = refusalOf([&] { TestAsync::await(api->sell(order, QStringLiteral("0.5"))); });
    EXPECT_EQ(refusal.reason(), QStringLiteral("Insufficient balance in source account"));
    EXPECT_EQ(refusal.code(), QStringLiteral("INSUFFICIENT_FUND"));
    // One request relayed, the order; no query follows a refusal that is already final.
    EXPECT_EQ(f.relayed().size(), 1);
}

// ---- a success status that confirms nothing, and an order that never left ----

class UnconfirmedKrakenTest : public KrakenFixture
{
};

TEST_F(UnconfirmedKrakenTest, ASuccessAnswerThatConfirmsNothingIsUnconfirmedForEveryMoneyAction)
{
    const struct
    {
        const char *name;
        const char *path;
        // Each answer has a success status, yet lacks what would prove the action. An empty error
        // array says only that Kraken reported no error; without a result, or without a txid in
        // it, the order may or may not stand. A page, an empty body and cut JSON prove just as
        // little.
        FakeResponse answer;
    } cases[] = {
        {"an order without result", "/0/private/AddOrder", FakeResponse::json(Json{{"error", Json::array()}})},
        {"an order without txid", "/0/private/AddOrder", FakeResponse::json(Json{{"error", Json::array()}, {"result", Json::object()}})},
        {"an order answered by a page", "/0/private/AddOrder", FakeResponse::text("<html>ok</html>", 200, "text/html")},
        {"an empty order answer", "/0/private/AddOrder", FakeResponse::text("", 200)},
        {"a cancel without result", "/0/private/CancelOrder", FakeResponse::json(Json{{"error", Json::array()}})},
        {"a withdrawal that is no JSON", "/0/private/Withdraw", FakeResponse::text("{\"result\":", 200)},
    };
    // One connector serves all the cases, so an unconfirmed answer must also leave it usable for
    // the next action.
    auto api = connector();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, captured by value below, so the handler owns its answer for as long as the
        // backend keeps the handler.
        const FakeResponse answer = c.answer;
        // Several cases use the AddOrder path, so the test relies on a later registration taking
        // the place of the earlier one.
        backend.onRelay(QStringLiteral("kraken"), QString::fromLatin1(c.path), [answer](const Json &) { return answer; });
        const QString path = QString::fromLatin1(c.path);
        try {
            // The end of the path picks the money action, so a new case with any other path would
            // run as a withdrawal.
            if (path.endsWith(QLatin1String("AddOrder")))
                TestAsync::await(api->sell(position(7, {}, QStringLiteral("XBTEUR")), QStringLiteral("0.5")));
            else if (path.endsWith(QLatin1String("CancelOrder")))
                TestAsync::await(api->cancelOrder(QStringLiteral("OUF4EM-FRGI2-MQMWZD")));
            else
                TestAsync::await(api->withdrawFunds(QStringLiteral("10"), QStringLiteral("bank")));
            // Reached only when the action returned normally, which would tell the user that it
            // went through. The empty handler below is the passing outcome.
            ADD_FAILURE() << "read as confirmed";
        } catch (const UnconfirmedAnswerException &) {
        } catch (const std::exception &e) {
            ADD_FAILURE() << "not an unconfirmed answer: " << e.what();
        }
    }
}

TEST_F(UnconfirmedKrakenTest, KrakensRefusalAndAnOrderThatNeverLeftAreNotUnconfirmed)
{
    auto api = connector();
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/AddOrder"), FakeKraken::refusalWithResult(QStringLiteral("EOrder:Insufficient funds")));
    // Kraken's own error is a definite no, so it must come as a refusal and not as an order that
    // may stand.
    EXPECT_THROW(TestAsync::await(api->sell(position(7, {}, QStringLiteral("XBTEUR")), QStringLiteral("0.5"))), KrakenRefusalException);
    // Taken after the refused order, which was itself relayed, so the comparison at the end
    // measures only the second attempt.
    const qsizetype relayedBefore = backend.relayed.size();
    try {
        // "abc" cannot be read as an amount, so the connector has to give up with a
        // FormatException before anything is relayed.
        TestAsync::await(api->sell(position(7, {}, QStringLiteral("XBTEUR")), QStringLiteral("abc")));
        ADD_FAILURE() << "no error";
    } catch (const UnconfirmedAnswerException &) {
        // This handler comes first, so an unconfirmed answer would be reported even if its type
        // were also a FormatException.
        ADD_FAILURE() << "an amount that is no number never left";
    } catch (const FormatException &) {
    }
    // The exception type alone does not show that nothing was sent; the unchanged count does.
    EXPECT_EQ(backend.relayed.size(), relayedBefore);
}

TEST_F(UnconfirmedKrakenTest, AFailedSignatureRequestMeansTheOrderNeverLeft)
{
    auto api = connector();
    // The order needs a signature before it can be relayed, so failing this request stops the sale
    // one step earlier than the cases above.
    backend.server().on("GET", QStringLiteral("/api/sign"), [](const RecordedRequest &) {
        return FakeResponse::text("<html>502 Bad Gateway</html>", 502, "text/html");
    });
    try {
        TestAsync::await(api->sell(position(7, {}, QStringLiteral("XBTEUR")), QStringLiteral("0.5")));
        ADD_FAILURE() << "no error";
    } catch (const HttpException &e) {
        // The delivery is what matters here, not the 502: the same status on the order's own
        // request would leave its fate open, whereas NotSent says that no order can exist.
        EXPECT_EQ(e.delivery(), HttpDelivery::NotSent) << e.what();
    }
    // Confirms from the backend's side what the exception claims: no AddOrder was relayed.
    EXPECT_TRUE(backend.relayedTo(QStringLiteral("kraken"), QStringLiteral("/0/private/AddOrder")).isEmpty());
}

TEST(OrderAnswerConnectors, ASuccessAnswerWithoutAnOrderIdIsUnconfirmedOnKucoinAndBingX)
{
    {
        // Each exchange has its own block, so this harness and its connector are gone before the
        // next pair is built.
        Harness<FakeKucoin> h;
        h.storePair(QStringLiteral("Kucoin"), h.exchange.apiKey, h.exchange.apiSecret);
        // The code says success but data is empty, so there is no orderId to return. That is
        // neither a refusal nor a placed order.
        h.backend.onRelay(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders"), Json{{"code", "200000"}, {"data", Json::object()}});
        auto api = h.connector<KucoinAPI>();
        EXPECT_THROW(TestAsync::await(api->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("2"))), UnconfirmedAnswerException);
    }
    {
        Harness<FakeBingX> h;
        h.storePair(QStringLiteral("BingX"), h.exchange.apiKey, h.exchange.apiSecret);
        // A page with status 200 is not JSON, so no BingX code can be read from it. The order may
        // still have been placed, hence the same outcome as for KuCoin's missing id.
        h.backend.onRelay(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/order"),
                          [](const Json &) { return FakeResponse::text("<html>ok</html>", 200, "text/html"); });
        auto api = h.connector<BingXAPI>();
        EXPECT_THROW(TestAsync::await(api->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("1"))), UnconfirmedAnswerException);
    }
}

} // namespace
