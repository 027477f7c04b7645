// The KuCoin connector against a fake KuCoin host and a fake backend that relays to it.
#include "api/exchanges/kucoin_api.h"

#include "api/connector_harness.h"
#include "core/debug_log.h"
#include "fakes/fake_kucoin.h"

#include <QRegularExpression>

namespace {

using namespace ConnectorTest;

// Drives the connector along its two routes: signed calls go through the fake backend, which
// relays them to the fake exchange, while prices and candles are fetched from the exchange
// directly. The harness h holds both fakes, the key store and the opened addresses. Tests read
// h.backend.relayed to see what was sent and h.exchange.orders to see what the exchange accepted
// after checking the signature. The key pair has to be stored before a connector reads it, so
// tests that change the store do so before calling api().
const QString kOrderId = QStringLiteral("670fd33bf9406e0007ab3945");

class KucoinApiTest : public ::testing::Test
{
protected:
    Harness<FakeKucoin> h;

    // The path of a single order is registered separately from the one for placing orders, with
    // kOrderId built in. The fake therefore has to hand out exactly this id, or the follow-up
    // query would ask for a path that is not relayed.
    void SetUp() override
    {
        h.storePair(QStringLiteral("Kucoin"), h.exchange.apiKey, h.exchange.apiSecret);
        h.relayTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/accounts"));
        h.relayTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders"));
        h.relayTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders/") + kOrderId);
        h.exchange.nextOrderIds = {kOrderId};
    }

    // Tests that depend on state kept between calls, such as the key pair in use, hold on to the
    // returned pointer and do not call this again.
    std::shared_ptr<KucoinAPI> api() { return h.connector<KucoinAPI>(); }
};

TEST_F(KucoinApiTest, BalanceRequestIsRelayedExactly)
{
    const AmountMap balances = TestAsync::await(api()->getAccountBalanceMap());

    const auto relayed = h.backend.relayedTo(QStringLiteral("kucoin"));
    ASSERT_EQ(relayed.size(), 1);
    // printf '1700000000123GET/api/v1/accounts' | openssl dgst -sha256 -hmac 'kc-secret-0001' -binary | base64
    const std::string sign = "vjYpL/tA0FvUv9JVWyG5ONBP8nujYHE2/Fc8iRltGTo=";
    // printf '47291638' | openssl dgst -sha256 -hmac 'kc-secret-0001' -binary | base64
    const std::string passphrase = "h9bNLjIPT6ltv1T5GV3B/OHRzRt6qnZqyoFqdXYu+PZ=";
    const Json expected{{"path", "/api/v1/accounts"},
                        {"data", "timestamp=1700000000123&signature=" + sign},
                        {"jwtToken", ""},
                        {"passphrase", passphrase},
                        {"sign", sign},
                        {"key", "kc-key-0001"},
                        {"entityId", -1},
                        {"method", "GET"}};
    // The whole object is compared, so a member that is added, missing or of another type fails as
    // well.
    EXPECT_EQ(relayed[0], expected);
    EXPECT_EQ(balances, AmountMap({{QStringLiteral("USDT"), 0.01}, {QStringLiteral("BTC"), 0.0012}}));
}

TEST_F(KucoinApiTest, BalanceTextThatIsNoNumberFailsWithInvalidDouble)
{
    // The other records stay valid. One unreadable balance fails the call instead of leaving that
    // currency out or counting it as zero.
    h.exchange.accounts.push_back(FakeKucoin::accountRecord(QStringLiteral("9"), QStringLiteral("ETH"),
                                                            QStringLiteral("main"), QStringLiteral("n/a")));
    try {
        TestAsync::await(api()->getAccountBalanceMap());
        FAIL() << "no failure";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
        // source() holds the text that could not be read, kept apart from the fixed message.
        EXPECT_EQ(e.source(), QStringLiteral("n/a"));
    }
}

TEST_F(KucoinApiTest, MarketBuySignsTheJsonBodyRelaysItsQueryFormAndQueriesTheOrder)
{
    const HttpResponse response =
        TestAsync::await(api()->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("2"), 61000.0));
    EXPECT_EQ(response.json()["data"]["orderId"], kOrderId.toStdString());

    const auto relayed = h.backend.relayedTo(QStringLiteral("kucoin"));
    ASSERT_EQ(relayed.size(), 2);
    const Json &order = relayed[0];
    EXPECT_EQ(order["path"], "/api/v1/orders");
    EXPECT_EQ(order["method"], "POST");
    EXPECT_EQ(order["entityId"], 42);
    EXPECT_EQ(order["key"], "kc-key-0001");
    EXPECT_EQ(order["passphrase"], "h9bNLjIPT6ltv1T5GV3B/OHRzRt6qnZqyoFqdXYu+PZ=");

    // The client order id is random: take it from the data and rebuild everything else around it.
    const QString data = QString::fromStdString(order["data"].get<std::string>());
    // The id has to be exactly eight letters or digits. The "&" on both sides keeps a longer id
    // from matching with a part of itself.
    const QRegularExpression oidPattern(QStringLiteral("&clientOid=([A-Za-z0-9]{8})&"));
    const auto match = oidPattern.match(data);
    ASSERT_TRUE(match.hasMatch()) << data.toStdString();
    const QString oid = match.captured(1);
    // The signature covers this exact text, so the order of the members and the form 2.0 for an
    // amount of "2" are part of the contract.
    const QString body = QStringLiteral(R"({"clientOid":"%1","side":"buy","symbol":"BTC-USDT","type":"market","size":"2.0"})").arg(oid);
    const QString sign = QString::fromLatin1(
        hmac(h.exchange.apiSecret, QStringLiteral("1700000000123POST/api/v1/orders") + body).toBase64());
    EXPECT_EQ(order["sign"], sign.toStdString());
    // The form repeats the members of the signed JSON in the same order. The receiving side has to
    // rebuild the body from it, and any other order would give another signature.
    EXPECT_EQ(data, QStringLiteral("timestamp=1700000000123&signature=") + sign + QStringLiteral("&clientOid=") + oid
                        + QStringLiteral("&side=buy&symbol=BTC-USDT&type=market&size=2.0"));

    // The follow-up query: at once, same entity, signed without body.
    const Json &query = relayed[1];
    EXPECT_EQ(query["path"], ("/api/v1/orders/" + kOrderId).toStdString());
    EXPECT_EQ(query["method"], "GET");
    // The query carries the ticker's id like the order before it.
    EXPECT_EQ(query["entityId"], 42);
    const QString querySign = QString::fromLatin1(
        hmac(h.exchange.apiSecret, QStringLiteral("1700000000123GET/api/v1/orders/") + kOrderId).toBase64());
    EXPECT_EQ(query["sign"], querySign.toStdString());
    EXPECT_EQ(query["data"], ("timestamp=1700000000123&signature=" + querySign).toStdString());

    // The order reached the exchange once; the query did not place another one.
    ASSERT_EQ(h.exchange.orders.size(), 1);
    EXPECT_EQ(h.exchange.orders[0]["symbol"], "BTC-USDT");
}

TEST_F(KucoinApiTest, RelayedFormCarriesTheSymbolByteForByteAsSigned)
{
    // A byte-order mark leading a value is easily lost in decoding; KuCoin would then see another body.
    const QString symbol = QString(QChar(0xFEFF)) + QStringLiteral("BTC-USDT");
    TestAsync::await(api()->buy(ticker(42, symbol), QStringLiteral("2")));
    ASSERT_EQ(h.exchange.orders.size(), 1); // the fake rebuilt the body from the form and checked the signature
    // U+FEFF is EF BB BF in UTF-8. The literal is split in two because a hex escape takes in as
    // many hex digits as follow, and the B of BTC would be read as part of \xBF.
    EXPECT_EQ(h.exchange.orders[0]["symbol"], "\xEF\xBB\xBF" "BTC-USDT");
    const auto relayed = h.backend.relayedTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders"));
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_TRUE(QString::fromStdString(relayed[0]["data"].get<std::string>())
                    .contains(QStringLiteral("&symbol=%EF%BB%BFBTC-USDT&")));
}

TEST_F(KucoinApiTest, MarketSellUsesThePairsSymbolAndThePositionsId)
{
    // 0.0000001 is a size that default number formatting would turn into 1e-07.
    TestAsync::await(api()->sell(position(7, QStringLiteral("ETH-USDT")), QStringLiteral("0.0000001")));
    const auto relayed = h.backend.relayedTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders"));
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0]["entityId"], 7);
    ASSERT_EQ(h.exchange.orders.size(), 1);
    EXPECT_EQ(h.exchange.orders[0]["side"], "sell");
    EXPECT_EQ(h.exchange.orders[0]["symbol"], "ETH-USDT");
    EXPECT_EQ(h.exchange.orders[0]["size"], "0.0000001"); // never in exponent notation
    // A sell is followed by one query for its order, as a buy is.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders/") + kOrderId).size(), 1);
}

TEST_F(KucoinApiTest, OrdersThatCannotBeBuiltSendNothing)
{
    auto connector = api();
    EXPECT_THROW(TestAsync::await(connector->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("zwei"))),
                 FormatException);
    // Without a symbol there is nothing to trade, so the call fails before building a request. The
    // amount is valid here, which leaves the missing symbol as the only cause.
    EXPECT_THROW(TestAsync::await(connector->buy(ticker(42, std::nullopt), QStringLiteral("2"))), AppException);
    EXPECT_THROW(TestAsync::await(connector->sell(position(7, std::nullopt), QStringLiteral("2"))), AppException);
    EXPECT_TRUE(h.backend.relayed.isEmpty());
}

TEST_F(KucoinApiTest, RefusedOrderFailsWithoutAFollowUpQuery)
{
    // The refusal arrives as an ordinary JSON answer with a code other than 200000, so the code in
    // the body has to be checked and not only the HTTP status.
    h.backend.onRelay(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders"),
                      Json{{"code", "200004"}, {"msg", "Balance insufficient!"}});
    EXPECT_THROW(TestAsync::await(api()->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("2"))),
                 ExchangeRefusalException);
    // Counts the requests on all KuCoin paths, so the order is the only one and no query followed
    // it.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("kucoin")).size(), 1);
}

TEST_F(KucoinApiTest, FailingFollowUpQueryStillReportsThePlacedOrder)
{
    h.backend.onRelay(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders/") + kOrderId,
                      [](const Json &) { return FakeResponse::json(Json{{"message", "down"}}, 502); });
    DebugLog::Capture log;
    auto connector = api();
    // Reporting the order as failed would invite the user to place it a second time.
    const HttpResponse bought = TestAsync::await(connector->buy(ticker(42, QStringLiteral("BTC-USDT")), QStringLiteral("2")));
    EXPECT_EQ(bought.json()["data"]["orderId"], kOrderId.toStdString());
    // The buy has used up the id given in SetUp, so the sell needs it supplied again. It is the
    // same id because the failing relay is registered for that path alone.
    h.exchange.nextOrderIds = {kOrderId};
    const HttpResponse sold = TestAsync::await(connector->sell(position(7, QStringLiteral("BTC-USDT")), QStringLiteral("2")));
    EXPECT_EQ(sold.json()["data"]["orderId"], kOrderId.toStdString());

    EXPECT_EQ(h.exchange.orders.size(), 2);
    // Both queries were attempted, so the two results above were returned in spite of real
    // failures.
    EXPECT_EQ(h.backend.relayedTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders/") + kOrderId).size(), 2);
    EXPECT_TRUE(log.contains(kOrderId));
}

TEST_F(KucoinApiTest, TickerAndCandlesComeStraightFromTheExchange)
{
    auto connector = api();
    const TickerPrice price = TestAsync::await(connector->getTicker(QStringLiteral("BTC-USDT")));
    // The exchange saw the request itself, with the symbol in the query string; public data needs
    // neither a signature nor the backend.
    EXPECT_EQ(h.exchange.server().last().target(), QStringLiteral("/api/v1/market/stats?symbol=BTC-USDT"));
    EXPECT_DOUBLE_EQ(price.bid, 67192.5);
    EXPECT_DOUBLE_EQ(price.ask, 67192.6);

    // The interval is given in minutes: 10080 is 7 * 24 * 60, which is one week.
    const auto candles = TestAsync::await(connector->getOHLC(QStringLiteral("BTC-USDT"), 10080));
    EXPECT_EQ(h.exchange.server().last().target(), QStringLiteral("/api/v1/market/candles?symbol=BTC-USDT&type=1week"));
    ASSERT_EQ(candles.size(), 3);
    EXPECT_EQ(candles.front().x, QDateTime::fromSecsSinceEpoch(1566789600));
    EXPECT_DOUBLE_EQ(candles.back().close, 10401.9);
    EXPECT_DOUBLE_EQ(candles.back().high, 10411.5);
    EXPECT_TRUE(h.backend.relayed.isEmpty());

    // An interval of 5 goes out as 1hour, so the width of the candles is not always the one asked
    // for.
    TestAsync::await(connector->getOHLC(QStringLiteral("BTC-USDT"), 5));
    EXPECT_EQ(h.exchange.server().last().queryItem(QStringLiteral("type")), QStringLiteral("1hour"));
}

TEST_F(KucoinApiTest, DroppedConnectorFinishesTheRequestItStarted)
{
    h.exchange.server().on("GET", QStringLiteral("/api/v1/market/stats"),
                           FakeResponse::json(Json{{"code", "200000"}, {"data", {{"buy", "1.5"}, {"sell", "1.6"}}}})
                               .withDelay(50));
    auto connector = api();
    // The call has to be started before the reset, and the delay of 50 ms in the answer keeps it
    // unfinished at that moment.
    auto pending = connector->getTicker(QStringLiteral("BTC-USDT"));
    // This gives up the test's own reference. The running operation has to keep alive whatever it
    // still uses, or it would go on with a destroyed object.
    connector.reset(); // an exchange switch drops the connector while its request runs
    const TickerPrice price = TestAsync::await(std::move(pending));
    EXPECT_DOUBLE_EQ(price.ask, 1.6);
}

TEST_F(KucoinApiTest, ExchangeErrorOfThePublicHostIsThrown)
{
    // An unknown symbol on the public route surfaces as an HTTP failure, not as the refusal type
    // that relayed orders use.
    EXPECT_THROW(TestAsync::await(api()->getOHLC(QStringLiteral("NOPE-USDT"), 60)), HttpException);
}

TEST_F(KucoinApiTest, FailedKeyTestAnswersFalseAndRestoresThePreviousPair)
{
    auto connector = api();
    DebugLog::Capture log;
    EXPECT_FALSE(TestAsync::await(connector->testApiKey(h.exchange.apiKey, QStringLiteral("wrong-secret"))));
    // The capture covers the failed attempt, and neither the tried secret nor the stored one may
    // turn up in a line of it.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("wrong-secret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(h.exchange.apiSecret)) << line.toStdString();
    }
    // Checked before it is dereferenced on the next line. A failed test must leave the old pair in
    // place, not an empty one.
    ASSERT_TRUE(connector->keyPair());
    EXPECT_EQ(connector->keyPair()->apiSecret, h.exchange.apiSecret);
    // The restored pair signs again.
    EXPECT_NO_THROW(TestAsync::await(connector->getAccountBalanceMap()));
}

TEST_F(KucoinApiTest, PassingKeyTestKeepsTheTriedPair)
{
    auto connector = api();
    // The fake now accepts only the second pair while the store still holds the first, so the test
    // can pass only if the tried pair is the one that signs.
    h.exchange.apiKey = QStringLiteral("kc-key-0002");
    h.exchange.apiSecret = QStringLiteral("kc-secret-0002");
    EXPECT_TRUE(TestAsync::await(connector->testApiKey(h.exchange.apiKey, h.exchange.apiSecret)));
    EXPECT_EQ(connector->keyPair()->apiKey, QStringLiteral("kc-key-0002"));
}

TEST_F(KucoinApiTest, SignedOperationsFailBeforeTheKeyPairWasRead)
{
    // Built directly and not through api(), so that no key pair has been loaded.
    auto connector = std::make_shared<KucoinAPI>(h.user(), h.options()); // readApiKey not started
    EXPECT_THROW(TestAsync::await(connector->getAccountBalanceMap()), KeyNotSetException);
    // Supplying a key and a secret does not help: testing a pair also requires that the stored one
    // was read first.
    EXPECT_THROW(TestAsync::await(connector->testApiKey(QStringLiteral("k"), QStringLiteral("s"))), KeyNotSetException);
    EXPECT_TRUE(h.backend.relayed.isEmpty());
}

TEST_F(KucoinApiTest, EmptyStoredKeyFailsEveryRelayedRequest)
{
    // Has to happen before api(), because the connector is meant to find the store already empty.
    TestAsync::await(KeyStorage(h.store).deleteApiKey(QStringLiteral("Kucoin"), std::nullopt));
    auto connector = api();
    // Asking whether a key is set up is answered with false, while using the connector without one
    // throws.
    EXPECT_FALSE(TestAsync::await(connector->isApiKeySetup()));
    try {
        TestAsync::await(connector->getAccountBalanceMap());
        FAIL() << "no failure";
    } catch (const KeyNotSetException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key is not set for kucoin"));
    }
    EXPECT_TRUE(h.backend.relayed.isEmpty());
}

TEST_F(KucoinApiTest, FixedAnswersAndUnprovidedOperations)
{
    auto connector = api();
    EXPECT_EQ(connector->getExchangeName(), QStringLiteral("KuCoin"));
    EXPECT_EQ(connector->getBaseCurrency(), QStringLiteral("USDT"));
    EXPECT_EQ(connector->getBaseCurrencyTradingPairName(), QStringLiteral("USDT"));
    EXPECT_EQ(connector->getBaseCurrencySymbol(), QStringLiteral("$"));
    EXPECT_TRUE(TestAsync::await(connector->isApiKeySetup()));
    EXPECT_TRUE(TestAsync::await(connector->isTradingAvailable()));
    EXPECT_EQ(TestAsync::await(connector->getWithdrawalFee(QStringLiteral("bank"), 10.0)), 0.0);
    EXPECT_FALSE(connector->isWithdrawalSupported());
    const OrderFees fees = TestAsync::await(connector->getFees(QStringLiteral("BTC-USDT")));
    // Empty fees stand for "not provided"; the call itself succeeds.
    EXPECT_TRUE(fees.fees.isEmpty());
    EXPECT_TRUE(fees.name.isEmpty());

    // getFees is named because it was just seen to answer instead of refusing, so it cannot be
    // held to the refusal checked here.
    expectRefused(*connector, {QStringLiteral("getFees"), QStringLiteral("getOrderInfo")});
    EXPECT_TRUE(h.backend.relayed.isEmpty());
    // Together with the line above this shows that the answers in this test come from the
    // connector itself, without traffic to either host.
    EXPECT_EQ(h.exchangeRequests(), 0);

    connector->openTxInBrowser(QStringLiteral("ignored"));
    // The address carries no trace of the argument: the general orders page is opened for any id.
    EXPECT_EQ(h.opened, QList<QUrl>({QUrl(QStringLiteral("https://exchange.test/orders"))}));
}

} // namespace
