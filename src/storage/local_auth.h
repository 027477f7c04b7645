#pragma once
// The desktop's local authentication behind AuthUtil::checkAuth, asked before an automatic sign-in
// ("extraSecurity") and before a buy or sell ("requirePinOnBuyAndSell"). There is no biometric or
// device-PIN service here, so it asks for the selected profile's account password instead and admits
// only when it matches the stored one. Installed with AuthUtil::setAuthenticator at start-up.
#include "core/auth_util.h"
#include "storage/key_storage.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// Asks the user for the password; nothing when the user cancelled.
class PasswordPrompt
{
public:
    virtual ~PasswordPrompt() = default;
    virtual QCoro::Task<std::optional<QString>> askPassword() = 0;
};

// The desktop gate: compares what the prompt answers with the selected profile's stored password.
// Without a stored password there is nothing to check against, so it refuses without asking.
class PasswordAuthenticator : public LocalAuthenticator
{
public:
    PasswordAuthenticator(KeyStorage storage, std::shared_ptr<PasswordPrompt> prompt);

    QCoro::Task<bool> authenticate(const AppLocalizations *texts) override;

    // Equal texts, compared in constant time over their SHA-256 digests so that neither the length nor
    // the first differing character shows in the timing.
    static bool passwordsMatch(const QString &entered, const QString &stored);

private:
    KeyStorage storage_;
    std::shared_ptr<PasswordPrompt> prompt_;
};
