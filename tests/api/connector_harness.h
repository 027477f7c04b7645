#pragma once
// What the tests of the relayed connectors share: a fake backend that relays to a fake exchange, a key
// store in memory, a fixed clock and a recorder of opened web pages.
#include "api/exchanges/signed_exchange_api.h"
#include "core/exceptions.h"
#include "fakes/fake_backend.h"
#include "storage/key_storage.h"
#include "storage/secure_store.h"
#include "support/async.h"

#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

#include <memory>

namespace ConnectorTest {

inline constexpr qint64 kNow = 1700000000123LL;
constexpr HttpTimeouts kRelaxed{2000, 2000, 2000};

// HMAC-SHA256 straight from Qt, so the expectations do not lean on the signers under test.
inline QByteArray hmac(const QString &secret, const QString &text)
{
    return QMessageAuthenticationCode::hash(text.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha256);
}

inline User demoUser()
{
    return User(QString::fromLatin1(FakeBackend::kDemoEmail), QString::fromLatin1(FakeBackend::kDemoPassword));
}

// A connector made by Api::create for the demo user, once its first read of the key pair has completed.
template<typename Api, typename Options>
std::shared_ptr<Api> connectorOnceKeyRead(Options options)
{
    auto api = Api::create(demoUser(), std::move(options));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return api->keyPair().has_value(); })) << "key pair not read";
    return api;
}

// The fixture of a connector with options of its own (Bitrue, Coinbase): a fake backend that hands every
// request on one relay path to the fake exchange, and a key store in memory.
template<typename Fake>
class RelayedFixture : public ::testing::Test
{
protected:
    FakeBackend backend;
    Fake exchange;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();

    // Lets the fake exchange answer every request relayed on path, and stores its pair.
    void relayAndStore(const QString &path, const QString &exchangeName, const QString &key, const QString &secret)
    {
        relayPath_ = path;
        backend.server().on("POST", path, [this](const RecordedRequest &request) {
            return exchange.answerRelayed(request.json());
        });
        TestAsync::await(KeyStorage(store).saveApiKey(exchangeName, key, secret));
    }

    // The bodies relayed so far, oldest first.
    QList<Json> relayed()
    {
        QList<Json> bodies;
        for (const RecordedRequest &request : backend.server().requestsTo("POST", relayPath_))
            bodies.append(request.json());
        return bodies;
    }

private:
    QString relayPath_;
};

template<typename Fake>
class Harness
{
public:
    FakeBackend backend;
    Fake exchange;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    qint64 now = kNow;
    QList<QUrl> opened;

    ExchangeConnectorOptions options()
    {
        ExchangeConnectorOptions o;
        o.exchangeUrl = exchange.baseUrl();
        o.webPage = QStringLiteral("https://exchange.test/orders");
        o.backend.baseUrl = backend.baseUrl();
        o.backend.timeouts = kRelaxed;
        o.keyStorage = KeyStorage(store);
        o.clockMs = [this] { return now; };
        o.timeouts = kRelaxed;
        o.openUrl = [this](const QUrl &url) { opened.append(url); };
        return o;
    }

    User user() const { return demoUser(); }

    void storePair(const QString &exchangeName, const QString &key, const QString &secret)
    {
        TestAsync::await(KeyStorage(store).saveApiKey(exchangeName, key, secret));
    }

    // Lets the fake exchange answer what the backend relays to it on that path.
    void relayTo(const QString &word, const QString &path)
    {
        backend.onRelay(word, path, [this](const Json &body) { return exchange.answerRelayed(body); });
    }

    // A connector made by create() once its first read of the key pair has completed.
    template<typename Api>
    std::shared_ptr<Api> connector()
    {
        return connectorOnceKeyRead<Api>(options());
    }

    qsizetype exchangeRequests() { return exchange.server().requestCount(); }
};

template<typename T>
void expectUnimplemented(QCoro::Task<T> &&task, const char *name)
{
    EXPECT_THROW(TestAsync::await(std::move(task)), UnimplementedOperationException) << name;
}

// Every operation the interface's defaults refuse, called on a connector that does not provide them.
inline void expectRefused(IExchangeAPI &api, const QStringList &skip = {})
{
    const auto run = [&](const char *name, auto call) {
        if (!skip.contains(QString::fromLatin1(name)))
            expectUnimplemented(call(), name);
    };
    run("getAccountBalanceMapExtended", [&] { return api.getAccountBalanceMapExtended(); });
    run("getAssets", [&] { return api.getAssets(); });
    run("getFees", [&] { return api.getFees(QStringLiteral("BTC-USDT")); });
    run("buyLimit", [&] { return api.buyLimit(TickerInfo::empty(), 1.0, 2.0); });
    run("sellLimit", [&] { return api.sellLimit(Order::empty(), 1.0, 2.0); });
    run("getOrderInfo", [&] { return api.getOrderInfo(QStringLiteral("1")); });
    run("cancelOrder", [&] { return api.cancelOrder(QStringLiteral("1")); });
    run("getOpenOrders", [&] { return api.getOpenOrders(); });
    run("getTradeHistory", [&] { return api.getTradeHistory(); });
    run("getClosedTrades", [&] { return api.getClosedTrades(QStringLiteral("BTC"), 0); });
    run("getDepositMethods", [&] { return api.getDepositMethods(QStringLiteral("BTC")); });
    run("getDepositAddresses", [&] { return api.getDepositAddresses(QStringLiteral("BTC"), QStringLiteral("Bitcoin")); });
    run("getWithdrawalAddresses", [&] { return api.getWithdrawalAddresses(); });
    run("withdrawFunds", [&] { return api.withdrawFunds(QStringLiteral("1.0"), QStringLiteral("bank")); });
}

inline TickerInfo ticker(qint64 id, std::optional<QString> altname, std::optional<QString> wsname = {})
{
    TickerInfo t = TickerInfo::empty();
    t.id = id;
    t.altname = std::move(altname);
    t.tradingPair.wsname = std::move(wsname);
    return t;
}

inline Order position(qint64 id, std::optional<QString> pairAltname, std::optional<QString> tradingPairName = {})
{
    Order o = Order::empty();
    o.id = id;
    o.tradingPair.altname = std::move(pairAltname);
    o.tradingPairName = std::move(tradingPairName);
    return o;
}

} // namespace ConnectorTest
