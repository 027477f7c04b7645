#pragma once
// A delay source the test releases by hand: every wait is recorded with its duration and stays pending
// until release() resumes it, so no test waits real time.
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

class ManualDelay
{
public:
    // The Delay to hand to ScreenServices; it holds this source alive.
    static Delay source(const std::shared_ptr<ManualDelay> &self)
    {
        return [self](std::chrono::milliseconds duration) { return wait(self, duration); };
    }

    std::size_t pending() const { return waiting_.size(); }
    std::vector<std::chrono::milliseconds> durations() const
    {
        std::vector<std::chrono::milliseconds> all;
        for (const auto &w : waiting_)
            all.push_back(w.duration);
        return all;
    }
    // Resumes every pending wait.
    void release()
    {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto &w : waiting)
            w.handle.resume();
    }

    // Resumes only the pending waits of this duration, oldest first; answers how many.
    int releaseOnly(std::chrono::milliseconds duration)
    {
        std::vector<std::coroutine_handle<>> due;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->duration == duration) {
                due.push_back(it->handle);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto handle : due)
            handle.resume();
        return int(due.size());
    }

private:
    struct Waiting
    {
        std::chrono::milliseconds duration;
        std::coroutine_handle<> handle;
    };
    struct Awaiter
    {
        ManualDelay *owner;
        std::chrono::milliseconds duration;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { owner->waiting_.push_back({duration, handle}); }
        void await_resume() const noexcept {}
    };
    static QCoro::Task<void> wait(std::shared_ptr<ManualDelay> self, std::chrono::milliseconds duration)
    {
        Awaiter awaiter{self.get(), duration};
        co_await awaiter;
    }

    std::vector<Waiting> waiting_;
};
