#pragma once
// Test helpers for coroutines: run a task to its end on the event loop (blocking is fine in tests).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <functional>

namespace TestAsync {

// Awaits a task from test code, running the event loop meanwhile; rethrows the task's exception.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<void> &&task) { QCoro::waitFor(std::move(task)); }

// Spins the event loop until pred() holds or maxMs of wall time passed; answers pred(). For waiting
// on loopback traffic only, never as a stand-in for a timer that the test could drive itself.
inline bool spinUntil(const std::function<bool()> &pred, int maxMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > maxMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace TestAsync
