#pragma once
// The decision of the e-mail check screen, free of any widget: is the account's address verified now?
// Without a signed-in state (reached from the password reset) the answer is always "not verified" and
// nothing is asked. One check at a time.
#include "state/main_state.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

struct InboxCheckOutcome
{
    enum class Result { ignored, failed, notVerified, verified };
    Result result = Result::ignored;
    QString error;
};

class InboxCheckFlow : public std::enable_shared_from_this<InboxCheckFlow>
{
public:
    static std::shared_ptr<InboxCheckFlow> create(std::shared_ptr<MainState> state);

    const std::shared_ptr<MainState> &state() const { return state_; }
    bool busy() const { return busy_; }
    QCoro::Task<InboxCheckOutcome> check();

private:
    explicit InboxCheckFlow(std::shared_ptr<MainState> state) : state_(std::move(state)) {}
    static QCoro::Task<InboxCheckOutcome> run(std::shared_ptr<InboxCheckFlow> self);

    std::shared_ptr<MainState> state_;
    bool busy_ = false;
};
