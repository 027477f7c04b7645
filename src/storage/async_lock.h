#pragma once
// A first-come-first-served lock for coroutines on one thread. Holding it across co_await keeps a
// read-modify-write of the secure store whole, so two writers never drop each other's entries.
#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <deque>

class AsyncLock
{
public:
    class Awaiter
    {
    public:
        explicit Awaiter(AsyncLock &lock) : lock_(lock) {}
        bool await_ready() noexcept
        {
            if (lock_.locked_)
                return false;
            lock_.locked_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { lock_.waiters_.push_back(waiter); }
        void await_resume() noexcept {}

    private:
        AsyncLock &lock_;
    };

    // Releases the lock when it goes out of scope, also when the critical part throws.
    class Guard
    {
    public:
        explicit Guard(AsyncLock &lock) : lock_(&lock) {}
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { lock_->unlock(); }

    private:
        AsyncLock *lock_;
    };

    // co_await lock.acquire(); then keep an AsyncLock::Guard for the critical part.
    Awaiter acquire() { return Awaiter(*this); }

    // Hands the lock straight to the next waiter, resumed from the event loop rather than from inside
    // the releasing coroutine, so long queues do not nest stack frames.
    void unlock()
    {
        if (waiters_.empty()) {
            locked_ = false;
            return;
        }
        const auto next = waiters_.front();
        waiters_.pop_front();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }

    bool isLocked() const { return locked_; }

private:
    bool locked_ = false;
    std::deque<std::coroutine_handle<>> waiters_;
};
