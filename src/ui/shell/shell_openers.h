#pragma once
// Plugs the screens that other views open by name into the window's navigator.
#include "ui/kit/screen_openers.h"
#include "ui/kit/screen_services.h"

#include <memory>

namespace ShellOpeners {

// The application's screen openers: each builds the named screen and pushes it on the caller's
// navigator (the main window for makeMainWindow). ScreenServices::openers holds them.
std::shared_ptr<const ScreenOpeners> make();

// Installs SetupNotCompletedCard's opener: pushes API-key management on the services' navigator; its
// result is not used.
void install(ScreenServices services);

} // namespace ShellOpeners
