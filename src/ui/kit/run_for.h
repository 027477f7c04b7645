#pragma once
// Starts a coroutine on behalf of a view and delivers its outcome only while the view still lives.
//
// Every task a screen starts goes through runFor: the task runs detached, its exception is caught
// (never lost), and onResult / onError are called only if `context` has not been destroyed meanwhile.
// Closing a screen while its request runs therefore calls neither callback. Without an onError, the
// error goes to the debug log instead.
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>

namespace detail {

// The error handler of runFor without one: a debug line. It touches no view, so it runs even after the
// view is gone; an error nobody asked for must still leave a trace.
struct LogError
{
    static constexpr bool runsWithoutContext = true;
    void operator()(const std::exception &e) const;
};

// An error callback given by the caller belongs to the view and runs only while the view lives.
template<typename F>
struct ViewCallback
{
    static constexpr bool runsWithoutContext = false;
    F f;
    void operator()(const std::exception &e) { f(e); }
};

template<typename T, typename OnResult, typename OnError>
QCoro::Task<void> runForImpl(QPointer<QObject> context, QCoro::Task<T> task, OnResult onResult, OnError onError)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (context)
                onResult();
        } else {
            T value = co_await std::move(task);
            if (context)
                onResult(std::move(value));
        }
    } catch (const std::exception &e) {
        if (context || OnError::runsWithoutContext)
            onError(e);
    } catch (...) {
        if (context || OnError::runsWithoutContext) {
            const std::runtime_error unknown("unknown error");
            onError(unknown);
        }
    }
}

} // namespace detail

// onResult takes the task's value (nothing for Task<void>); onError takes the std::exception.
template<typename T, typename OnResult, typename OnError>
void runFor(QObject *context, QCoro::Task<T> &&task, OnResult onResult, OnError onError)
{
    // The returned task is detached: it owns its frame and destroys it when it finishes.
    detail::runForImpl<T>(QPointer<QObject>(context), std::move(task), std::move(onResult),
                          detail::ViewCallback<OnError>{std::move(onError)});
}

// Variant without an error callback: the error is written to the debug log (which masks registered
// secrets), also when the view is already gone.
template<typename T, typename OnResult>
void runFor(QObject *context, QCoro::Task<T> &&task, OnResult onResult)
{
    detail::runForImpl<T>(QPointer<QObject>(context), std::move(task), std::move(onResult), detail::LogError{});
}
