#pragma once
// The gate before the automatic sign-in (when "extraSecurity" is on) and before buys and sells (when
// "requirePinOnBuyAndSell" is on). On the desktop it admits at once; a platform that offers local
// authentication (biometrics, device PIN) installs an authenticator of its own.
#include <QCoro/QCoroTask>

#include <memory>

class AppLocalizations;

// Asks the person at the device to prove who they are. Answers false on a refusal.
class LocalAuthenticator
{
public:
    virtual ~LocalAuthenticator() = default;
    virtual QCoro::Task<bool> authenticate(const AppLocalizations *texts) = 0;
};

class AuthUtil
{
public:
    // May the user go on? Asks the installed authenticator; the desktop default answers true at once
    // without asking anything. texts may be null; the desktop default does not read them.
    static QCoro::Task<bool> checkAuth(const AppLocalizations *texts = nullptr);

    // Replaces the authenticator as a whole (a platform layer, or a fake in tests); null restores the
    // desktop default.
    static void setAuthenticator(std::shared_ptr<LocalAuthenticator> authenticator);
    static void resetAuthenticator();
    static std::shared_ptr<LocalAuthenticator> authenticator();
};
