/*
 * Asks the signed-in state's backend for the account status and reduces the reply to one outcome,
 * with a busy flag that keeps two checks from overlapping.
 */
#include "ui/account/inbox_check_flow.h"

#include "core/debug_log.h"

std::shared_ptr<InboxCheckFlow> InboxCheckFlow::create(std::shared_ptr<MainState> state)
{
    return std::shared_ptr<InboxCheckFlow>(new InboxCheckFlow(std::move(state)));
}

QCoro::Task<InboxCheckOutcome> InboxCheckFlow::check()
{
    // A call during a running check gets the default outcome, ignored, and leaves the flag alone.
    if (busy_)
        return []() -> QCoro::Task<InboxCheckOutcome> { co_return InboxCheckOutcome{}; }();
    return run(shared_from_this());
}

// Static, with the flow passed as an owning pointer: the coroutine frame keeps it alive while the
// reply is awaited, even if the screen is gone.
QCoro::Task<InboxCheckOutcome> InboxCheckFlow::run(std::shared_ptr<InboxCheckFlow> self)
{
    using Result = InboxCheckOutcome::Result;
    if (!self->state_ || !self->state_->backendAPI)
        co_return InboxCheckOutcome{Result::notVerified, {}};
    self->busy_ = true;
    InboxCheckOutcome outcome;
    try {
        std::shared_ptr<BackendAPI> backend = self->state_->backendAPI;
        QCoro::Task<Json> request = backend->getAccountStatus();
        const Json status = co_await std::move(request);
        // A missing or non-boolean field counts as not verified rather than as a failure.
        const bool verified = status.is_object() && status.contains("emailVerified")
                              && status.at("emailVerified").is_boolean() && status.at("emailVerified").get<bool>();
        outcome.result = verified ? Result::verified : Result::notVerified;
    } catch (const std::exception &e) {
        outcome = InboxCheckOutcome{Result::failed, QString::fromUtf8(e.what())};
        debugLog(QStringLiteral("Account status failed: ") + outcome.error);
    }
    // After a verified answer the screen is replaced; until then a second press must not start another.
    if (outcome.result != Result::verified)
        self->busy_ = false;
    co_return outcome;
}
