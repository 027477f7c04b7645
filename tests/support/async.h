#pragma once
// Test helpers for coroutines: run a task to its end on the event loop (blocking is fine in tests).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace TestAsync {

namespace detail {
// QCoro::waitFor never leaves its event loop when the task throws, so the exception is caught inside
// the awaited coroutine and rethrown outside.
template<typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr *error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> catchingVoid(QCoro::Task<void> task, std::exception_ptr *error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
} // namespace detail

// Awaits a task from test code, running the event loop meanwhile; rethrows the task's exception.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::catching<T>(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::catchingVoid(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
}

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
