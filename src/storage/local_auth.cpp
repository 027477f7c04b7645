#include "storage/local_auth.h"

#include "core/debug_log.h"

#include <QCryptographicHash>

#include <openssl/crypto.h>

namespace {

// Takes copies, so the check may outlive the authenticator that started it.
QCoro::Task<bool> checkPassword(KeyStorage storage, std::shared_ptr<PasswordPrompt> prompt)
{
    const auto profile = co_await storage.getSelectedProfile();
    const User user = co_await storage.readUser(profile);
    if (user.password.isEmpty()) {
        debugLog(QStringLiteral("No stored password to authenticate against"));
        co_return false;
    }
    const std::optional<QString> entered = co_await prompt->askPassword();
    if (!entered) {
        debugLog(QStringLiteral("User cancelled the authentication"));
        co_return false;
    }
    const bool ok = PasswordAuthenticator::passwordsMatch(*entered, user.password);
    if (!ok)
        debugLog(QStringLiteral("Entered password does not match"));
    co_return ok;
}

} // namespace

PasswordAuthenticator::PasswordAuthenticator(KeyStorage storage, std::shared_ptr<PasswordPrompt> prompt)
    : storage_(std::move(storage)), prompt_(std::move(prompt))
{
}

QCoro::Task<bool> PasswordAuthenticator::authenticate(const AppLocalizations *)
{
    return checkPassword(storage_, prompt_);
}

bool PasswordAuthenticator::passwordsMatch(const QString &entered, const QString &stored)
{
    const QByteArray a = QCryptographicHash::hash(entered.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256);
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
