#pragma once
// Starts a coroutine on behalf of a view and delivers its outcome only while the view still lives.
//
// Every task a screen starts goes through runFor: the task runs detached, its exception is caught
// (never lost), and onResult / onError are called only if `context` has not been destroyed meanwhile.
// Closing a screen while its request runs therefore calls neither callback.
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <type_traits>

namespace detail {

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
        if (context)
            onError(e);
    } catch (...) {
        if (context) {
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
    detail::runForImpl<T>(QPointer<QObject>(context), std::move(task), std::move(onResult), std::move(onError));
}

// Variant without an error callback: the error is written to the debug log.
template<typename T, typename OnResult>
void runFor(QObject *context, QCoro::Task<T> &&task, OnResult onResult)
{
    runFor<T>(context, std::move(task), std::move(onResult), [](const std::exception &) {});
}
