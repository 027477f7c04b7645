// The keyring store against a real Secret Service. ctest runs this program twice, each time with a
// filter: WithSecretService.* inside tests/with_keyring.sh (TAVOLIN_KEYRING=private), and
// WithoutSecretService.* on a session bus address where nothing answers (TAVOLIN_KEYRING=none). A case
// run in the wrong environment skips rather than touching the user's own keyring.
#include "storage/key_storage.h"
#include "storage/keychain_secure_store.h"

#include "core/exceptions.h"
#include "support/async.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

using TestAsync::await;

namespace {

bool keyringIs(const char *kind) { return qEnvironmentVariable("TAVOLIN_KEYRING") == QLatin1String(kind); }

QString uniqueService() { return QStringLiteral("tavolin-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

class WithSecretService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!keyringIs("private"))
            GTEST_SKIP() << "needs tests/with_keyring.sh";
    }
};

} // namespace

TEST_F(WithSecretService, TheWholeMapRoundTripsAsOneItem)
{
    auto store = std::make_shared<KeychainSecureStore>(uniqueService());
    EXPECT_TRUE(await(store->readAll()).isEmpty());

    const SecureEntries entries{{QStringLiteral("email"), QStringLiteral("ä@example.org")},
                                {QStringLiteral("password"), QStringLiteral("pä;ss\"wört\n")},
                                {QStringLiteral("work.kraken"), QStringLiteral("k;s;Kraken")}};
    await(store->writeAll(entries));
    EXPECT_EQ(await(store->readAll()), entries);

    await(store->writeAll({{QStringLiteral("email"), QStringLiteral("b@example.org")}}));
    EXPECT_EQ(await(store->readAll()).size(), 1);

    await(store->removeItem());
    EXPECT_TRUE(await(store->readAll()).isEmpty());
}

TEST_F(WithSecretService, KeyStorageKeepsCredentialsAndPairsInTheKeyring)
{
    const QString service = uniqueService();
    KeyStorage storage(std::make_shared<KeychainSecureStore>(service));
    await(storage.writeUser(User(QStringLiteral("a@example.org"), QStringLiteral("pw-1234"))));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("KEY"), QStringLiteral("SECRET")));

    // A fresh store object on the same item reads what the first one wrote.
    KeyStorage again(std::make_shared<KeychainSecureStore>(service));
    EXPECT_EQ(await(again.readUser(std::nullopt)).password, QStringLiteral("pw-1234"));
    EXPECT_EQ(await(again.getKraken()), ApiKeyPair(QStringLiteral("KEY"), QStringLiteral("SECRET"), QStringLiteral("Kraken")));

    // The item really sits in the Secret Service (no plaintext fallback file): the stock client finds it.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (!tool.isEmpty()) {
        QProcess lookup;
        lookup.start(tool, {QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"),
                            QString::fromLatin1(KeychainSecureStore::kDefaultItem)});
        ASSERT_TRUE(lookup.waitForFinished(20000));
        EXPECT_TRUE(lookup.readAllStandardOutput().contains("pw-1234"));
    }
    await(KeychainSecureStore(service).removeItem());
}

TEST(WithoutSecretService, EveryOperationFailsWithAStoreException)
{
    if (!keyringIs("none"))
        GTEST_SKIP() << "needs a session bus where no Secret Service answers";
    KeychainSecureStore store(uniqueService());
    try {
        await(store.readAll());
        FAIL() << "read without a Secret Service succeeded";
    } catch (const StoreException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Secret Service"))) << e.what();
    }
    EXPECT_THROW(await(store.writeAll({{QStringLiteral("password"), QStringLiteral("x")}})), StoreException);
    EXPECT_THROW(await(KeyStorage(std::make_shared<KeychainSecureStore>(uniqueService())).getKraken()), StoreException);
}
