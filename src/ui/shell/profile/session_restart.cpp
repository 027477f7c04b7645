#include "ui/shell/profile/session_restart.h"

#include "storage/local_auth.h"
#include "ui/account/login.h"
#include "ui/nav/navigator.h"

namespace SessionRestart {

void toSignIn(const ScreenServices &services)
{
    // Nobody is signed in on the sign-in screen: the gate must not keep checking the old session.
    PasswordAuthenticator::setSignedInUser(std::nullopt);
    if (Navigator *navigator = services.navigator.data())
        navigator->reset(new Login(services));
}

} // namespace SessionRestart
