#include "ui/profile/session_restart.h"

#include "storage/local_auth.h"
#include "ui/kit/screen_openers.h"
#include "ui/nav/navigator.h"

namespace SessionRestart {

void toSignIn(const ScreenServices &services)
{
    // Nobody is signed in on the sign-in screen: the gate must not keep checking the old session.
    PasswordAuthenticator::setSignedInUser(std::nullopt);
    if (Navigator *navigator = services.navigator.data())
        navigator->reset(services.opens().makeSignIn(services));
}

} // namespace SessionRestart
