#pragma once
// Typed access to the secure store: the local profiles and which one is selected, each profile's
// account credentials, and the exchange key pairs.
//
// Entries of the flat map:
//   "profiles"            JSON array of {"profileName": text or null}; absent reads as one default profile
//   "selectedProfile"     the selected profile's name; absent means the default profile
//   "email", "password"   the default profile's credentials; "<name>.email", "<name>.password" a named one's
//   "<name>.<exchange>"   a named profile's key pair ("work.kraken"), as "key;secret;Exchange"
//   "<api key>"           a key pair of the default profile, as "key;secret;Exchange"; the default profile
//                         reads only entries whose key is their own API key, so the pairs of named profiles,
//                         listed or removed, never become its pairs
//
// Every operation is a coroutine that keeps the store alive by itself, so a KeyStorage may be
// destroyed while its tasks still run. Log lines name keys and profiles, never a value.
#include "model/user.h"
#include "storage/api_key_pair.h"
#include "storage/local_user_profile.h"
#include "storage/secure_store.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class KeyStorage
{
public:
    // On the process-wide store (the system keyring unless start-up replaced it).
    KeyStorage();
    explicit KeyStorage(std::shared_ptr<SecureStore> store);

    using Profile = std::optional<LocalUserProfile>; // nothing: the default profile

    QCoro::Task<QList<LocalUserProfile>> readProfiles() const;
    QCoro::Task<Profile> getSelectedProfile() const;
    QCoro::Task<void> selectProfile(LocalUserProfile profile) const;
    QCoro::Task<void> addProfile(QString name) const;
    QCoro::Task<void> removeProfile(LocalUserProfile profile) const;

    // The profile's credentials; a missing value reads as "".
    QCoro::Task<User> readUser(Profile profile) const;
    // Stores the credentials for the selected profile, replacing what it had.
    QCoro::Task<void> writeUser(User user) const;
    QCoro::Task<void> clearUser(Profile profile) const;

    // The selected profile's key pairs in the store's order.
    QCoro::Task<QList<ApiKeyPair>> readAll() const;
    QCoro::Task<ApiKeyPair> getKraken() const;
    QCoro::Task<ApiKeyPair> getBinance() const;
    QCoro::Task<ApiKeyPair> getBingx() const;
    QCoro::Task<ApiKeyPair> getBitrue() const;
    QCoro::Task<ApiKeyPair> getCoinbase() const;
    QCoro::Task<ApiKeyPair> getKucoin() const;
    // The first pair whose exchange matches without regard to case, or an empty pair named exchangeName.
    QCoro::Task<ApiKeyPair> getExchange(QString exchangeName) const;

    // Replaces the selected profile's pair for that exchange.
    QCoro::Task<void> saveApiKey(QString exchangeName, QString apiKey, QString apiSecret) const;
    QCoro::Task<void> deleteApiKey(QString exchangeName, Profile profile) const;

    const std::shared_ptr<SecureStore> &store() const { return store_; }

    // The two keys under which a profile keeps its credentials.
    static QString emailKey(const Profile &profile);
    static QString passwordKey(const Profile &profile);

private:
    std::shared_ptr<SecureStore> store_;
};
