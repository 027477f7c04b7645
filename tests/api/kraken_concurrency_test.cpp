// Kraken connector: private requests that run at the same time (key tests, nonces, order of arrival).
#include "kraken_fixture.h"

#include "core/exceptions.h"

#include <QCryptographicHash>

#include <functional>

namespace {

class KrakenConcurrencyTest : public KrakenFixture
{
protected:
    static constexpr const char *kOtherKey = "fake-kraken-key-second";
    static constexpr const char *kOtherSecret = "c2Vjb25kLWtyYWtlbi1zZWNyZXQtZm9yLWNvbmN1cnJlbmN5LXRlc3RzLTAxMjM0NTY3ODk=";

    static QString otherKey() { return QString::fromLatin1(kOtherKey); }
    static QString otherSecret() { return QString::fromLatin1(kOtherSecret); }

    // Answers the hash service here instead of the fake backend, holding the first `count` answers back
    // by ms: a request that asked first gets its digest last.
    void slowFirstHashes(int count, int ms)
    {
        auto remaining = std::make_shared<int>(count);
        backend.server().on("GET", QStringLiteral("/api/sign"), [remaining, ms](const RecordedRequest &request) {
            const QByteArray data = QByteArray::fromBase64(request.queryItem(QStringLiteral("data")).value_or(QString()).toLatin1());
            const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toBase64();
            FakeResponse answer = FakeResponse::json(Json{{"hash", hash.toStdString()}});
            if ((*remaining)-- > 0)
                return std::move(answer).withDelay(ms);
            return answer;
        });
    }

    static qint64 nonceOf(const Json &relayBody)
    {
        return QString::fromStdString(relayBody.at("data").get<std::string>()).section(QLatin1Char('&'), 0, 0).mid(6).toLongLong();
    }

    QStringList relayedKeys() const
    {
        QStringList keys;
        for (const auto &r : backend.relayed)
            keys.append(QString::fromStdString(r.body.at("key").get<std::string>()));
        return keys;
    }
};

// A key test swaps the pair while a balance request waits for its digest: that request still goes out
// with the key of the secret that signed it (the fake Kraken refuses a signature under another secret).
TEST_F(KrakenConcurrencyTest, RequestKeepsItsPairWhileAKeyTestRuns)
{
    kraken.secrets.insert(otherKey(), otherSecret());
    auto api = connector();
    QCoro::Task<AmountMap> balance = api->getAccountBalanceMap();
    QCoro::Task<bool> test = api->testApiKey(otherKey(), otherSecret());
    EXPECT_TRUE(TestAsync::await(std::move(test)));
    EXPECT_EQ(TestAsync::await(std::move(balance)).size(), 3);
    QStringList keys = relayedKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{key(), otherKey()}));
    EXPECT_EQ(api->keyPair()->apiKey, otherKey()) << "the tested pair stays";

    // And the other way round: a failing key test puts the pair back while a request signs with it.
    QCoro::Task<AmountMap> again = api->getAccountBalanceMap();
    QCoro::Task<bool> failing = api->testApiKey(key(), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="));
    EXPECT_FALSE(TestAsync::await(std::move(failing)));
    EXPECT_NO_THROW(TestAsync::await(std::move(again)));
    EXPECT_EQ(api->keyPair()->apiKey, otherKey());
}

// Kraken refuses a nonce that is not above the last one of the key ("EAPI:Invalid nonce"): requests of
// one key leave one after the other, whichever connector of the process sends them.
TEST_F(KrakenConcurrencyTest, RequestsOfOneKeyReachKrakenInNonceOrder)
{
    storePair(key(), secret());
    for (const bool twoConnectors : {false, true}) {
        backend.relayed.clear();
        slowFirstHashes(1, 150);
        auto first = connector();
        auto second = twoConnectors ? connector() : first;
        QCoro::Task<AmountMap> balance = first->getAccountBalanceMap();
        QCoro::Task<BalanceMap> extended = second->getAccountBalanceMapExtended();
        QCoro::Task<QList<OpenKrakenOrder>> open = second->getOpenOrders();
        EXPECT_NO_THROW(TestAsync::await(std::move(balance))) << twoConnectors;
        EXPECT_NO_THROW(TestAsync::await(std::move(extended))) << twoConnectors;
        EXPECT_EQ(TestAsync::await(std::move(open)).size(), 2) << twoConnectors;
        EXPECT_EQ(relayedPaths(), (QList<QString>{QStringLiteral("/0/private/Balance"), QStringLiteral("/0/private/BalanceEx"),
                                                  QStringLiteral("/0/private/OpenOrders")}))
            << twoConnectors;
        ASSERT_EQ(backend.relayed.size(), 3);
        EXPECT_LT(nonceOf(backend.relayed.at(0).body), nonceOf(backend.relayed.at(1).body));
        EXPECT_LT(nonceOf(backend.relayed.at(1).body), nonceOf(backend.relayed.at(2).body));
    }
}

// A request that fails, or whose connector is let go, does not hold up the next one of its key.
TEST_F(KrakenConcurrencyTest, AFailedOrAbandonedRequestLetsTheNextGo)
{
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"),
                    [](const Json &) { return FakeResponse::empty(502); });
    slowFirstHashes(1, 100);
    auto api = connector();
    QCoro::Task<AmountMap> failing = api->getAccountBalanceMap();
    QCoro::Task<BalanceMap> waiting = api->getAccountBalanceMapExtended();
    std::weak_ptr<KrakenAPI> watch = api;
    api.reset(); // the exchange was switched while both run
    EXPECT_THROW(TestAsync::await(std::move(failing)), HttpException);
    EXPECT_EQ(TestAsync::await(std::move(waiting)).size(), 2);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return watch.expired(); }));

    // The key's lock is free again for a new connector.
    auto fresh = connector();
    EXPECT_EQ(TestAsync::await(fresh->getAccountBalanceMapExtended()).size(), 2);
}

// Nonces are counted per key at Kraken: another key's request does not wait behind a slow one.
TEST_F(KrakenConcurrencyTest, AnotherKeyDoesNotWait)
{
    kraken.secrets.insert(otherKey(), otherSecret());
    storePair(key(), secret());
    auto slow = connector();
    slowFirstHashes(1, 400);
    QCoro::Task<AmountMap> first = slow->getAccountBalanceMap();
    // Its digest is the one held back: the other connector asks only once this one has asked.
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return backend.server().requestsTo("GET", QStringLiteral("/api/sign")).size() == 1; }));
    storePair(otherKey(), otherSecret());
    auto other = connector(false);
    EXPECT_EQ(TestAsync::await(other->getAccountBalanceMap()).size(), 3);
    EXPECT_FALSE(first.isReady()) << "the other key's request finished while the slow one still waited";
    EXPECT_NO_THROW(TestAsync::await(std::move(first)));
    EXPECT_EQ(relayedKeys(), (QStringList{otherKey(), key()}));
}

// A request whose relay answer trickles in holds the key's turn until its deadline; the requests queued
// behind it end then too, unsent, instead of each waiting for the slow service in turn.
TEST_F(KrakenConcurrencyTest, RequestsWaitingForTheKeyEndWhenTheOneAheadTimesOut)
{
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"), [](const Json &) {
        return FakeResponse::json(Json{{"error", Json::array()}, {"result", Json::object()}}).trickle(20);
    });
    storePair(key(), secret());
    KrakenOptions o = options();
    o.backendOptions.timeouts.relayTotalMs = 150;
    auto api = KrakenAPI::create(User(QString::fromLatin1(FakeBackend::kDemoEmail),
                                      QString::fromLatin1(FakeBackend::kDemoPassword)),
                                 o);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return api->keyPair().has_value(); }));

    QCoro::Task<AmountMap> balance = api->getAccountBalanceMap();
    QCoro::Task<BalanceMap> extended = api->getAccountBalanceMapExtended();
    QCoro::Task<QList<OpenKrakenOrder>> open = api->getOpenOrders();
    try {
        TestAsync::await(std::move(balance));
        ADD_FAILURE() << "the trickling answer did not time out";
    } catch (const HttpException &e) {
        EXPECT_TRUE(e.timedOut()) << e.message().toStdString();
        EXPECT_TRUE(e.outcomeUnknown());
    }
    const auto expectUnsentTimeOut = [](auto task) {
        try {
            TestAsync::await(std::move(task));
            ADD_FAILURE() << "a request queued behind the stuck one went out";
        } catch (const HttpException &e) {
            EXPECT_TRUE(e.timedOut()) << e.message().toStdString();
            EXPECT_EQ(e.delivery(), HttpDelivery::NotSent);
        }
    };
    expectUnsentTimeOut(std::move(extended));
    expectUnsentTimeOut(std::move(open));
    EXPECT_EQ(relayedPaths(), (QList<QString>{QStringLiteral("/0/private/Balance")}));

    // The key's next request goes as usual.
    EXPECT_EQ(TestAsync::await(api->getAccountBalanceMapExtended()).size(), 2);
}

} // namespace
