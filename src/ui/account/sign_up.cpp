/*
 * Builds the sign-up form and ties its password field, boxes and button to SignUpFlow, which
 * decides whether a registration may start and carries it out. A change of the password or of a
 * box runs validateInput(), which renews the error line and then the button. A press goes through
 * submit(), which starts the flow's task and takes its outcome: a message after a failure, the
 * e-mail check after a success. Whether a registration runs is asked of the flow each time; the
 * screen keeps no copy of it.
 */
#include "ui/account/sign_up.h"

#include "app_config.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/account/account_form.h"
#include "ui/account/account_notices.h"
#include "ui/account/account_rules.h"
#include "ui/account/check_your_inbox.h"
#include "ui/account/login.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/eye_icon.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_button.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A box, its text and the underlined link after it, wrapping when narrow.
QWidget *acceptRow(QCheckBox *box, const QString &text, QPushButton *link, QWidget *parent)
{
    // The text is a label of its own because a QCheckBox does not wrap its text. Box and link
    // arrive as children of the form; adding them to this row's layouts makes them children of the
    // row.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(box, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(0);
    QLabel *label = AccountForm::plain(text, row);
    words->addWidget(label);
    // A changed copy of the link's font is set back, so its family and size stay as they were.
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    words->addWidget(link, 0, Qt::AlignLeft);
    layout->addLayout(words, 1);
    return row;
}

} // namespace

// The flow is created from the member services_, as the parameter has been moved from by then.
// This relies on services_ being declared before flow_ in the class.
SignUp::SignUp(QString email, QString password, ScreenServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services)), flow_(SignUpFlow::create(services_))
{
    setObjectName(QStringLiteral("signUp"));
    setAutoFillBackground(true);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(AccountForm::title(texts.register_(), form));
    email_ = AccountForm::textField(texts.email(), IntegrationKeys::getKey(IntegrationKey::textFieldRegisterEmail), form);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    email_->setText(email);
    column->addWidget(email_);

    password_ = AccountForm::textField(texts.password(), IntegrationKeys::getKey(IntegrationKey::textFieldRegisterPassword), form);
    password_->setInputMethodHints(Qt::ImhNoPredictiveText);
    // Must agree with the initial passwordHidden_ (true), since the eye button flips that flag and
    // derives the echo mode from it.
    password_->setEchoMode(QLineEdit::Password);
    password_->setText(password);
    eye_ = new QAction(password_);
    eye_->setObjectName(kPasswordToggle);
    password_->addAction(eye_, QLineEdit::TrailingPosition);
    column->addWidget(password_);
    passwordError_ = AccountForm::errorLine(kPasswordError, form);
    column->addWidget(passwordError_);

    create_ = new SubmitButton(texts.createAccount(), [this] { submit(); }, IntegrationKey::signupButton, false, false, form);
    column->addWidget(create_);

    terms_ = new QCheckBox(form);
    terms_->setObjectName(kTermsBox);
    QPushButton *termsLink = AccountForm::linkButton(texts.termsOfService(), kTermsLink, form);
    column->addWidget(acceptRow(terms_, texts.ageConfirmation(), termsLink, form));
    privacy_ = new QCheckBox(form);
    privacy_->setObjectName(kPrivacyBox);
    QPushButton *privacyLink = AccountForm::linkButton(texts.privacyPolicy(), kPrivacyLink, form);
    column->addWidget(acceptRow(privacy_, texts.iAccept() + QStringLiteral(" "), privacyLink, form));

    auto *loginRow = new QHBoxLayout;
    loginRow->addStretch(1);
    QLabel *already = AccountForm::plain(texts.alreadyRegistered() + QStringLiteral(" "), form);
    // Without wrapping the text keeps to one line, and the stretches on both sides centre it
    // together with its link.
    already->setWordWrap(false);
    loginRow->addWidget(already);
    QPushButton *login = AccountForm::linkButton(texts.signIn(), kLoginLink, form);
    loginRow->addWidget(login);
    loginRow->addStretch(1);
    column->addLayout(loginRow);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(AccountForm::page(form, this));

    // Connected only after the fields were filled and all widgets exist: validateInput() reads
    // both boxes, the error line and the button, so a signal from setText() above would have met
    // null pointers.
    connect(password_, &QLineEdit::textChanged, this, [this] { validateInput(); });
    connect(terms_, &QCheckBox::toggled, this, [this] { validateInput(); });
    connect(privacy_, &QCheckBox::toggled, this, [this] { validateInput(); });
    connect(eye_, &QAction::triggered, this, [this] {
        passwordHidden_ = !passwordHidden_;
        password_->setEchoMode(passwordHidden_ ? QLineEdit::Password : QLineEdit::Normal);
        // Redraws the eye as well, because its icon depends on passwordHidden_.
        applyColours();
    });
    connect(termsLink, &QPushButton::clicked, this, [this] { services_.open(QUrl(QString::fromUtf8(AppConfig::termsUrl))); });
    connect(privacyLink, &QPushButton::clicked, this, [this] { services_.open(QUrl(QString::fromUtf8(AppConfig::privacyUrl))); });
    connect(login, &QPushButton::clicked, this, &SignUp::backToSignIn);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("backToSignInShortcut"));
    connect(escape, &QShortcut::activated, this, &SignUp::backToSignIn);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SignUp::applyColours);
    // Sets the first state of error line and button, as the texts handed to the constructor were
    // set before the signals were connected.
    validateInput();
}

bool SignUp::validateInput()
{
    // No error becomes an empty text, which replaces an earlier message. The boxes do not count
    // towards the returned value; they only affect the button.
    const std::optional<QString> error = AccountRules::signUpPasswordError(password_->text());
    AccountForm::setError(passwordError_, error.value_or(QString()));
    refreshButton();
    return !error;
}

void SignUp::refreshButton()
{
    // Asks the same canSubmit() that registerAccount() checks again, so the button and the flow
    // follow one rule.
    create_->setEnabled(SignUpFlow::canSubmit(terms_->isChecked(), privacy_->isChecked(), password_->text()));
    create_->setLoading(flow_->busy());
}

void SignUp::backToSignIn()
{
    if (services_.navigator)
        services_.navigator->replace(new Login(services_));
}

void SignUp::submit()
{
    if (flow_->busy())
        return;
    // A QCoro task starts running when it is called, up to its first suspension. The flow has
    // therefore already set its busy mark when refreshButton() below reads it, and the button
    // shows the loading state at once.
    QCoro::Task<SignUpOutcome> registration =
        flow_->registerAccount(email_->text(), password_->text(), terms_->isChecked(), privacy_->isChecked());
    refreshButton();
    runFor(this, std::move(registration), [this](const SignUpOutcome &outcome) {
        // After a failure the flow is no longer busy and the button can be pressed again. After a
        // registration it stays busy, so the button keeps loading until the screen is replaced.
        refreshButton();
        if (outcome.result == SignUpOutcome::Result::failed) {
            showTopSnackbarMessage(AccountNotices::registrationFailed(), SnackBarType::error, this);
            return;
        }
        // An ignored outcome matches neither branch and leaves the screen as it is.
        if (outcome.result == SignUpOutcome::Result::registered && services_.navigator) {
            auto *check = new CheckYourInbox(outcome.state, services_);
            services_.navigator->replace(check);
            // Shown on the new page, since this screen has just been replaced.
            if (outcome.keyringUnavailable)
                showTopSnackbarMessage(AccountNotices::keyringUnavailable(), SnackBarType::info, check);
        }
    });
}

void SignUp::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // Works on a copy of the current palette, so the roles other than Window keep their colours.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    AccountForm::applyColours(this);
    eye_->setIcon(eyeIcon(!passwordHidden_, colors.textColorGrey()));
}

void SignUp::mousePressEvent(QMouseEvent *event)
{
    // A press beside the fields takes the focus from them. The ancestor check leaves a focused
    // widget outside this screen alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    validateInput();
    QWidget::mousePressEvent(event);
}
