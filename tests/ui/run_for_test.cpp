/*
 * Checks where the outcome of a task started with runFor() ends up: in the result callback, in the
 * error callback, or in the debug log when no error callback is given. Small coroutines that
 * finish one event loop turn later stand in for requests, so each test starts one and then spins
 * the loop until the outcome shows. A log capture has to exist before the task starts, or its
 * lines could be missed.
 */
#include "ui/kit/run_for.h"

#include "core/debug_log.h"
#include "support/async.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

// Fails after one turn of the event loop, as a request does.
QCoro::Task<int> failLater(QString message)
{
    // Suspending here lets runFor() return before the error is thrown. The message is taken by
    // value because the coroutine outlives the caller's temporary string.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    throw std::runtime_error(message.toStdString());
}

QCoro::Task<int> answerLater(int value)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return value;
}

// Gives up after two seconds and returns false, so a lost outcome fails the test instead of
// hanging it.
bool settle(const std::function<bool()> &pred) { return TestAsync::spinUntil(pred, 2000); }

} // namespace

TEST(RunFor, WithoutAnErrorCallbackTheErrorGoesToTheDebugLog)
{
    DebugLog::Capture capture;
    QObject screen;
    bool resultSeen = false;
    runFor(&screen, failLater(QStringLiteral("balance request failed")), [&resultSeen](int) { resultSeen = true; });
    ASSERT_TRUE(settle([&] { return capture.contains(QStringLiteral("balance request failed")); }));
    // Checked after the error was logged, when the task is already over.
    EXPECT_FALSE(resultSeen);
}

// The screen may be gone: nothing touches it, but the error is still not lost.
TEST(RunFor, AnErrorAfterTheScreenClosedIsStillLogged)
{
    DebugLog::Capture capture;
    auto *screen = new QObject;
    bool resultSeen = false;
    runFor(screen, failLater(QStringLiteral("order query failed")), [&resultSeen](int) { resultSeen = true; });
    // Deleted before the event loop has turned, so the task is still waiting and fails with its
    // screen gone.
    delete screen;
    ASSERT_TRUE(settle([&] { return capture.contains(QStringLiteral("order query failed")); }));
    EXPECT_FALSE(resultSeen);
}

TEST(RunFor, TheLoggedErrorHidesRegisteredSecrets)
{
    // Registration is global to the process, hence the matching forgetSecret() at the end.
    DebugLog::registerSecret(QStringLiteral("SECRET-run-for-1234"));
    DebugLog::Capture capture;
    QObject screen;
    runFor(&screen, failLater(QStringLiteral("signature SECRET-run-for-1234 refused")), [](int) {});
    ASSERT_TRUE(settle([&] { return capture.contains(QStringLiteral("signature *** refused")); }));
    EXPECT_FALSE(capture.contains(QStringLiteral("SECRET-run-for-1234")));
    DebugLog::forgetSecret(QStringLiteral("SECRET-run-for-1234"));
}

TEST(RunFor, ASuccessLogsNothingAndAnErrorCallbackTakesTheError)
{
    DebugLog::Capture capture;
    QObject screen;
    int result = 0;
    runFor(&screen, answerLater(7), [&result](int v) { result = v; });
    ASSERT_TRUE(settle([&] { return result == 7; }));

    QString error;
    runFor(
        &screen, failLater(QStringLiteral("handled")), [](int) {},
        [&error](const std::exception &e) { error = QString::fromUtf8(e.what()); });
    ASSERT_TRUE(settle([&] { return !error.isEmpty(); }));
    EXPECT_EQ(error, QStringLiteral("handled"));
    // One capture spans both halves: neither the success nor the handled error may leave a line.
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join(QLatin1Char('\n')).toStdString();
}
