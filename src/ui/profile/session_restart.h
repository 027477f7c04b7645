#pragma once
// Ends the signed-in session: the whole navigation stack (main window, its timers and connectors,
// every pushed page) is replaced by a new sign-in screen, which reads the selected profile afresh.
#include "ui/kit/screen_services.h"

namespace SessionRestart {

void toSignIn(const ScreenServices &services);

} // namespace SessionRestart
