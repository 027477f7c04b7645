// Kraken connector: private requests that run at the same time (key tests, nonces, order of arrival).
#include "kraken_fixture.h"

#include "core/exceptions.h"

namespace {

class KrakenConcurrencyTest : public KrakenFixture
{
protected:
    static constexpr const char *kOtherKey = "fake-kraken-key-second";
    static constexpr const char *kOtherSecret = "c2Vjb25kLWtyYWtlbi1zZWNyZXQtZm9yLWNvbmN1cnJlbmN5LXRlc3RzLTAxMjM0NTY3ODk=";

    static QString otherKey() { return QString::fromLatin1(kOtherKey); }
    static QString otherSecret() { return QString::fromLatin1(kOtherSecret); }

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

} // namespace
