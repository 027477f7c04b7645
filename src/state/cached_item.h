#pragma once
// A value with the moment it was set. It counts as fresh for 60 seconds after each setItem, unless it
// was declared stale; a new cell is dated one day back so it is stale until the first setItem. A stale
// cell still holds its last value: callers read `value` directly.
#include <QDateTime>

#include <chrono>
#include <functional>
#include <utility>

template<typename T>
class CachedItem
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr std::chrono::seconds kLifetime{60};
    static constexpr std::chrono::seconds kInitialAge{86'400};

    // clock: the current local time; empty means the system clock.
    explicit CachedItem(Clock clock = {}) : clock_(std::move(clock)), time(now().addSecs(-kInitialAge.count())) {}

    // Stores the value as fresh from now on.
    void setItem(T newValue)
    {
        value = std::move(newValue);
        invalid = false;
        time = now();
    }

    // Fresh: not declared stale and set less than the lifetime ago (exactly at the lifetime it is stale).
    bool isAvailable() const
    {
        if (invalid)
            return false;
        return time.addSecs(lifetime.count()) > now();
    }

    void invalidate() { invalid = true; }

private:
    Clock clock_;

    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

public:
    T value{};
    QDateTime time;
    std::chrono::seconds lifetime = kLifetime;
    bool invalid = false;
};
