// What each exchange receives for a sale of a whole holding, from 1e-8 to 1e9 units: the quantity text
// on the wire never has an exponent and reads back to at most the holding (and less by under one lot
// unit). 71790568.4 units once went out as "71790568.40000001", more than was held, and Kraken refused.
#include "api/exchanges/binance_api.h"
#include "api/exchanges/bingx_api.h"
#include "api/exchanges/bitrue_api.h"
#include "api/exchanges/coinbase_api.h"
#include "api/exchanges/kraken_api.h"
#include "api/exchanges/kucoin_api.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "fakes/fake_binance.h"
#include "fakes/fake_bingx.h"
#include "fakes/fake_bitrue.h"
#include "fakes/fake_coinbase.h"
#include "fakes/fake_kraken.h"
#include "fakes/fake_kucoin.h"

#include "api/connector_harness.h"

#include <QRandomGenerator>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace ConnectorTest;

constexpr int kLotDecimals = 8;

// Holdings: the ones whose binary value lies just above (71790568.4, 0.1) or just below (0.3,
// 9123456.7) their decimal, the ends of the range, and generated ones at up to eight places.
QList<double> holdings()
{
    QList<double> values{71790568.4, 9123456.7, 0.3, 0.1, 1e-8, 0.00000123, 1e9, 999999999.99999999,
                         123456789.12345678, 5e-7, 1.1, 2.675, 100000000.1};
    QRandomGenerator random(71790568);
    for (int exponent = -8; exponent <= 9; exponent += 1) {
        const int places = int(random.bounded(9));
        const double value =
            std::round(random.generateDouble() * std::pow(10.0, exponent + places)) / std::pow(10.0, places);
        if (value > 0)
            values.append(value);
    }
    return values;
}

// The text as the exchange got it: no exponent, read back at most the holding and short of it by less
// than one unit of the lot's last place.
void expectOnTheWire(const char *exchange, const QString &wire, double held)
{
    SCOPED_TRACE(std::string(exchange) + " held " + NumberFormat::shortest(held).toStdString() + " sent "
                 + wire.toStdString());
    EXPECT_FALSE(wire.contains(u'e') || wire.contains(u'E'));
    bool ok = false;
    const double sent = wire.toDouble(&ok);
    ASSERT_TRUE(ok);
    EXPECT_LE(sent, held);
    EXPECT_LT(held - sent, std::pow(10.0, -kLotDecimals) + 4 * std::nextafter(held, HUGE_VAL) - 4 * held);
}

// The texts a sale may be handed: the batch sale's plain digits, the shortest text (with an exponent below 1e-6), and the
// binary value's expansion to eight places ("71790568.40000001"), as screens once wrote it.
QList<QString> handedOver(double held)
{
    return {MoneyFormat::shortestPlain(held), NumberFormat::shortest(held), QString::number(held, 'f', 8)};
}

Order positionOf(qint64 id, const QString &pair)
{
    Order o = position(id, pair, pair);
    o.tradingPair.lot_decimals = kLotDecimals;
    return o;
}

template<typename Fake, typename Api>
void sellEveryHolding(Harness<Fake> &h, const char *name, const QString &pair,
                      const std::function<QString(const Fake &)> &lastQuantity)
{
    auto api = h.template connector<Api>();
    for (const double held : holdings()) {
        for (const QString &text : handedOver(held)) {
            const qsizetype before = h.exchange.orders.size();
            TestAsync::await(api->sell(positionOf(7, pair), text));
            ASSERT_EQ(h.exchange.orders.size(), before + 1) << name;
            expectOnTheWire(name, lastQuantity(h.exchange), held);
        }
    }
}

QString text(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

TEST(WireQuantities, KuCoin)
{
    Harness<FakeKucoin> h;
    h.storePair(QStringLiteral("Kucoin"), h.exchange.apiKey, h.exchange.apiSecret);
    h.relayTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/orders"));
    sellEveryHolding<FakeKucoin, KucoinAPI>(h, "KuCoin", QStringLiteral("BTC-USDT"),
                                            [](const FakeKucoin &f) { return text(f.orders.last()["size"]); });
}

TEST(WireQuantities, Binance)
{
    Harness<FakeBinance> h;
    h.storePair(QStringLiteral("Binance"), h.exchange.apiKey, h.exchange.apiSecret);
    h.relayTo(QStringLiteral("binance"), QStringLiteral("/api/v3/order"));
    sellEveryHolding<FakeBinance, BinanceAPI>(h, "Binance", QStringLiteral("BTCUSDT"),
                                              [](const FakeBinance &f) { return text(f.orders.last()["quantity"]); });
}

TEST(WireQuantities, BingX)
{
    Harness<FakeBingX> h;
    h.storePair(QStringLiteral("BingX"), h.exchange.apiKey, h.exchange.apiSecret);
    h.relayTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/order"));
    h.relayTo(QStringLiteral("bingx"), QStringLiteral("/openApi/spot/v1/trade/query"));
    sellEveryHolding<FakeBingX, BingXAPI>(h, "BingX", QStringLiteral("XRP-USDT"),
                                          [](const FakeBingX &f) { return text(f.orders.last()["quantity"]); });
}

class WireQuantitiesBitrue : public RelayedFixture<FakeBitrue>
{
};

TEST_F(WireQuantitiesBitrue, Bitrue)
{
    relayAndStore(QStringLiteral("/api/bitrue/submit"), QStringLiteral("Bitrue"), exchange.apiKey, exchange.apiSecret);
    BitrueAPI::Options o;
    o.baseUrl = exchange.baseUrl();
    o.backendOptions.baseUrl = backend.baseUrl();
    o.backendOptions.timeouts = kRelaxed;
    o.keyStore = store;
    o.clockMs = [] { return kNow; };
    auto api = connectorOnceKeyRead<BitrueAPI>(o);
    for (const double held : holdings()) {
        for (const QString &amount : handedOver(held)) {
            const qsizetype before = exchange.orders.size();
            TestAsync::await(api->sell(positionOf(7, QStringLiteral("LTCUSDT")), amount));
            ASSERT_EQ(exchange.orders.size(), before + 1);
            expectOnTheWire("Bitrue", text(exchange.orders.last()["quantity"]), held);
        }
    }
}

class WireQuantitiesCoinbase : public RelayedFixture<FakeCoinbase>
{
};

TEST_F(WireQuantitiesCoinbase, Coinbase)
{
    constexpr qint64 nowMs = 1700667100215LL;
    exchange.nowSeconds = nowMs / 1000;
    relayAndStore(QStringLiteral("/api/coinbase/submit"), QStringLiteral("Coinbase"), FakeCoinbase::kTestKeyName,
                  FakeCoinbase::kTestPrivatePem);
    CoinbaseAPI::Options o;
    o.brokerageUrl = exchange.brokerageUrl();
    o.marketUrl = exchange.marketUrl();
    o.backendOptions.baseUrl = backend.baseUrl();
    o.backendOptions.timeouts = kRelaxed;
    o.keyStore = store;
    o.clockMs = [] { return nowMs; };
    o.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    auto api = connectorOnceKeyRead<CoinbaseAPI>(o);
    for (const double held : holdings()) {
        for (const QString &amount : handedOver(held)) {
            const qsizetype before = exchange.orders.size();
            Order sold = positionOf(7, QStringLiteral("BTC-EUR"));
            sold.tradingPair.altname = QStringLiteral("BTC-EUR");
            TestAsync::await(api->sell(sold, amount));
            ASSERT_EQ(exchange.orders.size(), before + 1);
            expectOnTheWire("Coinbase",
                            text(exchange.orders.last()["order_configuration"]["market_market_ioc"]["base_size"]), held);
        }
    }
}

class WireQuantitiesKraken : public ::testing::Test
{
protected:
    FakeBackend backend;
    FakeKraken kraken;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();

    void SetUp() override { kraken.attachTo(backend); }

    std::shared_ptr<KrakenAPI> connector()
    {
        TestAsync::await(KeyStorage(store).saveApiKey(QStringLiteral("Kraken"), QString::fromLatin1(FakeKraken::kApiKey),
                                                      QString::fromLatin1(FakeKraken::kApiSecret)));
        KrakenOptions o;
        o.baseUrl = kraken.baseUrl();
        o.timeouts = kRelaxed;
        o.backendOptions.baseUrl = backend.baseUrl();
        o.backendOptions.accountStatusPath = backend.accountStatusPath();
        o.backendOptions.timeouts = kRelaxed;
        o.keyStore = store;
        o.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return connectorOnceKeyRead<KrakenAPI>(o);
    }

    // A form field of the last order relayed to Kraken.
    QString lastOrderField(const QString &name)
    {
        for (qsizetype i = backend.relayed.size() - 1; i >= 0; --i) {
            const Json &body = backend.relayed.at(i).body;
            if (body.at("path") != "/0/private/AddOrder")
                continue;
            return QUrlQuery(QString::fromStdString(body.at("data").get<std::string>())).queryItemValue(name);
        }
        ADD_FAILURE() << "no order reached Kraken";
        return {};
    }

    qsizetype orders() const
    {
        return std::count_if(backend.relayed.begin(), backend.relayed.end(),
                             [](const FakeBackend::Relayed &r) { return r.body.at("path") == "/0/private/AddOrder"; });
    }
};

TEST_F(WireQuantitiesKraken, MarketSellsAndLimitVolumes)
{
    auto api = connector();
    for (const double held : holdings()) {
        for (const QString &amount : handedOver(held)) {
            const qsizetype before = orders();
            TestAsync::await(api->sell(positionOf(7, QStringLiteral("XBTEUR")), amount));
            ASSERT_EQ(orders(), before + 1);
            expectOnTheWire("Kraken", lastOrderField(QStringLiteral("volume")), held);
        }
        TestAsync::await(api->sellLimit(positionOf(7, QStringLiteral("XBTEUR")), held, 2.5));
        expectOnTheWire("Kraken limit", lastOrderField(QStringLiteral("volume")), held);
    }
    // The case that Kraken refused: exactly the holding, in the connector's amount pattern.
    TestAsync::await(api->sell(positionOf(7, QStringLiteral("XBTEUR")), QStringLiteral("71790568.4")));
    EXPECT_EQ(lastOrderField(QStringLiteral("volume")), QStringLiteral("71790568.4"));
    TestAsync::await(api->sell(positionOf(7, QStringLiteral("XBTEUR")), QStringLiteral("0.3")));
    EXPECT_EQ(lastOrderField(QStringLiteral("volume")), QStringLiteral(".3"));
}

// Limit prices go out at their own digits cut at the pair's price decimals, once those are known.
TEST_F(WireQuantitiesKraken, LimitPricesAreWrittenFromTheirDigitsAtThePairsDecimals)
{
    auto api = connector();
    const struct
    {
        double price;
        const char *sent;
    } atTen[] = {{9123456.7, "9123456.7"}, {0.3, "0.3"}, {71790568.4, "71790568.4"}, {1e-7, "0.0000001"},
                 {0.123456789012, "0.123456789"}};
    for (const auto &c : atTen) {
        TestAsync::await(api->buyLimit(ticker(42, QStringLiteral("XBTEUR")), 1.0, c.price));
        EXPECT_EQ(lastOrderField(QStringLiteral("price")), QString::fromLatin1(c.sent)) << c.price;
    }
    // The pair's own decimals (one for XBT/EUR), as the limit field learnt them: Kraken refuses finer
    // prices.
    EXPECT_EQ(TestAsync::await(api->getPriceDecimals(QStringLiteral("XBTEUR"))), 1);
    TestAsync::await(api->buyLimit(ticker(42, QStringLiteral("XBTEUR")), 1.0, 9123456.79));
    EXPECT_EQ(lastOrderField(QStringLiteral("price")), QStringLiteral("9123456.7"));
}

} // namespace
