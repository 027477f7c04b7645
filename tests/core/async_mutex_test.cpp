/*
 * Checks a coroutine lock that passes from holder to holder in the order they asked. The tests
 * start coroutines that take the lock, note their entry and exit in a shared log and wait at a
 * gate in between, so the log shows who held the lock and when. Opening a gate resumes its holder
 * inside the call, but the next waiter resumes only from the event loop, which is why checks after
 * a hand-over have to spin. Gates and log are passed as pointers and must outlive the coroutines
 * that use them.
 */
#include "core/async_mutex.h"

#include "support/async.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// A point a holder waits at until the test opens it, so the test decides when each holder lets go.
class Gate
{
public:
    struct Wait
    {
        Gate *gate;
        bool await_ready() const { return gate->open_; }
        // Only reached while the gate is closed. The handle is borrowed: the gate resumes it but
        // never destroys it.
        void await_suspend(std::coroutine_handle<> h) { gate->waiting_.push_back(h); }
        void await_resume() const {}
    };
    Wait wait() { return Wait{this}; }
    void open()
    {
        // Set before anyone is resumed, so a coroutine that comes back to the gate passes straight
        // through. The gate stays open for good, and a holder that arrives later does not wait
        // either.
        open_ = true;
        // The list is emptied before the loop, so each handle is resumed once and nothing a
        // resumed coroutine does can disturb the iteration.
        for (std::coroutine_handle<> h : std::exchange(waiting_, {}))
            h.resume();
    }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

// The mutex and the name are taken by value because the coroutine outlives the call: they live in
// its frame, and the copied mutex still refers to the same lock.
QCoro::Task<void> holdUntil(AsyncMutex mutex, Gate *gate, QStringList *log, QString name)
{
    // The lock is bound to a variable so that it is held until the coroutine ends. That puts the
    // release after the "out" entry, so the next "in" cannot come before it.
    AsyncMutex::Lock lock = co_await mutex.lock();
    log->append(name + QStringLiteral(" in"));
    co_await gate->wait();
    log->append(name + QStringLiteral(" out"));
}

QCoro::Task<void> throwWhileHolding(AsyncMutex mutex, Gate *gate)
{
    AsyncMutex::Lock lock = co_await mutex.lock();
    co_await gate->wait();
    // Unwinding destroys the lock and so releases it; the exception stays in the task until
    // someone awaits it.
    throw std::runtime_error("failed while holding the lock");
}

// A coroutine the test can destroy while it is suspended (a QCoro task leaves its frame running).
struct Probe
{
    struct promise_type
    {
        Probe get_return_object() { return Probe{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body runs at once up to its first suspension, so a probe is already in the queue
        // when probeLock returns.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Keeps the frame alive after the body has ended. Otherwise it would free itself and
        // destroy() would be left with a dangling handle.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit Probe(std::coroutine_handle<promise_type> h) : handle(h) {}
    // The source gives up its handle, so only one Probe ever destroys the frame.
    Probe(Probe &&other) noexcept : handle(std::exchange(other.handle, {})) {}
    ~Probe() { destroy(); }
    // The handle is cleared before the frame goes, which makes a second call do nothing. The
    // destructor relies on this after a test has called destroy() itself.
    void destroy()
    {
        if (handle)
            std::exchange(handle, {}).destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

// Has no gate: once resumed it logs and lets go. Its "in" entry therefore shows whether it ever
// ran on after waiting.
Probe probeLock(AsyncMutex mutex, QStringList *log, QString name)
{
    AsyncMutex::Lock lock = co_await mutex.lock();
    log->append(name + QStringLiteral(" in"));
}

// Waits for the number of entries, then compares the whole log, so a wrong order fails too. It
// returns as soon as the length is reached and does not notice entries that come later.
bool settlesAt(const QStringList &log, const QStringList &expected)
{
    TestAsync::spinUntil([&] { return log.size() >= expected.size(); }, 1000);
    return log == expected;
}

} // namespace

TEST(AsyncMutex, AFreeLockIsTakenWithoutSuspending)
{
    AsyncMutex mutex;
    QStringList log;
    Gate gate;
    QCoro::Task<void> a = holdUntil(mutex, &gate, &log, QStringLiteral("a"));
    EXPECT_EQ(log, QStringList{QStringLiteral("a in")}) << "taken before the first return to the event loop";
    EXPECT_TRUE(mutex.isLocked());
    gate.open();
    EXPECT_EQ(log, (QStringList{QStringLiteral("a in"), QStringLiteral("a out")}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, OneHolderAtATimeInTheOrderAsked)
{
    AsyncMutex mutex;
    QStringList log;
    Gate gates[5];
    std::vector<QCoro::Task<void>> tasks;
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    for (int i = 0; i < 4; ++i)
        tasks.push_back(holdUntil(mutex, &gates[i], &log, names.at(i)));
    EXPECT_EQ(mutex.waiting(), 3);

    gates[0].open();
    // Released, and handed to b; e, asking now, queues behind d although b has not resumed yet.
    tasks.push_back(holdUntil(mutex, &gates[4], &log, QStringLiteral("e")));
    EXPECT_TRUE(mutex.isLocked());
    QStringList expected{QStringLiteral("a in"), QStringLiteral("a out"), QStringLiteral("b in")};
    EXPECT_TRUE(settlesAt(log, expected)) << log.join(QStringLiteral(", ")).toStdString();
    // Spins for the full time so that a second holder, if one were let in, would show up in the
    // log.
    TestAsync::spinUntil([] { return false; }, 20);
    EXPECT_EQ(log, expected) << "only one holder at a time";

    // Opening gate 1 adds "b out" and "c in", gate 3 adds "d out" and "e in". The last gate adds
    // only "e out", since nobody is left in the queue.
    for (int i = 1; i < 5; ++i) {
        gates[i].open();
        const QString name = i < 4 ? names.at(i) : QStringLiteral("e");
        expected << name + QStringLiteral(" out");
        if (i < 4)
            expected << (i + 1 < 4 ? names.at(i + 1) : QStringLiteral("e")) + QStringLiteral(" in");
        EXPECT_TRUE(settlesAt(log, expected)) << log.join(QStringLiteral(", ")).toStdString();
    }
    EXPECT_FALSE(mutex.isLocked());
    EXPECT_EQ(mutex.waiting(), 0);
}

TEST(AsyncMutex, AHolderThatThrowsReleases)
{
    AsyncMutex mutex;
    QStringList log;
    Gate failing;
    Gate next;
    QCoro::Task<void> thrower = throwWhileHolding(mutex, &failing);
    QCoro::Task<void> b = holdUntil(mutex, &next, &log, QStringLiteral("b"));
    failing.open();
    // The coroutine already failed inside open(); awaiting the task is what brings the exception
    // out here.
    EXPECT_THROW(TestAsync::await(std::move(thrower)), std::runtime_error);
    EXPECT_TRUE(settlesAt(log, {QStringLiteral("b in")}));
    next.open();
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, TheMutexObjectMayGoBeforeItsHoldersAndWaiters)
{
    // The optional lets the test destroy the mutex object at a chosen moment, while a holds the
    // lock and b waits for it.
    std::optional<AsyncMutex> mutex(std::in_place);
    QStringList log;
    Gate ga;
    Gate gb;
    QCoro::Task<void> a = holdUntil(*mutex, &ga, &log, QStringLiteral("a"));
    QCoro::Task<void> b = holdUntil(*mutex, &gb, &log, QStringLiteral("b"));
    mutex.reset();
    ga.open();
    EXPECT_TRUE(settlesAt(log, {QStringLiteral("a in"), QStringLiteral("a out"), QStringLiteral("b in")}));
    gb.open();
    EXPECT_EQ(log.last(), QStringLiteral("b out"));
}

TEST(AsyncMutex, ADestroyedWaiterLeavesTheQueue)
{
    AsyncMutex mutex;
    QStringList log;
    Gate ga;
    Gate gc;
    QCoro::Task<void> a = holdUntil(mutex, &ga, &log, QStringLiteral("a"));
    Probe probe = probeLock(mutex, &log, QStringLiteral("probe"));
    QCoro::Task<void> c = holdUntil(mutex, &gc, &log, QStringLiteral("c"));
    EXPECT_EQ(mutex.waiting(), 2);
    // Takes the probe's entry out of the queue along with its frame. If it stayed, the release by
    // a would hand the lock to a coroutine that no longer exists.
    probe.destroy();
    EXPECT_EQ(mutex.waiting(), 1);
    ga.open();
    EXPECT_TRUE(settlesAt(log, {QStringLiteral("a in"), QStringLiteral("a out"), QStringLiteral("c in")}));
    gc.open();
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, AWaiterDestroyedAfterItWasHandedTheLockPassesItOn)
{
    AsyncMutex mutex;
    QStringList log;
    Gate ga;
    Gate gc;
    QCoro::Task<void> a = holdUntil(mutex, &ga, &log, QStringLiteral("a"));
    Probe probe = probeLock(mutex, &log, QStringLiteral("probe"));
    QCoro::Task<void> c = holdUntil(mutex, &gc, &log, QStringLiteral("c"));
    ga.open(); // hands the lock to the probe, whose resumption waits for the event loop
    // Destroyed between hand-over and resumption, the probe owns a lock it never got to use. It
    // has to pass it on, or c would wait for ever.
    probe.destroy();
    EXPECT_TRUE(settlesAt(log, {QStringLiteral("a in"), QStringLiteral("a out"), QStringLiteral("c in")}))
        << log.join(QStringLiteral(", ")).toStdString();
    gc.open();
    EXPECT_FALSE(mutex.isLocked());

    // Handed the lock as the last one in the queue: the lock ends free.
    Gate gd;
    QCoro::Task<void> d = holdUntil(mutex, &gd, &log, QStringLiteral("d"));
    Probe last = probeLock(mutex, &log, QStringLiteral("last"));
    gd.open();
    EXPECT_TRUE(mutex.isLocked()) << "handed to the last waiter";
    last.destroy();
    EXPECT_FALSE(mutex.isLocked());
    // Leaves time for a resumption still scheduled for a destroyed probe; neither probe may reach
    // its log entry.
    TestAsync::spinUntil([] { return false; }, 20);
    EXPECT_FALSE(log.contains(QStringLiteral("last in")));
    EXPECT_FALSE(log.contains(QStringLiteral("probe in")));
}

TEST(AsyncMutex, ForKeySharesOneLockPerName)
{
    QStringList log;
    Gate ga;
    Gate gb;
    Gate gc;
    // Each forKey call yields a temporary that is gone after the statement. The coroutines' own
    // copies keep the shared lock in use, so b queues behind a while c gets its lock at once.
    QCoro::Task<void> a = holdUntil(AsyncMutex::forKey(QStringLiteral("account 1")), &ga, &log, QStringLiteral("a"));
    QCoro::Task<void> b = holdUntil(AsyncMutex::forKey(QStringLiteral("account 1")), &gb, &log, QStringLiteral("b"));
    QCoro::Task<void> c = holdUntil(AsyncMutex::forKey(QStringLiteral("account 2")), &gc, &log, QStringLiteral("c"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("a in"), QStringLiteral("c in")})) << "another name does not wait";
    EXPECT_EQ(AsyncMutex::forKey(QStringLiteral("account 1")).waiting(), 1);
    ga.open();
    EXPECT_TRUE(settlesAt(log, {QStringLiteral("a in"), QStringLiteral("c in"), QStringLiteral("a out"),
                                QStringLiteral("b in")}));
    gb.open();
    gc.open();
    EXPECT_FALSE(AsyncMutex::forKey(QStringLiteral("account 1")).isLocked());
    EXPECT_FALSE(AsyncMutex::forKey(QStringLiteral("account 2")).isLocked());
}
