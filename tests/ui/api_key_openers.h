#pragma once
// The application's screen openers, except that API-key management is only noted: the screens under
// test open it the shared way, and what it shows is tested on its own.
#include "ui/shell/shell_openers.h"

#include <memory>

class ApiKeyOpenersSeen final : public ShellScreenOpeners
{
public:
    explicit ApiKeyOpenersSeen(int *count, std::shared_ptr<MainState> *lastState = nullptr)
        : count_(count), lastState_(lastState)
    {
    }
    QCoro::Task<QVariant> openApiKeys(const ScreenServices &, State state) const override
    {
        ++*count_;
        if (lastState_)
            *lastState_ = std::move(state);
        return done();
    }

private:
    static QCoro::Task<QVariant> done() { co_return QVariant(); }
    int *count_;
    std::shared_ptr<MainState> *lastState_;
};
