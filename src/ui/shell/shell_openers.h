#pragma once
// Plugs the screens that other views open by name into the window's navigator. API-key management is
// a stub page until its screen is built.
class Navigator;

namespace ShellOpeners {

// Installs SetupNotCompletedCard's opener: pushes API-key management on navigator; its result is not
// used.
void install(Navigator *navigator);

} // namespace ShellOpeners
