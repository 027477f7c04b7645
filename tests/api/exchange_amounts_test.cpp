// Amount texts across all six connectors: what the user typed for an order or a withdrawal, and the
// balance texts the exchanges answer. Anything that is not one plain finite decimal is refused before a
// request leaves, and no balance is ever read as NaN or infinity.
#include "api/exchanges/binance_api.h"
#include "api/exchanges/binance_reader.h"
#include "api/exchanges/bingx_api.h"
#include "api/exchanges/bingx_reader.h"
#include "api/exchanges/bitrue_api.h"
#include "api/exchanges/bitrue_wire.h"
#include "api/exchanges/coinbase_api.h"
#include "api/exchanges/coinbase_wire.h"
#include "api/exchanges/exchange_reading.h"
#include "api/exchanges/kraken_api.h"
#include "api/exchanges/kucoin_api.h"
#include "api/exchanges/kucoin_reader.h"
#include "core/exceptions.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_coinbase.h"
#include "storage/key_storage.h"
#include "storage/secure_store.h"
#include "support/async.h"

#include "api/connector_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace ConnectorTest;

// Texts a lenient number reader would take: Qt reads the first three as NaN and infinities, and the C
// locale reads the grouped ones as thousands.
const char *const kNotAmounts[] = {"nan", "NaN", "inf", "-inf", "+inf", "1,000", "1,000.5", "1e400"};

// ---------------------------------------------------------------------------------------------------
// The readers

TEST(AmountTexts, StrictReadersRefuseNonFiniteAndGroupedTexts)
{
    const struct
    {
        const char *name;
        std::function<double(const QString &)> read;
    } readers[] = {
        {"ExchangeReading", [](const QString &t) { return ExchangeReading::parseDouble(t); }},
        {"Kraken", [](const QString &t) { return KrakenAPI::parseAmount(t); }},
        {"Coinbase", [](const QString &t) { return CoinbaseWire::parseDouble(t); }},
    };
    for (const auto &reader : readers) {
        for (const char *text : kNotAmounts) {
            try {
                const double value = reader.read(QString::fromLatin1(text));
                ADD_FAILURE() << reader.name << " read " << text << " as " << value;
            } catch (const FormatException &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Invalid double")) << reader.name << " " << text;
            }
        }
        EXPECT_DOUBLE_EQ(reader.read(QStringLiteral(" 1000.5 ")), 1000.5) << reader.name;
        EXPECT_DOUBLE_EQ(reader.read(QStringLiteral(".5")), 0.5) << reader.name;
        EXPECT_DOUBLE_EQ(reader.read(QStringLiteral("1e-7")), 1e-7) << reader.name;
    }
}

TEST(AmountTexts, LenientReaderTakesNonFiniteTextsAsNoNumber)
{
    for (const char *text : kNotAmounts)
        EXPECT_EQ(ExchangeReading::doubleOrZero(QString::fromLatin1(text)), 0.0) << text;
    EXPECT_DOUBLE_EQ(ExchangeReading::doubleOrZero(QStringLiteral("2.5")), 2.5);
}

// One balance entry with the given text, in each exchange's own answer shape. The strict readers fail
// the map, the lenient ones (BingX, Bitrue) count the entry as 0; none answers NaN or infinity.
TEST(AmountTexts, BalanceReadersNeverAnswerANonFiniteAmount)
{
    const auto kucoin = [](const std::string &t) {
        return KucoinReader::balances(Json{{"data", Json::array({{{"currency", "BTC"}, {"balance", t}}})}});
    };
    const auto binance = [](const std::string &t) {
        return BinanceReader::balances(Json{{"balances", Json::array({{{"asset", "BTC"}, {"free", t}}})}});
    };
    const auto coinbase = [](const std::string &t) {
        return CoinbaseWire::balances(
            Json{{"accounts", Json::array({{{"currency", "BTC"}, {"available_balance", {{"value", t}}}}})}});
    };
    const auto bingx = [](const std::string &t) {
        return BingXReader::balances(Json{{"data", {{"balances", Json::array({{{"asset", "BTC"}, {"free", t}}})}}}});
    };
    const auto bitrue = [](const std::string &t) {
        return BitrueWire::balances(Json{{"balances", Json::array({{{"asset", "BTC"}, {"free", t}}})}});
    };
    const struct
    {
        const char *name;
        std::function<QList<QPair<QString, double>>(const std::string &)> read;
        bool strict;
    } readers[] = {
        {"KuCoin", kucoin, true}, {"Binance", binance, true}, {"Coinbase", coinbase, true},
        {"BingX", bingx, false},  {"Bitrue", bitrue, false},
    };
    for (const auto &reader : readers) {
        for (const char *text : kNotAmounts) {
            if (reader.strict) {
                EXPECT_THROW(reader.read(text), FormatException) << reader.name << " " << text;
                continue;
            }
            const auto balances = reader.read(text);
            ASSERT_EQ(balances.size(), 1) << reader.name;
            EXPECT_EQ(balances[0].second, 0.0) << reader.name << " " << text;
        }
        const auto plain = reader.read("2.5");
        ASSERT_EQ(plain.size(), 1) << reader.name;
        EXPECT_DOUBLE_EQ(plain[0].second, 2.5) << reader.name;
    }
}

// ---------------------------------------------------------------------------------------------------
// The connectors: a refused amount sends nothing

// Every connector is pointed at one fake backend for both the relay and its exchange host, so any
// request it made would be recorded there.
class ConnectorAmounts : public ::testing::Test
{
protected:
    FakeBackend backend;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();

    struct Connector
    {
        const char *name;
        std::shared_ptr<IExchangeAPI> api;
    };

    void SetUp() override
    {
        // Working pairs, so a connector that let an amount through would sign and send it.
        const QString krakenSecret = QString::fromLatin1(QByteArray(64, 'k').toBase64());
        const QList<std::pair<QString, QString>> pairs = {
            {QStringLiteral("Kraken"), krakenSecret},     {QStringLiteral("Kucoin"), QStringLiteral("s-kucoin")},
            {QStringLiteral("Binance"), QStringLiteral("s-binance")}, {QStringLiteral("BingX"), QStringLiteral("s-bingx")},
            {QStringLiteral("Bitrue"), QStringLiteral("s-bitrue")},
        };
        for (const auto &[exchange, secret] : pairs)
            TestAsync::await(KeyStorage(store).saveApiKey(exchange, QStringLiteral("key-") + exchange, secret));
        TestAsync::await(KeyStorage(store).saveApiKey(QStringLiteral("Coinbase"), FakeCoinbase::kTestKeyName,
                                                      FakeCoinbase::kTestPrivatePem));
    }

    QList<Connector> connectors()
    {
        const QString url = backend.baseUrl();
        BackendOptions backendOptions;
        backendOptions.baseUrl = url;
        backendOptions.timeouts = kRelaxed;

        KrakenOptions kraken;
        kraken.baseUrl = url;
        kraken.backendOptions = backendOptions;
        kraken.keyStore = store;
        kraken.timeouts = kRelaxed;
        kraken.delay = [](std::chrono::milliseconds) { return noWait(); };

        ExchangeConnectorOptions signed_;
        signed_.exchangeUrl = url;
        signed_.backend = backendOptions;
        signed_.keyStorage = KeyStorage(store);
        signed_.timeouts = kRelaxed;

        BitrueAPI::Options bitrue;
        bitrue.baseUrl = url;
        bitrue.backendOptions = backendOptions;
        bitrue.keyStore = store;
        bitrue.timeouts = kRelaxed;

        CoinbaseAPI::Options coinbase;
        coinbase.brokerageUrl = url;
        coinbase.marketUrl = url;
        coinbase.backendOptions = backendOptions;
        coinbase.keyStore = store;
        coinbase.timeouts = kRelaxed;
        coinbase.delay = [](std::chrono::milliseconds) { return noWait(); };

        return {
            {"Kraken", connectorOnceKeyRead<KrakenAPI>(kraken)},
            {"KuCoin", connectorOnceKeyRead<KucoinAPI>(signed_)},
            {"Binance", connectorOnceKeyRead<BinanceAPI>(signed_)},
            {"BingX", connectorOnceKeyRead<BingXAPI>(signed_)},
            {"Bitrue", connectorOnceKeyRead<BitrueAPI>(bitrue)},
            {"Coinbase", connectorOnceKeyRead<CoinbaseAPI>(coinbase)},
        };
    }

    static QCoro::Task<void> noWait() { co_return; }
};

TEST_F(ConnectorAmounts, OrderAmountThatIsNoFiniteNumberIsRefusedBeforeAnyRequest)
{
    TickerInfo ticker = ConnectorTest::ticker(42, QStringLiteral("BTC-USDT"), QStringLiteral("BTC-USDT"));
    Order position = ConnectorTest::position(7, QStringLiteral("BTC-USDT"), QStringLiteral("BTC-USDT"));
    for (const Connector &connector : connectors()) {
        for (const char *text : kNotAmounts) {
            const QString amount = QString::fromLatin1(text);
            EXPECT_THROW(TestAsync::await(connector.api->buy(ticker, amount, 50.0)), FormatException)
                << connector.name << " buy " << text;
            EXPECT_THROW(TestAsync::await(connector.api->sell(position, amount)), FormatException)
                << connector.name << " sell " << text;
        }
        EXPECT_EQ(backend.server().requestCount(), 0) << connector.name;
    }
}

// Amounts that arrive as numbers rather than texts: a computed quote amount, a limit volume, the
// connectors' own order calls.
TEST_F(ConnectorAmounts, NonFiniteAmountGivenAsANumberIsRefusedBeforeAnyRequest)
{
    const QList<Connector> all = connectors();
    const auto api = [&](const char *name) {
        for (const Connector &c : all) {
            if (qstrcmp(c.name, name) == 0)
                return c.api;
        }
        return std::shared_ptr<IExchangeAPI>();
    };
    const auto coinbase = std::static_pointer_cast<CoinbaseAPI>(api("Coinbase"));
    const auto kraken = api("Kraken");
    const TickerInfo ticker = ConnectorTest::ticker(42, QStringLiteral("BTC-EUR"));
    const Order position = ConnectorTest::position(7, QStringLiteral("BTC-EUR"), QStringLiteral("BTC-EUR"));
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_THROW(TestAsync::await(coinbase->addOrder(QStringLiteral("BTC-EUR"), QStringLiteral("SELL"), 1, value)),
                     FormatException);
        // A unit price that is no finite number makes the quote amount none either.
        EXPECT_THROW(TestAsync::await(coinbase->buy(ticker, QStringLiteral("1"), value)), FormatException);
        EXPECT_THROW(TestAsync::await(kraken->buyLimit(ticker, value, 50.0)), FormatException);
        EXPECT_THROW(TestAsync::await(kraken->sellLimit(position, value, 50.0)), FormatException);
        // A limit price and a withdrawal amount that are no finite number go out just as little.
        EXPECT_THROW(TestAsync::await(kraken->buyLimit(ticker, 1.0, value)), FormatException);
        EXPECT_THROW(TestAsync::await(kraken->sellLimit(position, 1.0, value)), FormatException);
        EXPECT_THROW(TestAsync::await(kraken->getWithdrawalFee(QStringLiteral("bank"), value)), FormatException);
    }
    // Finite, but beyond what a double holds once multiplied by the price.
    EXPECT_THROW(TestAsync::await(coinbase->buy(ticker, QStringLiteral("1e300"), 1e300)), FormatException);
    EXPECT_EQ(backend.server().requestCount(), 0);
}

// An amount of nothing or less, or one that the exchange's places cut to nothing, is no order: every
// exchange refuses it before a request leaves.
TEST_F(ConnectorAmounts, OrderAmountNotAboveZeroIsRefusedBeforeAnyRequest)
{
    TickerInfo ticker = ConnectorTest::ticker(42, QStringLiteral("BTC-USDT"), QStringLiteral("BTC-USDT"));
    Order position = ConnectorTest::position(7, QStringLiteral("BTC-USDT"), QStringLiteral("BTC-USDT"));
    const char *const notAbove[] = {"", " ", "0", "0.0", "-0", "-1", "-0.5", "0.000000001", "1e-9"};
    for (const Connector &connector : connectors()) {
        for (const char *text : notAbove) {
            const QString amount = QString::fromLatin1(text);
            EXPECT_THROW(TestAsync::await(connector.api->buy(ticker, amount, 50.0)), FormatException)
                << connector.name << " buy \"" << text << '"';
            EXPECT_THROW(TestAsync::await(connector.api->sell(position, amount)), FormatException)
                << connector.name << " sell \"" << text << '"';
        }
        EXPECT_EQ(backend.server().requestCount(), 0) << connector.name;
    }
    const std::shared_ptr<IExchangeAPI> kraken = connectors().front().api;
    // Volumes are cut at eight places, prices at ten.
    for (const auto &[volume, price] : {std::pair{0.0, 0.0}, std::pair{-1.0, -1.0}, std::pair{1e-9, 1e-11}}) {
        EXPECT_THROW(TestAsync::await(kraken->buyLimit(ticker, volume, 50.0)), FormatException) << volume;
        EXPECT_THROW(TestAsync::await(kraken->sellLimit(position, 1.0, price)), FormatException) << price;
    }
    EXPECT_THROW(TestAsync::await(kraken->withdrawFunds(QStringLiteral("0"), QStringLiteral("bank"))), FormatException);
    EXPECT_EQ(backend.server().requestCount(), 0);
}

TEST_F(ConnectorAmounts, KrakenWithdrawalAmountThatIsNoFiniteNumberIsRefusedBeforeAnyRequest)
{
    const std::shared_ptr<IExchangeAPI> kraken = connectors().front().api;
    for (const char *text : kNotAmounts) {
        EXPECT_THROW(TestAsync::await(kraken->withdrawFunds(QString::fromLatin1(text), QStringLiteral("bank"))),
                     FormatException)
            << text;
    }
    EXPECT_EQ(backend.server().requestCount(), 0);
}

} // namespace
