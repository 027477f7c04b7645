/*
 * Asks a backend obtained from emptyBackend() to send the reset mail, and reports the result as an
 * outcome instead of an exception.
 */
#include "ui/account/reset_password_flow.h"

#include "core/debug_log.h"

std::shared_ptr<ResetPasswordFlow> ResetPasswordFlow::create(ScreenServices services)
{
    return std::shared_ptr<ResetPasswordFlow>(new ResetPasswordFlow(std::move(services)));
}

QCoro::Task<ResetPasswordOutcome> ResetPasswordFlow::requestReset(QString email)
{
    if (busy_)
        return []() -> QCoro::Task<ResetPasswordOutcome> { co_return ResetPasswordOutcome{}; }();
    return run(shared_from_this(), std::move(email));
}

// Flow and address are held by value in the coroutine frame, so neither depends on the screen
// during the wait.
QCoro::Task<ResetPasswordOutcome> ResetPasswordFlow::run(std::shared_ptr<ResetPasswordFlow> self, QString email)
{
    self->busy_ = true;
    ResetPasswordOutcome outcome;
    try {
        std::shared_ptr<BackendAPI> anonymous = self->services_.emptyBackend();
        QCoro::Task<void> request = anonymous->resetPassword(email);
        co_await std::move(request);
        outcome.result = ResetPasswordOutcome::Result::sent;
        // Returns past the reset of busy_ below: only a failed request opens the way for another.
        co_return outcome;
    } catch (const std::exception &e) {
        outcome = ResetPasswordOutcome{ResetPasswordOutcome::Result::failed, QString::fromUtf8(e.what())};
    }
    debugLog(QStringLiteral("Password reset failed: ") + outcome.error);
    self->busy_ = false;
    co_return outcome;
}
