#include "storage/key_storage.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "support/async.h"

#include <gtest/gtest.h>

using TestAsync::await;

namespace {

class KeyStorageTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
    KeyStorage storage{memory};

    void selectNamed(const QString &name)
    {
        await(storage.addProfile(name));
        await(storage.selectProfile(LocalUserProfile(name)));
    }
    const SecureEntries &entries() const { return memory->entries(); }
};

const LocalUserProfile kWork(QStringLiteral("work"));

} // namespace

TEST_F(KeyStorageTest, FreshStoreHasOnlyTheDefaultProfileAndEmptyValues)
{
    const auto profiles = await(storage.readProfiles());
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_TRUE(profiles[0].isDefault());
    EXPECT_FALSE(await(storage.getSelectedProfile()).has_value());
    const auto user = await(storage.readUser(std::nullopt));
    EXPECT_EQ(user.email, QString());
    EXPECT_EQ(user.password, QString());
    EXPECT_EQ(await(storage.getKraken()), ApiKeyPair(QString(), QString(), QStringLiteral("Kraken")));
    EXPECT_TRUE(await(storage.readAll()).isEmpty());
}

TEST_F(KeyStorageTest, EmptyPairsCarryTheFallbackExchangeName)
{
    EXPECT_EQ(await(storage.getBinance()).exchangeName, QStringLiteral("Binance"));
    EXPECT_EQ(await(storage.getBingx()).exchangeName, QStringLiteral("BingX"));
    EXPECT_EQ(await(storage.getBitrue()).exchangeName, QStringLiteral("Bitrue"));
    EXPECT_EQ(await(storage.getCoinbase()).exchangeName, QStringLiteral("Coinbase"));
    EXPECT_EQ(await(storage.getKucoin()).exchangeName, QStringLiteral("Kucoin"));
    EXPECT_EQ(await(storage.getExchange(QStringLiteral("KRAKEN"))).exchangeName, QStringLiteral("KRAKEN"));
    EXPECT_FALSE(await(storage.getKucoin()).isSetup());
}

TEST_F(KeyStorageTest, AddProfileWritesTheDefaultAsNullFirst)
{
    await(storage.addProfile(QStringLiteral("work")));
    EXPECT_EQ(entries().value(QStringLiteral("profiles")),
              QStringLiteral(R"([{"profileName":null},{"profileName":"work"}])"));
    // Names are not checked: duplicates are kept.
    await(storage.addProfile(QStringLiteral("work")));
    EXPECT_EQ(await(storage.readProfiles()).size(), 3);
}

TEST_F(KeyStorageTest, SelectingTheDefaultProfileDeletesTheSelection)
{
    selectNamed(QStringLiteral("work"));
    EXPECT_EQ(entries().value(QStringLiteral("selectedProfile")), QStringLiteral("work"));
    EXPECT_EQ(await(storage.getSelectedProfile()), kWork);
    await(storage.selectProfile(LocalUserProfile()));
    EXPECT_FALSE(entries().contains(QStringLiteral("selectedProfile")));
}

TEST_F(KeyStorageTest, RemovingAProfileDeletesItsEntriesAndTheSelectionFallsBack)
{
    // Beside "work": the default profile, a profile whose name starts with "work.", and a default pair
    // whose API key looks like one of work's entries. None of theirs may go.
    await(storage.writeUser(User(QStringLiteral("d@example.org"), QStringLiteral("pw-default"))));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("work.bitrue"), QStringLiteral("secret-d")));
    selectNamed(QStringLiteral("work.x"));
    await(storage.writeUser(User(QStringLiteral("x@example.org"), QStringLiteral("pw-x"))));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-x"), QStringLiteral("secret-x")));
    selectNamed(QStringLiteral("work"));
    await(storage.writeUser(User(QStringLiteral("w@example.org"), QStringLiteral("pw-work"))));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-wk"), QStringLiteral("secret-wk")));
    await(storage.saveApiKey(QStringLiteral("Binance"), QStringLiteral("key-wb"), QStringLiteral("secret-wb")));
    const SecureEntries before = entries();

    await(storage.removeProfile(LocalUserProfile())); // the default profile stays
    EXPECT_EQ(await(storage.readProfiles()).size(), 3);
    await(storage.removeProfile(kWork));
    EXPECT_EQ(await(storage.readProfiles()).size(), 2);
    EXPECT_FALSE(await(storage.getSelectedProfile()).has_value());

    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const bool works = it.key().startsWith(QStringLiteral("work.")) && !it.key().startsWith(QStringLiteral("work.x."))
                        && it.key() != QStringLiteral("work.bitrue");
        if (it.key() == QStringLiteral("profiles"))
            continue;
        if (it.key() == QStringLiteral("selectedProfile")) {
            EXPECT_FALSE(entries().contains(it.key())) << "a later profile of the same name is not selected by itself";
            continue;
        }
        EXPECT_EQ(entries().contains(it.key()), !works) << it.key().toStdString();
    }
    for (const QString &gone : {"work.email", "work.password", "work.kraken", "work.binance"})
        EXPECT_FALSE(entries().contains(gone)) << gone.toStdString();

    // A new profile of the same name starts empty.
    selectNamed(QStringLiteral("work"));
    EXPECT_EQ(await(storage.readUser(kWork)).email, QString());
    EXPECT_TRUE(await(storage.readAll()).isEmpty());
    EXPECT_FALSE(await(storage.getKraken()).isSetup());
}

TEST_F(KeyStorageTest, CredentialsLiveUnderTheSelectedProfilesKeys)
{
    await(storage.writeUser(User(QStringLiteral("d@example.org"), QStringLiteral("pw-default"))));
    selectNamed(QStringLiteral("work"));
    await(storage.writeUser(User(QStringLiteral("w@example.org"), QStringLiteral("pw-work"))));
    EXPECT_EQ(entries().value(QStringLiteral("email")), QStringLiteral("d@example.org"));
    EXPECT_EQ(entries().value(QStringLiteral("password")), QStringLiteral("pw-default"));
    EXPECT_EQ(entries().value(QStringLiteral("work.email")), QStringLiteral("w@example.org"));
    EXPECT_EQ(entries().value(QStringLiteral("work.password")), QStringLiteral("pw-work"));
    EXPECT_EQ(await(storage.readUser(kWork)).password, QStringLiteral("pw-work"));
    EXPECT_EQ(await(storage.readUser(std::nullopt)).email, QStringLiteral("d@example.org"));

    await(storage.clearUser(kWork));
    EXPECT_FALSE(entries().contains(QStringLiteral("work.email")));
    EXPECT_FALSE(entries().contains(QStringLiteral("work.password")));
    EXPECT_TRUE(entries().contains(QStringLiteral("email")));
}

TEST_F(KeyStorageTest, SavingAPairFilesItByProfileAndReplacesTheOldOne)
{
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-1"), QStringLiteral("secret-1")));
    EXPECT_EQ(entries().value(QStringLiteral("key-1")), QStringLiteral("key-1;secret-1;Kraken"));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-2"), QStringLiteral("secret-2")));
    EXPECT_FALSE(entries().contains(QStringLiteral("key-1")));
    EXPECT_EQ(await(storage.getKraken()), ApiKeyPair(QStringLiteral("key-2"), QStringLiteral("secret-2"), QStringLiteral("Kraken")));

    selectNamed(QStringLiteral("work"));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-w1"), QStringLiteral("secret-w1")));
    EXPECT_EQ(entries().value(QStringLiteral("work.kraken")), QStringLiteral("key-w1;secret-w1;Kraken"));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-w2"), QStringLiteral("secret-w2")));
    EXPECT_EQ(entries().value(QStringLiteral("work.kraken")), QStringLiteral("key-w2;secret-w2;Kraken"));
    EXPECT_EQ(await(storage.getKraken()).apiKey, QStringLiteral("key-w2"));
    // The default profile's pair is untouched.
    EXPECT_TRUE(entries().contains(QStringLiteral("key-2")));
}

TEST_F(KeyStorageTest, ExchangeNamesMatchWithoutRegardToCase)
{
    await(storage.saveApiKey(QStringLiteral("Binance"), QStringLiteral("bkey"), QStringLiteral("bsecret")));
    EXPECT_EQ(await(storage.getExchange(QStringLiteral("BINANCE"))).apiKey, QStringLiteral("bkey"));
    EXPECT_EQ(await(storage.getBinance()).apiKey, QStringLiteral("bkey"));
    await(storage.deleteApiKey(QStringLiteral("binance"), std::nullopt));
    EXPECT_FALSE(await(storage.getBinance()).isSetup());
}

TEST_F(KeyStorageTest, DeletingANamedProfilesPairLeavesOthers)
{
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-d"), QStringLiteral("secret-d")));
    selectNamed(QStringLiteral("work"));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-w"), QStringLiteral("secret-w")));
    await(storage.deleteApiKey(QStringLiteral("Kraken"), kWork));
    EXPECT_FALSE(entries().contains(QStringLiteral("work.kraken")));
    EXPECT_TRUE(entries().contains(QStringLiteral("key-d")));
    await(storage.deleteApiKey(QStringLiteral("Kraken"), std::nullopt));
    EXPECT_FALSE(entries().contains(QStringLiteral("key-d")));
}

// A credential is never taken for a key pair, however many ";" it holds.
TEST_F(KeyStorageTest, CredentialsAndProfileEntriesAreNeverListedAsPairs)
{
    memory = std::make_shared<MemorySecureStore>(SecureEntries{
        {QStringLiteral("email"), QStringLiteral("a;b;c@example.org")},
        {QStringLiteral("password"), QStringLiteral("pa;ss;Kraken")},
        {QStringLiteral("gone.password"), QStringLiteral("x;y;Kraken")}, // of a removed profile
        {QStringLiteral("work.password"), QStringLiteral("w;x;Kraken")},
        {QStringLiteral("work.email"), QStringLiteral("w;x;Kraken")},
        {QStringLiteral("selectedProfile"), QStringLiteral("work")},
        {QStringLiteral("profiles"), QStringLiteral(R"([{"profileName":null},{"profileName":"work"}])")},
        {QStringLiteral("work.bitrue"), QStringLiteral("k;s;Bitrue")},
        {QStringLiteral("half"), QStringLiteral("only;two")},
    });
    storage = KeyStorage(memory);
    const auto named = await(storage.readAll());
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].exchangeName, QStringLiteral("Bitrue"));
    EXPECT_EQ(await(storage.getKraken()).apiKey, QString());

    await(storage.selectProfile(LocalUserProfile()));
    EXPECT_TRUE(await(storage.readAll()).isEmpty());
    EXPECT_EQ(await(storage.getKraken()).apiKey, QString());
}

// The default profile must not trade with the keys of another profile.
TEST_F(KeyStorageTest, TheDefaultProfileSkipsPairsOfNamedProfiles)
{
    selectNamed(QStringLiteral("work"));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-w"), QStringLiteral("secret-w")));
    await(storage.selectProfile(LocalUserProfile()));
    EXPECT_TRUE(await(storage.readAll()).isEmpty());
    EXPECT_FALSE(await(storage.getKraken()).isSetup());
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-d"), QStringLiteral("secret-d")));
    EXPECT_EQ(await(storage.getKraken()).apiKey, QStringLiteral("key-d"));
    EXPECT_TRUE(entries().contains(QStringLiteral("work.kraken"))) << "deleting the default's pair keeps work's";
}

// The default profile files a pair under its own API key; anything filed otherwise belongs to a named
// profile, whether that profile is still listed, was removed, or was never known on this device.
TEST_F(KeyStorageTest, TheDefaultProfileReadsOnlyPairsFiledUnderTheirOwnKey)
{
    struct Case
    {
        const char *key;
        const char *value;
        bool defaultSees;
    } cases[] = {
        {"key-d", "key-d;secret-d;Kraken", true},
        {"work.kraken", "key-w;secret-w;Kraken", false},    // of "work", removed below
        {"old.binance", "key-o;secret-o;Binance", false},   // of a profile removed long ago
        {"stray", "key-s;secret-s;Bitrue", false},          // filed under another key
        {"password", "password;pw;Kucoin", false},          // a credential, whatever it looks like
        {"gone.email", "gone.email;x;Kucoin", false},
        {"half", "half;only", false},
    };
    SecureEntries stored;
    for (const auto &c : cases)
        stored.insert(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    memory = std::make_shared<MemorySecureStore>(stored);
    storage = KeyStorage(memory);
    selectNamed(QStringLiteral("work"));
    EXPECT_EQ(await(storage.getKraken()).apiKey, QStringLiteral("key-w"));

    await(storage.removeProfile(kWork));
    ASSERT_FALSE(await(storage.getSelectedProfile()).has_value());
    QStringList seen;
    for (const auto &pair : await(storage.readAll()))
        seen.append(pair.apiKey);
    for (const auto &c : cases)
        EXPECT_EQ(seen.contains(QString::fromLatin1(c.value).section(QLatin1Char(';'), 0, 0)), c.defaultSees) << c.key;
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(await(storage.getKraken()).apiKey, QStringLiteral("key-d"));
    EXPECT_FALSE(await(storage.getBinance()).isSetup());

    // Removing "work" took its pair along; a profile removed long ago left its entry, and replacing the
    // default's Kraken pair leaves that alone.
    EXPECT_FALSE(entries().contains(QStringLiteral("work.kraken")));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-d2"), QStringLiteral("secret-d2")));
    EXPECT_FALSE(entries().contains(QStringLiteral("key-d")));
    EXPECT_EQ(entries().value(QStringLiteral("old.binance")), QStringLiteral("key-o;secret-o;Binance"));
    EXPECT_EQ(await(storage.getKraken()).apiKey, QStringLiteral("key-d2"));
}

TEST_F(KeyStorageTest, AnApiKeyThatWouldOverwriteACredentialIsRefused)
{
    await(storage.writeUser(User(QStringLiteral("d@example.org"), QStringLiteral("pw-default"))));
    await(storage.addProfile(QStringLiteral("work")));
    for (const auto &key : {QStringLiteral("password"), QStringLiteral("profiles"), QStringLiteral("x.email"),
                            QStringLiteral("work.binance")})
        EXPECT_THROW(await(storage.saveApiKey(QStringLiteral("Binance"), key, QStringLiteral("s"))), FormatException)
            << key.toStdString();
    EXPECT_EQ(entries().value(QStringLiteral("password")), QStringLiteral("pw-default"));
    EXPECT_EQ(await(storage.readProfiles()).size(), 2);
}

// A damaged list is the store's damage, named as such (never a format error that reads like a bad
// password further up), and it is left as it was for whoever mends it.
TEST_F(KeyStorageTest, BrokenProfileListFailsTheOperationsThatNeedItAsADamagedStore)
{
    for (const char *text : {"{}", R"([{"profileName":5}])", "[1]", "not json"}) {
        memory = std::make_shared<MemorySecureStore>(SecureEntries{{QStringLiteral("profiles"), QString::fromLatin1(text)}});
        storage = KeyStorage(memory);
        EXPECT_THROW(await(storage.readProfiles()), DamagedStoreException) << text;
        EXPECT_THROW(await(storage.readAll()), DamagedStoreException) << text;
        EXPECT_THROW(await(storage.addProfile(QStringLiteral("x"))), DamagedStoreException) << text;
        try {
            await(storage.readProfiles());
        } catch (const DamagedStoreException &e) {
            EXPECT_EQ(e.entry(), QStringLiteral("profiles")) << text;
        }
        EXPECT_EQ(entries().value(QStringLiteral("profiles")), QString::fromLatin1(text));
    }
}

TEST_F(KeyStorageTest, LogLinesNameKeysButNeverValues)
{
    DebugLog::Capture capture;
    selectNamed(QStringLiteral("work"));
    await(storage.writeUser(User(QStringLiteral("w@example.org"), QStringLiteral("pw-very-secret"))));
    await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("AKEY-123456"), QStringLiteral("SECRET-abcdef")));
    await(storage.readUser(kWork));
    await(storage.readAll());
    EXPECT_TRUE(capture.contains(QStringLiteral("Writing secure storage key: work.password")));
    EXPECT_TRUE(capture.contains(QStringLiteral("Clearing secure storage key: work.email")));
    EXPECT_TRUE(capture.contains(QStringLiteral("Reading secure storage key: work.password")));
    EXPECT_TRUE(capture.contains(QStringLiteral("profile work was created. Final [LocalUserProfile{profileName: null}, "
                                                "LocalUserProfile{profileName: work}]")));
    for (const auto &secret : {QStringLiteral("pw-very-secret"), QStringLiteral("AKEY-123456"), QStringLiteral("SECRET-abcdef")})
        EXPECT_FALSE(capture.contains(secret)) << secret.toStdString();

    // Values read from the store are masked even if some other code slips them into a line.
    debugLog(QStringLiteral("oops SECRET-abcdef pw-very-secret"));
    EXPECT_EQ(capture.lines().last(), QStringLiteral("oops *** ***"));
}

TEST_F(KeyStorageTest, OverlappingWritesKeepEveryEntry)
{
    // Started together, none waiting for another: each read-modify-write of the one item must see the
    // others' results.
    auto a = storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("kkey"), QStringLiteral("ksecret"));
    auto b = storage.saveApiKey(QStringLiteral("Binance"), QStringLiteral("bkey"), QStringLiteral("bsecret"));
    auto c = storage.writeUser(User(QStringLiteral("d@example.org"), QStringLiteral("pw")));
    await(std::move(a));
    await(std::move(b));
    await(std::move(c));
    EXPECT_TRUE(entries().contains(QStringLiteral("kkey")));
    EXPECT_TRUE(entries().contains(QStringLiteral("bkey")));
    EXPECT_EQ(entries().value(QStringLiteral("password")), QStringLiteral("pw"));
}

TEST(ApiKeyPair, CsvFormAndPrintedFormWithoutTheSecret)
{
    const ApiKeyPair pair(QStringLiteral("K"), QStringLiteral("S+/="), QStringLiteral("Kraken"));
    EXPECT_EQ(pair.toCSV(), QStringLiteral("K;S+/=;Kraken"));
    EXPECT_EQ(ApiKeyPair::fromCSV(pair.toCSV()), pair);
    EXPECT_EQ(ApiKeyPair::fromCSV(QStringLiteral("a;b;c;d;e")), ApiKeyPair(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    EXPECT_THROW(ApiKeyPair::fromCSV(QStringLiteral("a;b")), FormatException);
    EXPECT_EQ(pair.toString(), QStringLiteral("(Kraken: K)"));
    QString debugText;
    QDebug(&debugText) << pair;
    EXPECT_FALSE(debugText.contains(QStringLiteral("S+/=")));
    EXPECT_FALSE(ApiKeyPair(QStringLiteral("K"), QString(), QStringLiteral("Kraken")).isSetup());
}

TEST(LocalUserProfile, JsonListAcceptsNullOrMissingNamesOnly)
{
    const auto list = LocalUserProfile::fromJsonList(Json::parse(R"([{},{"profileName":null},{"profileName":"work"}])"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0].isDefault());
    EXPECT_TRUE(list[1].isDefault());
    EXPECT_EQ(list[2].toString(), QStringLiteral("LocalUserProfile{profileName: work}"));
    EXPECT_EQ(LocalUserProfile().toString(), QStringLiteral("LocalUserProfile{profileName: null}"));
    EXPECT_THROW(LocalUserProfile::fromJsonList(Json::parse(R"([{"profileName":true}])")), FormatException);
    EXPECT_THROW(LocalUserProfile::fromJsonList(Json::parse(R"(["work"])")), FormatException);
}
