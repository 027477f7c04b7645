#pragma once
// Runs a pure function (a long JSON list turned into model objects) on a worker thread; the awaiting
// coroutine resumes on its own thread. An exception of the function reaches the awaiter unchanged:
// QtConcurrent alone would replace any non-QException error by QUnhandledException.
//
//     QCoro::Task<QList<X>> X::fromJsonListAsync(Json json) // a plain function, not a coroutine
//     {
//         return Worker::run([json = std::move(json)] { return fromJsonList(json); });
//     }
//
// The input moves straight into the worker's function; no coroutine frame keeps a second copy of a
// large JSON value while the worker runs.
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace Worker {

template<typename R>
struct Outcome
{
    std::optional<R> value;
    std::exception_ptr error;
};

template<typename F>
QFuture<Outcome<std::invoke_result_t<F>>> start(F fn)
{
    using R = std::invoke_result_t<F>;
    return QtConcurrent::run([fn = std::move(fn)]() mutable {
        Outcome<R> out;
        try {
            out.value.emplace(fn());
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    });
}

// The value of a finished run, or its exception rethrown.
template<typename R>
R take(Outcome<R> &&outcome)
{
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    return std::move(*outcome.value);
}

template<typename R>
QCoro::Task<R> awaitOutcome(QFuture<Outcome<R>> future)
{
    Outcome<R> outcome = co_await future;
    co_return take(std::move(outcome));
}

// Starts fn on a worker thread at once and answers a task that completes with its result or error.
template<typename F>
QCoro::Task<std::invoke_result_t<F>> run(F fn)
{
    return awaitOutcome(start(std::move(fn)));
}

} // namespace Worker
