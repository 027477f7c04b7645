#pragma once
// What is left to do once the event loop has ended, in an order that loses nothing: the window closes
// first (its pages save what they still hold, such as notes typed within their pause), the saves on
// their way get a short grace to arrive, and only then do the network managers go. They belong to the
// application object and must end while it is still whole.
#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace Shutdown {

inline constexpr std::chrono::milliseconds kGrace{3000};

// closeWindow destroys the window; deleteManagers defaults to deleting the application's network
// managers. Runs the application's events while saves are pending, at most for `grace`.
void finish(std::function<void()> closeWindow, std::chrono::milliseconds grace = kGrace,
            std::function<void()> deleteManagers = {});

// Deletes the network managers that are children of the application object.
void deleteNetworkManagers();

} // namespace Shutdown
