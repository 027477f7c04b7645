/*
 * Lets the user request a password reset for an e-mail address. The button follows the address
 * rule while the user types, submit() passes the text to the flow, and the outcome either opens
 * the inbox check on top of this page or puts a failure message above the heading. The sign-in
 * link and the Escape key share one way back.
 */
#include "ui/account/forgot_password.h"

#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/account/account_form.h"
#include "ui/account/account_rules.h"
#include "ui/account/check_your_inbox.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/submit_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// The flow is created from the member services_, because the parameter of that type has already
// been moved from. The class must therefore declare services_ before flow_, as members are
// initialised in the order of their declaration.
ForgotPassword::ForgotPassword(QString email, ScreenServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services)), flow_(ResetPasswordFlow::create(services_))
{
    setObjectName(QStringLiteral("forgotPassword"));
    setAutoFillBackground(true);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Starts empty and is filled only when a request fails.
    message_ = AccountForm::title(QString(), form);
    message_->setObjectName(kMessage);
    column->addWidget(message_);
    column->addWidget(AccountForm::title(texts.forgotPassword(), form));
    column->addWidget(AccountForm::plain(texts.email(), form));
    email_ = AccountForm::textField(kSampleAddress, kEmailField, form);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    email_->setText(email);
    column->addWidget(email_);
    // The starting state is worked out from the address passed in, because the text was set before
    // textChanged is connected below and so triggers no check. A valid address carried over can be
    // sent at once.
    reset_ = new SubmitButton(texts.resetPassword(), [this] { submit(); }, IntegrationKey::forgotPasswordButton,
                              false, AccountRules::isEmail(email), form);
    column->addWidget(reset_);

    auto *loginRow = new QHBoxLayout;
    loginRow->addStretch(1);
    QLabel *returnTo = AccountForm::plain(texts.returnTo(), form);
    returnTo->setWordWrap(false);
    loginRow->addWidget(returnTo);
    QPushButton *login = AccountForm::linkButton(texts.signIn(), kLoginLink, form);
    loginRow->addWidget(login);
    loginRow->addStretch(1);
    column->addLayout(loginRow);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(AccountForm::page(form, this));

    // Checks the whole text again on every edit. A blank typed after a valid address disables the
    // button until it is removed.
    connect(email_, &QLineEdit::textChanged, this, [this](const QString &text) { reset_->setEnabled(AccountRules::isEmail(text)); });
    connect(login, &QPushButton::clicked, this, &ForgotPassword::backToSignIn);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("backToSignInShortcut"));
    connect(escape, &QShortcut::activated, this, &ForgotPassword::backToSignIn);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ForgotPassword::applyColours);
}

// Since pop() takes no page, the comparison with current() is what ties it to this one. If the
// inbox check already lies on top, the call does nothing.
void ForgotPassword::backToSignIn()
{
    // The sign-in form lies under this page; only this page leaves.
    if (services_.navigator && services_.navigator->current() == this)
        services_.navigator->pop();
}

void ForgotPassword::submit()
{
    // Drops a second request while the first is still running.
    if (flow_->busy())
        return;
    QCoro::Task<ResetPasswordOutcome> request = flow_->requestReset(email_->text());
    runFor(this, std::move(request), [this](const ResetPasswordOutcome &outcome) {
        switch (outcome.result) {
        case ResetPasswordOutcome::Result::sent:
            // Clears the message of an earlier failed attempt, so it is not still there when the
            // user comes back from the next page.
            message_->clear();
            // The inbox page is given a null state because a reset signs nobody in. It is pushed
            // on top, so this page stays beneath it, and the result of the push is not used.
            if (services_.navigator)
                runFor(this, services_.navigator->push(new CheckYourInbox(nullptr, services_)), [](const QVariant &) {});
            break;
        case ResetPasswordOutcome::Result::failed:
            // The address stays in its field, so the user can simply try again.
            message_->setText(ResetPasswordFlow::failureMessage());
            break;
        case ResetPasswordOutcome::Result::ignored:
            break;
        }
    });
}

// Sets this page's own background through the palette; the pieces inside are coloured by their
// roles.
void ForgotPassword::applyColours()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorNotifier::shared().background());
    setPalette(palette);
    AccountForm::applyColours(this);
}

// A click beside the fields takes the focus out of them. The focus widget is application-wide, so
// isAncestorOf makes sure that only a widget inside this page loses it. The event then goes on to
// the base class.
void ForgotPassword::mousePressEvent(QMouseEvent *event)
{
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}
