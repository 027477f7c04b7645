#include "ui/account/sign_up_flow.h"

#include "core/debug_log.h"
#include "state/exchange_util.h"
#include "storage/local_auth.h"
#include "ui/account/account_rules.h"

std::shared_ptr<SignUpFlow> SignUpFlow::create(ScreenServices services)
{
    return std::shared_ptr<SignUpFlow>(new SignUpFlow(std::move(services)));
}

bool SignUpFlow::canSubmit(bool termsAccepted, bool privacyAccepted, const QString &password)
{
    return termsAccepted && privacyAccepted && !AccountRules::signUpPasswordError(password);
}

QCoro::Task<SignUpOutcome> SignUpFlow::registerAccount(QString email, QString password, bool termsAccepted,
                                                       bool privacyAccepted)
{
    if (busy_ || !canSubmit(termsAccepted, privacyAccepted, password)) {
        return []() -> QCoro::Task<SignUpOutcome> { co_return SignUpOutcome{}; }();
    }
    return run(shared_from_this(), email.trimmed(), password.trimmed());
}

QCoro::Task<SignUpOutcome> SignUpFlow::run(std::shared_ptr<SignUpFlow> self, QString email, QString password)
{
    self->busy_ = true;
    SignUpOutcome outcome;
    try {
        std::shared_ptr<BackendAPI> anonymous = self->services_.emptyBackend();
        QCoro::Task<HttpResponse> request = anonymous->registerAccount(email, password);
        co_await std::move(request);

        const User user(email, password);
        std::shared_ptr<IExchangeAPI> connector = ExchangeUtil::getExchangeApiByExchangeName(user, QStringLiteral("kraken"));
        std::shared_ptr<BackendAPI> backend = self->services_.backendFor(user);
        outcome.state = std::make_shared<MainState>(connector, backend, user, self->services_.mainStateOptions());
        outcome.state->startSession();
        PasswordAuthenticator::setSignedInUser(user);
        outcome.result = SignUpOutcome::Result::registered;
        // The account exists from here on: a failing store must not hold the user on this screen,
        // where a second press would only be refused because the account exists.
        // Stored before the address is verified, so the next start signs the new account in by itself.
        try {
            QCoro::Task<void> store = self->services_.storage().writeUser(user);
            co_await std::move(store);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Warning: the credentials of the new account were not stored: ") + QString::fromUtf8(e.what()));
            outcome.keyringUnavailable = true;
        }
        // Busy stays set: the screen gives way to the e-mail check.
        co_return outcome;
    } catch (const std::exception &e) {
        outcome = SignUpOutcome{SignUpOutcome::Result::failed, nullptr, QString::fromUtf8(e.what())};
    }
    debugLog(QStringLiteral("Registration failed: ") + outcome.error);
    self->busy_ = false;
    co_return outcome;
}
