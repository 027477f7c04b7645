#pragma once
// The decisions of the sign-up screen, free of any widget: when "Create account" may be pressed and
// what a registration does. The e-mail address and the password are trimmed before they are sent,
// as sign-in trims them: a blank registered at either end could never sign in.
//
// Held by std::shared_ptr; one registration at a time (a second press while one runs is ignored).
#include "state/main_state.h"
#include "ui/kit/screen_services.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

struct SignUpOutcome
{
    enum class Result {
        ignored,    // not allowed now (boxes unmarked, short password) or a registration already runs
        failed,     // the backend refused or did not answer: nothing was created here
        registered, // the backend accepted: the new account's state, on to the e-mail check
    };
    Result result = Result::ignored;
    std::shared_ptr<MainState> state;
    QString error;
    // Registered, but the credentials could not be stored (no system keyring): the account exists all
    // the same, so the user goes on and is told that the sign-in is not remembered.
    bool keyringUnavailable = false;
};

class SignUpFlow : public std::enable_shared_from_this<SignUpFlow>
{
public:
    static std::shared_ptr<SignUpFlow> create(ScreenServices services);

    // "Create account" is enabled while both boxes are marked and the password passes its rule.
    static bool canSubmit(bool termsAccepted, bool privacyAccepted, const QString &password);

    bool busy() const { return busy_; }
    QCoro::Task<SignUpOutcome> registerAccount(QString email, QString password, bool termsAccepted,
                                               bool privacyAccepted);

private:
    explicit SignUpFlow(ScreenServices services) : services_(std::move(services)) {}
    static QCoro::Task<SignUpOutcome> run(std::shared_ptr<SignUpFlow> self, QString email, QString password);

    ScreenServices services_;
    bool busy_ = false;
};
