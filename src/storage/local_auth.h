#pragma once
// The desktop's local authentication behind AuthUtil::checkAuth, asked before an automatic sign-in
// ("extraSecurity") and before a buy or sell ("requirePinOnBuyAndSell"). There is no biometric or
// device-PIN service here, so it asks for the account password instead and admits only when it matches
// the signed-in user's. Installed with AuthUtil::setAuthenticator at start-up.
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
    // The entered password did not match: the gate stays shut, and the user is told why, where a cancel
    // needs no word.
    virtual void refused() {}
};

// The desktop gate: compares what the prompt answers with the signed-in user's password. The session
// is not bound to what the secure store holds: a session opened by the unverified road stores nothing,
// and without a keyring nothing can be stored. Before anyone signed in (the automatic sign-in asks
// first) the selected profile's stored password is the reference. Without any password there is
// nothing to check against, so it refuses without asking.
class PasswordAuthenticator : public LocalAuthenticator
{
public:
    PasswordAuthenticator(KeyStorage storage, std::shared_ptr<PasswordPrompt> prompt);

    // The account the gate guards: set when a sign-in or registration opens its session, cleared when
    // the application goes back to the sign-in screen. One per process, as the gate is.
    static void setSignedInUser(std::optional<User> user);
    static std::optional<User> signedInUser();

    QCoro::Task<bool> authenticate(const AppLocalizations *texts) override;

    // Equal texts, compared in constant time over their SHA-256 digests so that neither the length nor
    // the first differing character shows in the timing.
    static bool passwordsMatch(const QString &entered, const QString &stored);

private:
    KeyStorage storage_;
    std::shared_ptr<PasswordPrompt> prompt_;
};
