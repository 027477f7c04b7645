/*
 * Checks a typed password against a reference held in memory or read from the secure store.
 * checkPassword fetches the reference first, prompts only when there is one, and yields true only
 * on a match. The signed-in user is shared by all authenticators in the process, so setting it
 * changes what each of them compares with.
 */
#include "storage/local_auth.h"

#include "core/debug_log.h"

#include <QCryptographicHash>

#include <openssl/crypto.h>

namespace {

std::optional<User> &sessionUser()
{
    static std::optional<User> user;
    return user;
}

// The password to check against: the signed-in user's, else the selected profile's stored one. A store
// that cannot be read has none.
QCoro::Task<QString> referencePassword(KeyStorage storage)
{
    // A signed-in user with an empty password does not count; the stored one is used then.
    if (const std::optional<User> user = sessionUser(); user && !user->password.isEmpty())
        co_return user->password;
    try {
        const auto profile = co_await storage.getSelectedProfile();
        const User stored = co_await storage.readUser(profile);
        co_return stored.password;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Stored password not read: ") + QString::fromUtf8(e.what()));
        co_return QString();
    }
}

// Takes copies, so the check may outlive the authenticator that started it.
QCoro::Task<bool> checkPassword(KeyStorage storage, std::shared_ptr<PasswordPrompt> prompt)
{
    QCoro::Task<QString> reading = referencePassword(storage);
    const QString reference = co_await std::move(reading);
    // Must come before the comparison: passwordsMatch is true for two empty texts, so an empty
    // reference would accept an empty entry.
    if (reference.isEmpty()) {
        debugLog(QStringLiteral("No password to authenticate against"));
        co_return false;
    }
    const std::optional<QString> entered = co_await prompt->askPassword();
    // Only nullopt means cancelled; an empty text is compared like any other and ends in
    // refused().
    if (!entered) {
        debugLog(QStringLiteral("User cancelled the authentication"));
        co_return false;
    }
    const bool ok = PasswordAuthenticator::passwordsMatch(*entered, reference);
    if (!ok) {
        debugLog(QStringLiteral("Entered password does not match"));
        prompt->refused();
    }
    co_return ok;
}

} // namespace

PasswordAuthenticator::PasswordAuthenticator(KeyStorage storage, std::shared_ptr<PasswordPrompt> prompt)
    : storage_(std::move(storage)), prompt_(std::move(prompt))
{
}

void PasswordAuthenticator::setSignedInUser(std::optional<User> user)
{
    sessionUser() = std::move(user);
}

std::optional<User> PasswordAuthenticator::signedInUser()
{
    return sessionUser();
}

QCoro::Task<bool> PasswordAuthenticator::authenticate(const AppLocalizations *)
{
    return checkPassword(storage_, prompt_);
}

bool PasswordAuthenticator::passwordsMatch(const QString &entered, const QString &stored)
{
    // Both digests are 32 bytes whatever was typed, so "abc" and "abcdef" compare over the same
    // length, and CRYPTO_memcmp does not stop early at the first differing byte.
    const QByteArray a = QCryptographicHash::hash(entered.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256);
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
