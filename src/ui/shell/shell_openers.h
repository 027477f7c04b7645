#pragma once
// Plugs the screens that other views open by name into the window's navigator.
#include "ui/shell/screen_services.h"

namespace ShellOpeners {

// Installs SetupNotCompletedCard's opener: pushes API-key management on the services' navigator; its
// result is not used.
void install(ScreenServices services);

} // namespace ShellOpeners
