#pragma once
// A secure store whose reads wait until the test opens its gate: for what a connector does before its
// first read of the stored key pair has completed. Writes and reads after opening go to memory.
#include "storage/secure_store.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <vector>

class GatedSecureStore : public SecureStore
{
public:
    explicit GatedSecureStore(SecureEntries entries = {}) : entries_(std::move(entries)) {}

    QCoro::Task<SecureEntries> readAll() override
    {
        co_await Wait{this};
        co_return SecureEntries(entries_);
    }
    QCoro::Task<void> writeAll(SecureEntries entries) override
    {
        entries_ = std::move(entries);
        co_return;
    }

    // Resumes every waiting read (on the caller's stack) and lets later reads pass at once.
    void open()
    {
        open_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto handle : waiting)
            handle.resume();
    }
    bool isOpen() const { return open_; }
    std::size_t waitingReads() const { return waiting_.size(); }

private:
    struct Wait
    {
        GatedSecureStore *store;
        bool await_ready() const noexcept { return store->open_; }
        void await_suspend(std::coroutine_handle<> handle) { store->waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };

    SecureEntries entries_;
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};
