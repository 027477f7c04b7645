#include "ui/shell/profile/session_restart.h"

#include "ui/account/login.h"
#include "ui/nav/navigator.h"

namespace SessionRestart {

void toSignIn(const ScreenServices &services)
{
    if (Navigator *navigator = services.navigator.data())
        navigator->reset(new Login(services));
}

} // namespace SessionRestart
