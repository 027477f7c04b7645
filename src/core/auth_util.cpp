/*
 * Keeps one process-wide authenticator behind a mutex and passes each check on to it. A default is
 * created on the first request that finds none, so a reset only has to store null. The mutex
 * covers just the pointer; the authentication itself is awaited after the lock is released.
 */
#include "core/auth_util.h"

#include <QMutex>

namespace {

class AdmitAtOnce : public LocalAuthenticator
{
public:
    QCoro::Task<bool> authenticate(const AppLocalizations *) override { co_return true; }
};

struct Installed
{
    QMutex mutex;
    std::shared_ptr<LocalAuthenticator> authenticator;
};

Installed &installed()
{
    static Installed i;
    return i;
}

} // namespace

std::shared_ptr<LocalAuthenticator> AuthUtil::authenticator()
{
    auto &i = installed();
    QMutexLocker lock(&i.mutex);
    // Tested and filled under one lock, so simultaneous first callers share a single default.
    if (!i.authenticator)
        i.authenticator = std::make_shared<AdmitAtOnce>();
    return i.authenticator;
}

void AuthUtil::setAuthenticator(std::shared_ptr<LocalAuthenticator> authenticator)
{
    auto &i = installed();
    QMutexLocker lock(&i.mutex);
    i.authenticator = std::move(authenticator);
}

void AuthUtil::resetAuthenticator() { setAuthenticator(nullptr); }

QCoro::Task<bool> AuthUtil::checkAuth(const AppLocalizations *texts)
{
    // Keep the authenticator alive for as long as it is being asked, even if another is installed meanwhile.
    const std::shared_ptr<LocalAuthenticator> auth = authenticator();
    co_return co_await auth->authenticate(texts);
}
