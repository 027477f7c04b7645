#pragma once
// The local-authentication gate asked before an automatic sign-in ("extraSecurity") and before a buy or
// sell ("requirePinOnBuyAndSell"). On the desktop there is no biometric or device-PIN service, so the
// gate asks for the selected profile's account password instead and admits only when it matches the
// stored one.
#include "storage/key_storage.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class LocalAuthenticator
{
public:
    virtual ~LocalAuthenticator() = default;
    // true: the user may go on; false: refused (also when the user cancelled).
    virtual QCoro::Task<bool> authenticate() = 0;
};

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

    QCoro::Task<bool> authenticate() override;

    // Equal texts, compared in constant time over their SHA-256 digests so that neither the length nor
    // the first differing character shows in the timing.
    static bool passwordsMatch(const QString &entered, const QString &stored);

private:
    KeyStorage storage_;
    std::shared_ptr<PasswordPrompt> prompt_;
};
