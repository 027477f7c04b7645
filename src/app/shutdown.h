#pragma once
// What is left to do once the event loop has ended, in an order that loses nothing: the window closes
// first (its pages save what they still hold, such as notes typed within their pause), the saves on
// their way get a short grace to arrive, a money action still running gets until its deadline, and only
// then do the network managers go. They belong to the application object and must end while it is
// still whole.
#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace Shutdown {

inline constexpr std::chrono::milliseconds kGrace{3000};
// How often a wait looks again whether what it waits for has ended.
inline constexpr std::chrono::milliseconds kWaitStep{50};

// closeWindow destroys the window; deleteManagers defaults to deleting the application's network
// managers. Runs the application's events while notes saves are pending, at most for `grace`, and
// while money actions run, at most until the latest of their deadlines.
void finish(std::function<void()> closeWindow, std::chrono::milliseconds grace = kGrace,
            std::function<void()> deleteManagers = {});

// Runs the application's events, sleeping between them, until done() holds or `limit` has passed;
// done() is asked again every `step`. Answers whether done() held. The loop sleeps in the event
// dispatcher between events and steps: it never spins.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit,
               std::chrono::milliseconds step = kWaitStep);

// Deletes the network managers that are children of the application object.
void deleteNetworkManagers();

} // namespace Shutdown
