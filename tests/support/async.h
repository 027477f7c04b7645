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

// QCoro::waitFor (0.8) never leaves its loop when the task throws; this one stores the exception.
template<typename T>
QCoro::Task<void> runToEnd(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done,
                           QEventLoop &loop)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> runToEnd(QCoro::Task<void> task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Awaits a task from test code, running the event loop meanwhile; rethrows the task's exception.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runToEnd<T>(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> &&task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runToEnd(std::move(task), error, done, loop);
    if (!done)
        loop.exec();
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
