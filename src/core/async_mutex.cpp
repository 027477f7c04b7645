#include "core/async_mutex.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <utility>

struct AsyncMutex::Waiter
{
    // The suspended coroutine; empty once it was resumed or destroyed.
    std::coroutine_handle<> handle;
    // The lock was handed to this waiter; its resumption is on its way through the event loop.
    bool granted = false;
};

struct AsyncMutex::State
{
    bool locked = false;
    std::deque<std::shared_ptr<Waiter>> queue;

    void release()
    {
        while (!queue.empty()) {
            std::shared_ptr<Waiter> next = std::move(queue.front());
            queue.pop_front();
            if (!next->handle)
                continue;
            // Stays locked: the lock passes to next directly.
            next->granted = true;
            QTimer::singleShot(0, [next] {
                const std::coroutine_handle<> handle = std::exchange(next->handle, {});
                if (handle)
                    handle.resume();
            });
            return;
        }
        locked = false;
    }
};

// ---- Lock ----

AsyncMutex::Lock::Lock(Lock &&other) noexcept : state_(std::move(other.state_)) {}

AsyncMutex::Lock &AsyncMutex::Lock::operator=(Lock &&other) noexcept
{
    if (this != &other) {
        unlock();
        state_ = std::move(other.state_);
    }
    return *this;
}

AsyncMutex::Lock::~Lock()
{
    unlock();
}

void AsyncMutex::Lock::unlock()
{
    if (const std::shared_ptr<State> state = std::move(state_))
        state->release();
}

// ---- Acquire ----

AsyncMutex::Acquire::~Acquire()
{
    // Still waiting (or handed the lock but not resumed yet) while the awaiting coroutine is destroyed.
    if (!waiter_ || !waiter_->handle)
        return;
    waiter_->handle = {};
    if (waiter_->granted) {
        state_->release();
    } else {
        auto &queue = state_->queue;
        queue.erase(std::remove(queue.begin(), queue.end(), waiter_), queue.end());
    }
}

bool AsyncMutex::Acquire::await_ready()
{
    if (state_->locked)
        return false;
    state_->locked = true;
    return true;
}

void AsyncMutex::Acquire::await_suspend(std::coroutine_handle<> awaiting)
{
    waiter_ = std::make_shared<Waiter>();
    waiter_->handle = awaiting;
    state_->queue.push_back(waiter_);
}

AsyncMutex::Lock AsyncMutex::Acquire::await_resume()
{
    // Either taken at once in await_ready or handed over by a release: this coroutine owns it now.
    if (waiter_)
        waiter_->handle = {};
    return Lock(state_);
}

// ---- AsyncMutex ----

AsyncMutex::AsyncMutex() : state_(std::make_shared<State>()) {}

AsyncMutex::~AsyncMutex() = default;

bool AsyncMutex::isLocked() const
{
    return state_->locked;
}

int AsyncMutex::waiting() const
{
    return int(std::count_if(state_->queue.begin(), state_->queue.end(),
                             [](const std::shared_ptr<Waiter> &w) { return w->handle && !w->granted; }));
}

AsyncMutex AsyncMutex::forKey(const QString &key)
{
    // Weak: a lock that nobody holds or awaits may go, and a free one is as good as a fresh one.
    static QHash<QString, std::weak_ptr<State>> locks;
    for (auto it = locks.begin(); it != locks.end();) {
        if (it.value().expired())
            it = locks.erase(it);
        else
            ++it;
    }
    if (std::shared_ptr<State> state = locks.value(key).lock())
        return AsyncMutex(std::move(state));
    AsyncMutex fresh;
    locks.insert(key, fresh.state_);
    return fresh;
}
