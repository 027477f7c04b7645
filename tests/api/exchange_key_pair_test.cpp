// The key pair a connector holds while a read from the secure store and a key test overlap: a read
// that was asked for before the test swapped in its pair must not land on top of that pair.
#include "api/exchanges/bitrue_api.h"
#include "api/exchanges/exchange_key_pair.h"
#include "api/exchanges/kucoin_api.h"
#include "core/exceptions.h"
#include "fakes/fake_bitrue.h"
#include "fakes/fake_kucoin.h"
#include "storage/key_storage.h"
#include "storage/secure_store.h"
#include "support/async.h"

#include "api/connector_harness.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <vector>

namespace {

using namespace ConnectorTest;

// Coroutines parked until the test lets them go.
class Gate
{
public:
    struct Wait
    {
        Gate *gate;
        bool await_ready() const noexcept { return !gate->closed_; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };

    void close() { closed_ = true; }
    // Resumes every parked coroutine on the caller's stack; later ones pass at once.
    void open()
    {
        closed_ = false;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto handle : waiting)
            handle.resume();
    }
    Wait wait() { return Wait{this}; }
    std::size_t waiting() const { return waiting_.size(); }

private:
    bool closed_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

// A store in memory whose reads can be held back, and let go, as often as a test likes.
class HeldSecureStore : public SecureStore
{
public:
    Gate reads;

    QCoro::Task<SecureEntries> readAll() override
    {
        co_await reads.wait();
        co_return SecureEntries(entries_);
    }
    QCoro::Task<void> writeAll(SecureEntries entries) override
    {
        entries_ = std::move(entries);
        co_return;
    }

private:
    SecureEntries entries_;
};

// A connector whose balance request waits at a gate and then succeeds or fails as the test says.
class GatedConnector : public IExchangeAPI
{
public:
    Gate balances;
    bool balancesWork = true;

    QString getExchangeName() const override { return QStringLiteral("Gated"); }
    QString getBaseCurrency() const override { return QStringLiteral("EUR"); }
    QString getBaseCurrencySymbol() const override { return QStringLiteral("€"); }
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("EUR"); }
    QCoro::Task<bool> isApiKeySetup() override { co_return true; }
    void readApiKey() override {}
    QCoro::Task<bool> testApiKey(QString, QString) override { co_return false; }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        co_await balances.wait();
        if (!balancesWork)
            throw AppException(QStringLiteral("refused"));
        co_return AmountMap{};
    }
    QCoro::Task<TickerPrice> getTicker(QString) override { co_return TickerPrice{}; }
    QCoro::Task<QList<OHLCData>> getOHLC(QString, int) override { co_return QList<OHLCData>{}; }
    QCoro::Task<HttpResponse> buy(TickerInfo, QString, std::optional<double>) override { co_return HttpResponse{}; }
    QCoro::Task<HttpResponse> sell(Order, QString) override { co_return HttpResponse{}; }
    void openTxInBrowser(QString) override {}
};

const ApiKeyPair kStored(QStringLiteral("stored-key"), QStringLiteral("stored-secret"), QStringLiteral("Bitrue"));
const ApiKeyPair kTried(QStringLiteral("tried-key"), QStringLiteral("tried-secret"), QStringLiteral("Bitrue"));

class ExchangeKeyPairTest : public ::testing::Test
{
protected:
    std::shared_ptr<HeldSecureStore> store = std::make_shared<HeldSecureStore>();
    ExchangeKeyPair holder{KeyStorage(store), QStringLiteral("bitrue"), &KeyStorage::getBitrue};
    GatedConnector connector;

    void SetUp() override
    {
        TestAsync::await(KeyStorage(store).saveApiKey(QStringLiteral("Bitrue"), kStored.apiKey, kStored.apiSecret));
        TestAsync::await(holder.load());
        ASSERT_TRUE(holder.pair());
    }

    QString keyInUse() const { return holder.pair() ? holder.pair()->apiKey : QString(); }
    QString secretInUse() const { return holder.pair() ? holder.pair()->apiSecret : QString(); }
};

// When the held read comes back, relative to the key test's balance request, and how the test ends.
struct Overlap
{
    const char *name;
    bool readReturnsBeforeTheTestEnds;
    bool testPasses;
    const char *keyAfter; // the pair in use once both are done
};

TEST_F(ExchangeKeyPairTest, ReadStartedBeforeAKeyTestNeverLandsOnTheTriedPair)
{
    const Overlap cases[] = {
        {"read returns during a passing test", true, true, "tried-key"},
        {"read returns after a passing test", false, true, "tried-key"},
        {"read returns during a failing test", true, false, "stored-key"},
        {"read returns after a failing test", false, false, "stored-key"},
    };
    for (const Overlap &c : cases) {
        TestAsync::await(holder.load());
        store->reads.close();
        QCoro::Task<void> read = holder.load();
        ASSERT_EQ(store->reads.waiting(), 1u) << c.name;

        connector.balances.close();
        connector.balancesWork = c.testPasses;
        QCoro::Task<bool> test = holder.test(kTried, connector);
        EXPECT_EQ(keyInUse(), kTried.apiKey) << c.name;

        if (c.readReturnsBeforeTheTestEnds) {
            store->reads.open();
            // The tried pair stays in use for the rest of the test, whole.
            EXPECT_EQ(keyInUse(), kTried.apiKey) << c.name;
            EXPECT_EQ(secretInUse(), kTried.apiSecret) << c.name;
            connector.balances.open();
            EXPECT_EQ(TestAsync::await(std::move(test)), c.testPasses) << c.name;
        } else {
            connector.balances.open();
            EXPECT_EQ(TestAsync::await(std::move(test)), c.testPasses) << c.name;
            store->reads.open();
        }
        TestAsync::await(std::move(read));
        EXPECT_EQ(keyInUse(), QString::fromLatin1(c.keyAfter)) << c.name;
        EXPECT_EQ(secretInUse(), c.testPasses ? kTried.apiSecret : kStored.apiSecret) << c.name;
    }
}

TEST_F(ExchangeKeyPairTest, ReadStartedAfterAKeyTestEndedTakesTheStoredPair)
{
    EXPECT_TRUE(TestAsync::await(holder.test(kTried, connector)));
    EXPECT_EQ(keyInUse(), kTried.apiKey);
    TestAsync::await(holder.load());
    EXPECT_EQ(keyInUse(), kStored.apiKey);
}

TEST_F(ExchangeKeyPairTest, FailingTestLeavesAPairSetMeanwhileAlone)
{
    // Two key tests overlap: the first fails after the second has installed its pair.
    const ApiKeyPair second(QStringLiteral("second-key"), QStringLiteral("second-secret"), QStringLiteral("Bitrue"));
    connector.balances.close();
    connector.balancesWork = false;
    QCoro::Task<bool> first = holder.test(kTried, connector);
    GatedConnector other;
    EXPECT_TRUE(TestAsync::await(holder.test(second, other)));
    connector.balances.open();
    EXPECT_FALSE(TestAsync::await(std::move(first)));
    EXPECT_EQ(keyInUse(), second.apiKey);
    EXPECT_EQ(secretInUse(), second.apiSecret);
}

// ---------------------------------------------------------------------------------------------------
// Through the connectors: readApiKey() while testApiKey() runs

TEST(ConnectorKeyPair, KucoinKeyTestKeepsItsPairAgainstAnOverlappingRead)
{
    Harness<FakeKucoin> h;
    h.relayTo(QStringLiteral("kucoin"), QStringLiteral("/api/v1/accounts"));
    auto store = std::make_shared<HeldSecureStore>();
    TestAsync::await(KeyStorage(store).saveApiKey(QStringLiteral("Kucoin"), QStringLiteral("old-key"),
                                                  QStringLiteral("old-secret")));
    ExchangeConnectorOptions options = h.options();
    options.keyStorage = KeyStorage(store);
    auto api = connectorOnceKeyRead<KucoinAPI>(options);

    store->reads.close();
    api->readApiKey();
    // The exchange knows only the new pair; the test's balance request is on its way when the read returns.
    QCoro::Task<bool> test = api->testApiKey(h.exchange.apiKey, h.exchange.apiSecret);
    store->reads.open();
    EXPECT_TRUE(TestAsync::await(std::move(test)));
    ASSERT_TRUE(api->keyPair());
    EXPECT_EQ(api->keyPair()->apiKey, h.exchange.apiKey);
    EXPECT_EQ(api->keyPair()->apiSecret, h.exchange.apiSecret);
    EXPECT_NO_THROW(TestAsync::await(api->getAccountBalanceMap()));
}

TEST(ConnectorKeyPair, BitrueKeyTestKeepsItsPairAgainstAReadReturningAfterIt)
{
    Harness<FakeBitrue> h;
    h.relayTo(QStringLiteral("bitrue"), QStringLiteral("/api/v1/account"));
    auto store = std::make_shared<HeldSecureStore>();
    TestAsync::await(KeyStorage(store).saveApiKey(QStringLiteral("Bitrue"), QStringLiteral("old-key"),
                                                  QStringLiteral("old-secret")));
    BitrueAPI::Options options;
    options.baseUrl = h.exchange.baseUrl();
    options.backendOptions.baseUrl = h.backend.baseUrl();
    options.backendOptions.timeouts = kRelaxed;
    options.keyStore = store;
    options.clockMs = [] { return kNow; };
    auto api = connectorOnceKeyRead<BitrueAPI>(options);

    store->reads.close();
    api->readApiKey();
    EXPECT_TRUE(TestAsync::await(api->testApiKey(h.exchange.apiKey, h.exchange.apiSecret)));
    store->reads.open();
    ASSERT_TRUE(api->keyPair());
    EXPECT_EQ(api->keyPair()->apiKey, h.exchange.apiKey);
    EXPECT_EQ(api->keyPair()->apiSecret, h.exchange.apiSecret);
}

} // namespace
