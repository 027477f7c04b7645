#include "storage/key_storage.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "core/json.h"

// The changes handed to SecureStore::modify are named locals on purpose: GCC 12 destroys a lambda written
// inside a co_await expression twice, and its captured texts with it.
namespace {

using Store = std::shared_ptr<SecureStore>;
using Profile = KeyStorage::Profile;

const QString kProfiles = QStringLiteral("profiles");
const QString kSelectedProfile = QStringLiteral("selectedProfile");
const QString kEmail = QStringLiteral("email");
const QString kPassword = QStringLiteral("password");

bool isNamed(const Profile &profile) { return profile && profile->profileName; }

// Keys that hold credentials or profile data. Their values are never key pairs, even when they happen to
// contain ";": a password like "a;b;c" must not turn up as an API key. Credentials of profiles removed by
// older versions may still be in the store, so the ".email"/".password" ending counts whatever the
// profile list says.
bool isReservedKey(const QString &key)
{
    return key == kEmail || key == kPassword || key == kProfiles || key == kSelectedProfile
        || key.endsWith(QStringLiteral(".email")) || key.endsWith(QStringLiteral(".password"));
}

bool belongsToNamedProfile(const QString &key, const QList<LocalUserProfile> &profiles)
{
    for (const auto &p : profiles)
        if (p.profileName && key.startsWith(*p.profileName + QLatin1Char('.')))
            return true;
    return false;
}

void registerPairSecrets(const ApiKeyPair &pair)
{
    DebugLog::registerSecret(pair.apiKey);
    DebugLog::registerSecret(pair.apiSecret);
}

QCoro::Task<std::optional<QString>> readKey(Store store, QString key)
{
    const SecureEntries entries = co_await store->readAll();
    const auto it = entries.constFind(key);
    co_return it == entries.cend() ? std::nullopt : std::optional<QString>(*it);
}

QList<LocalUserProfile> profilesFrom(const SecureEntries &entries)
{
    const QString text = entries.value(kProfiles, QStringLiteral("[{}]"));
    debugLog(QStringLiteral("ProfileString: ") + text);
    // A list that does not read is the store's damage, not a bad password: it is reported as such, and
    // left as it is so that it can still be mended by hand.
    try {
        const Json json = JsonText::parse(text);
        if (!json.is_array())
            throw FormatException(QStringLiteral("not a JSON array"));
        return LocalUserProfile::fromJsonList(json);
    } catch (const FormatException &e) {
        throw DamagedStoreException(QStringLiteral("The secure store's entry \"") + kProfiles
                                        + QStringLiteral("\" (the list of profiles) is damaged: ") + e.message(),
                                    kProfiles);
    }
}

QCoro::Task<QList<LocalUserProfile>> readProfilesIn(Store store)
{
    const SecureEntries entries = co_await store->readAll();
    co_return profilesFrom(entries);
}

Profile selectedAmong(const std::optional<QString> &selected, const QList<LocalUserProfile> &profiles)
{
    if (!selected)
        return std::nullopt;
    for (const auto &p : profiles)
        if (p.profileName && *p.profileName == *selected)
            return p;
    return std::nullopt;
}

QCoro::Task<Profile> selectedProfileIn(Store store)
{
    const auto selected = co_await readKey(store, kSelectedProfile);
    if (!selected)
        co_return std::nullopt;
    const auto profiles = co_await readProfilesIn(store);
    co_return selectedAmong(selected, profiles);
}

QCoro::Task<void> writeProfiles(Store store, QList<LocalUserProfile> profiles)
{
    const QString text = JsonText::dumpString(LocalUserProfile::toJsonList(profiles));
    const auto change = [text](SecureEntries &e) { e.insert(kProfiles, text); };
    co_await store->modify(change);
}

struct ListedPair
{
    QString entryKey;
    ApiKeyPair pair;
};

// Whether an entry belongs to the named profile: its credentials, or one of its key pairs
// ("<name>.<exchange>"). A pair of the default profile is filed under its own API key, which may look
// the same, and a profile "<name>.x" files under "<name>.x.<...>": neither is the profile's.
bool isEntryOfProfile(const QString &key, const QString &value, const QString &name)
{
    if (key == name + QStringLiteral(".email") || key == name + QStringLiteral(".password"))
        return true;
    const QString prefix = name + QLatin1Char('.');
    if (!key.startsWith(prefix) || key.mid(prefix.size()).contains(QLatin1Char('.')))
        return false;
    try {
        return ApiKeyPair::fromCSV(value).apiKey != key;
    } catch (const FormatException &) {
        return false;
    }
}

enum class Whose { Selected, Default };

// A profile's pairs together with the keys they are stored under: the selected profile's, or the default
// profile's whatever is selected.
QCoro::Task<QList<ListedPair>> listPairs(Store store, Whose whose = Whose::Selected)
{
    // One snapshot for the profile list, the selection and the pairs.
    const SecureEntries entries = co_await store->readAll();
    const auto profiles = profilesFrom(entries);
    const Profile profile = whose == Whose::Default
        ? std::nullopt
        : selectedAmong(entries.contains(kSelectedProfile) ? std::optional<QString>(entries.value(kSelectedProfile))
                                                           : std::nullopt,
                        profiles);
    QList<ListedPair> out;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString &key = it.key();
        const QString &value = it.value();
        if (isReservedKey(key) || !value.contains(QLatin1Char(';')))
            continue;
        // "<name>.x.kraken" is a pair of the profile "<name>.x", not of "<name>".
        if (isNamed(profile)
            && (!isEntryOfProfile(key, value, *profile->profileName) || key == KeyStorage::emailKey(profile)
                || key == KeyStorage::passwordKey(profile)))
            continue;
        try {
            ApiKeyPair pair = ApiKeyPair::fromCSV(value);
            // The default profile files a pair under its API key and nothing else does. Any other entry is
            // a named profile's, and stays one after that profile left the list: the default profile must
            // never trade with it.
            if (!isNamed(profile) && pair.apiKey != key)
                continue;
            registerPairSecrets(pair);
            out.append({key, std::move(pair)});
        } catch (const FormatException &) {
            // Fewer than three parts: not a key pair.
        }
    }
    co_return out;
}

QCoro::Task<ApiKeyPair> findPair(Store store, QString sought, QString fallbackName)
{
    const auto pairs = co_await listPairs(store);
    for (const auto &p : pairs)
        if (p.pair.exchangeName.toLower() == sought.toLower())
            co_return p.pair;
    co_return ApiKeyPair(QString(), QString(), fallbackName);
}

QCoro::Task<void> deletePairs(Store store, QString exchangeName, Profile profile)
{
    if (isNamed(profile)) {
        const QString key = *profile->profileName + QLatin1Char('.') + exchangeName.toLower();
        const auto change = [key](SecureEntries &e) { e.remove(key); };
        co_await store->modify(change);
        co_return;
    }
    // The default profile's own pairs, by the keys they are filed under, so that a named profile's
    // pair is never taken for one of them.
    QStringList keys;
    const auto pairs = co_await listPairs(store, Whose::Default);
    for (const auto &p : pairs)
        if (p.pair.exchangeName.compare(exchangeName, Qt::CaseInsensitive) == 0)
            keys.append(p.entryKey);
    if (keys.isEmpty())
        co_return;
    const auto change = [keys](SecureEntries &e) {
        for (const auto &k : keys)
            e.remove(k);
    };
    co_await store->modify(change);
}

QCoro::Task<void> clearUserIn(Store store, Profile profile)
{
    const QString emailKey = KeyStorage::emailKey(profile);
    const QString passwordKey = KeyStorage::passwordKey(profile);
    debugLog(QStringLiteral("Clearing secure storage key: ") + emailKey);
    debugLog(QStringLiteral("Clearing secure storage key: ") + passwordKey);
    const auto change = [emailKey, passwordKey](SecureEntries &e) {
        e.remove(emailKey);
        e.remove(passwordKey);
    };
    co_await store->modify(change);
}

QCoro::Task<User> readUserIn(Store store, Profile profile)
{
    const QString emailKey = KeyStorage::emailKey(profile);
    const QString passwordKey = KeyStorage::passwordKey(profile);
    debugLog(QStringLiteral("Reading secure storage key: ") + emailKey);
    debugLog(QStringLiteral("Reading secure storage key: ") + passwordKey);
    const SecureEntries entries = co_await store->readAll();
    User user(entries.value(emailKey), entries.value(passwordKey));
    DebugLog::registerSecret(user.password);
    co_return user;
}

QCoro::Task<void> writeUserIn(Store store, User user)
{
    const Profile profile = co_await selectedProfileIn(store);
    co_await clearUserIn(store, profile);
    const QString emailKey = KeyStorage::emailKey(profile);
    const QString passwordKey = KeyStorage::passwordKey(profile);
    debugLog(QStringLiteral("Writing secure storage key: ") + emailKey);
    debugLog(QStringLiteral("Writing secure storage key: ") + passwordKey);
    DebugLog::registerSecret(user.password);
    const auto change = [emailKey, passwordKey, user](SecureEntries &e) {
        e.insert(emailKey, user.email);
        e.insert(passwordKey, user.password);
    };
    co_await store->modify(change);
}

QCoro::Task<void> selectProfileIn(Store store, LocalUserProfile profile)
{
    const auto name = profile.profileName;
    const auto change = [name](SecureEntries &e) {
        if (name)
            e.insert(kSelectedProfile, *name);
        else
            e.remove(kSelectedProfile);
    };
    co_await store->modify(change);
}

QCoro::Task<void> addProfileIn(Store store, QString name)
{
    auto profiles = co_await readProfilesIn(store);
    profiles.append(LocalUserProfile(name));
    debugLog(QStringLiteral("profile ") + name + QStringLiteral(" was created. Final ")
             + LocalUserProfile::listToString(profiles));
    co_await writeProfiles(store, profiles);
}

QCoro::Task<void> removeProfileIn(Store store, LocalUserProfile profile)
{
    if (!profile.profileName)
        co_return;
    const QString name = *profile.profileName;
    // One change: the profile leaves the list together with its credentials and key pairs, so a later
    // profile of the same name starts empty.
    const auto change = [name](SecureEntries &e) {
        QList<LocalUserProfile> profiles = profilesFrom(e);
        profiles.removeIf([&](const LocalUserProfile &p) { return p.profileName == name; });
        QStringList removed;
        for (auto it = e.begin(); it != e.end();) {
            if (isEntryOfProfile(it.key(), it.value(), name)) {
                removed.append(it.key());
                it = e.erase(it);
            } else {
                ++it;
            }
        }
        e.insert(kProfiles, JsonText::dumpString(LocalUserProfile::toJsonList(profiles)));
        // A later profile of the same name is not selected by what is left of this one.
        if (e.value(kSelectedProfile) == name)
            e.remove(kSelectedProfile);
        debugLog(QStringLiteral("profile ") + LocalUserProfile(name).toString() + QStringLiteral(" was deleted. Final ")
                 + LocalUserProfile::listToString(profiles));
        for (const QString &key : removed)
            debugLog(QStringLiteral("Deleting secure storage key: ") + key);
    };
    co_await store->modify(change);
}

QCoro::Task<void> saveApiKeyIn(Store store, QString exchangeName, QString apiKey, QString apiSecret)
{
    const Profile profile = co_await selectedProfileIn(store);
    QString key;
    if (isNamed(profile)) {
        key = *profile->profileName + QLatin1Char('.') + exchangeName.toLower();
    } else {
        // The default profile files a pair under the API key itself. A key that collides with a
        // credential, the profile data or another profile's entries would overwrite them or never be
        // read back, so it is refused instead of being lost silently.
        const auto profiles = co_await readProfilesIn(store);
        if (isReservedKey(apiKey) || belongsToNamedProfile(apiKey, profiles))
            throw FormatException(QStringLiteral("This API key cannot be stored for the default profile"));
        key = apiKey;
    }
    co_await deletePairs(store, exchangeName, profile);
    const ApiKeyPair pair(apiKey, apiSecret, exchangeName);
    registerPairSecrets(pair);
    const QString csv = pair.toCSV();
    const auto change = [key, csv](SecureEntries &e) { e.insert(key, csv); };
    co_await store->modify(change);
}

} // namespace

KeyStorage::KeyStorage() : store_(SecureStore::defaultStore()) {}

KeyStorage::KeyStorage(std::shared_ptr<SecureStore> store) : store_(std::move(store)) {}

QString KeyStorage::emailKey(const Profile &profile)
{
    return isNamed(profile) ? *profile->profileName + QStringLiteral(".email") : kEmail;
}

QString KeyStorage::passwordKey(const Profile &profile)
{
    return isNamed(profile) ? *profile->profileName + QStringLiteral(".password") : kPassword;
}

QCoro::Task<QList<LocalUserProfile>> KeyStorage::readProfiles() const { return readProfilesIn(store_); }

QCoro::Task<Profile> KeyStorage::getSelectedProfile() const { return selectedProfileIn(store_); }

QCoro::Task<void> KeyStorage::selectProfile(LocalUserProfile profile) const
{
    return selectProfileIn(store_, std::move(profile));
}

QCoro::Task<void> KeyStorage::addProfile(QString name) const { return addProfileIn(store_, std::move(name)); }

// Removes a named profile with its credentials and key pairs (the default profile stays).
QCoro::Task<void> KeyStorage::removeProfile(LocalUserProfile profile) const
{
    return removeProfileIn(store_, std::move(profile));
}

QCoro::Task<User> KeyStorage::readUser(Profile profile) const
{
    return readUserIn(store_, std::move(profile));
}

QCoro::Task<void> KeyStorage::writeUser(User user) const { return writeUserIn(store_, std::move(user)); }

QCoro::Task<void> KeyStorage::clearUser(Profile profile) const { return clearUserIn(store_, std::move(profile)); }

QCoro::Task<QList<ApiKeyPair>> KeyStorage::readAll() const
{
    return [](Store store) -> QCoro::Task<QList<ApiKeyPair>> {
        QList<ApiKeyPair> out;
        const auto pairs = co_await listPairs(store);
        for (const auto &p : pairs)
            out.append(p.pair);
        co_return out;
    }(store_);
}

QCoro::Task<ApiKeyPair> KeyStorage::getKraken() const
{
    return findPair(store_, QStringLiteral("kraken"), QStringLiteral("Kraken"));
}
QCoro::Task<ApiKeyPair> KeyStorage::getBinance() const
{
    return findPair(store_, QStringLiteral("binance"), QStringLiteral("Binance"));
}
QCoro::Task<ApiKeyPair> KeyStorage::getBingx() const
{
    return findPair(store_, QStringLiteral("bingx"), QStringLiteral("BingX"));
}
QCoro::Task<ApiKeyPair> KeyStorage::getBitrue() const
{
    return findPair(store_, QStringLiteral("bitrue"), QStringLiteral("Bitrue"));
}
QCoro::Task<ApiKeyPair> KeyStorage::getCoinbase() const
{
    return findPair(store_, QStringLiteral("coinbase"), QStringLiteral("Coinbase"));
}
QCoro::Task<ApiKeyPair> KeyStorage::getKucoin() const
{
    return findPair(store_, QStringLiteral("kucoin"), QStringLiteral("Kucoin"));
}
QCoro::Task<ApiKeyPair> KeyStorage::getExchange(QString exchangeName) const
{
    return findPair(store_, exchangeName, exchangeName);
}

QCoro::Task<void> KeyStorage::saveApiKey(QString exchangeName, QString apiKey, QString apiSecret) const
{
    return saveApiKeyIn(store_, std::move(exchangeName), std::move(apiKey), std::move(apiSecret));
}

QCoro::Task<void> KeyStorage::deleteApiKey(QString exchangeName, Profile profile) const
{
    return deletePairs(store_, std::move(exchangeName), std::move(profile));
}
