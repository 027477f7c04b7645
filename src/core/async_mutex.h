#pragma once
// A lock for coroutines that share one thread's event loop: `co_await mutex.lock()` suspends while
// another coroutine holds it and answers a Lock that releases it when it goes out of scope.
//
//   AsyncMutex::Lock lock = co_await mutex.lock();
//   ... awaits that must not interleave with those of the other holders ...
//
// - Waiters get the lock in the order they asked for it. A release hands the lock straight to the
//   first waiter, so a newcomer cannot overtake the queue.
// - The next waiter resumes from the event loop, never inside the coroutine that released: a release
//   happens in destructors (also while an exception unwinds), where running someone else's code is
//   no place to be.
// - Nothing is left locked behind: a holder that throws releases while it unwinds, a waiter whose
//   coroutine is destroyed leaves the queue (passing the lock on when it had just been handed to it),
//   and locks and waiters keep the shared state alive, so the AsyncMutex object itself may go first.
// - Copies of an AsyncMutex are the same lock. forKey() gives the process-wide lock of a name, for
//   callers that hold no common object (connectors of one exchange account, say).
//
// Not thread-safe: every holder and waiter runs on the thread that owns the event loop.
#include <QString>

#include <coroutine>
#include <memory>

class AsyncMutex
{
    struct State;
    struct Waiter;

public:
    // Ownership of the lock; releases it on destruction. Move-only; empty when moved from or released.
    class Lock
    {
    public:
        Lock() = default;
        Lock(Lock &&other) noexcept;
        Lock &operator=(Lock &&other) noexcept;
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;
        ~Lock();

        // Releases early; nothing when already released.
        void unlock();
        bool ownsLock() const { return static_cast<bool>(state_); }

    private:
        friend class AsyncMutex;
        explicit Lock(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // What `co_await mutex.lock()` awaits. Takes a free lock without suspending.
    class Acquire
    {
    public:
        // Moved only before it is awaited (into the awaiting coroutine's frame).
        Acquire(Acquire &&) noexcept = default;
        Acquire &operator=(Acquire &&) = delete;
        Acquire(const Acquire &) = delete;
        ~Acquire();
        bool await_ready();
        void await_suspend(std::coroutine_handle<> awaiting);
        Lock await_resume();

    private:
        friend class AsyncMutex;
        explicit Acquire(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
        std::shared_ptr<Waiter> waiter_;
    };

    AsyncMutex();
    ~AsyncMutex();
    AsyncMutex(const AsyncMutex &) = default;
    AsyncMutex &operator=(const AsyncMutex &) = default;

    [[nodiscard]] Acquire lock() const { return Acquire(state_); }

    bool isLocked() const;
    // Coroutines waiting for the lock (a waiter already handed the lock but not yet resumed excluded).
    int waiting() const;

    // The lock of a name, shared by everyone in the process who asks for that name while it is held
    // or awaited; a name nobody holds or awaits gets a fresh, free lock.
    static AsyncMutex forKey(const QString &key);

private:
    explicit AsyncMutex(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};
