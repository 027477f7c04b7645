#pragma once
// The platform's in-app store-review prompt. The desktop has none; the interface keeps the buy flow
// the same everywhere and lets tests stand in a prompt.
#include <QCoro/QCoroTask>

class StoreReview
{
public:
    virtual ~StoreReview() = default;
    virtual QCoro::Task<bool> isAvailable() = 0;
    // Shows the prompt and completes when the platform is done with it.
    virtual QCoro::Task<void> requestReview() = 0;
};

// No application store on the desktop: never available, and asking does nothing.
class DesktopStoreReview : public StoreReview
{
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<void> requestReview() override { co_return; }
};
