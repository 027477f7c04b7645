/*
 * Builds the sign-in form and its loading view, and turns the outcomes of SignInFlow into what the
 * user sees. The constructor starts on the loading view while the stored credentials are read; a
 * complete pair then starts an automatic attempt, anything else brings up the form. The button,
 * Enter and the automatic start all meet in tryLogin(), and handleOutcome() maps the result to a
 * message, a further screen or the main window. The busy state lives in the flow alone, so
 * refreshBusy() has to copy it to the button whenever it may have changed.
 */
#include "ui/account/login.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/account/account_form.h"
#include "ui/account/account_notices.h"
#include "ui/account/check_your_inbox.h"
#include "ui/account/forgot_password.h"
#include "ui/account/sign_up.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/kit/store_notices.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/eye_icon.h"
#include "ui/widgets/lottie_animation.h"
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
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The one message of every failed attempt: the screen does not tell a refused password from a
// network failure.
const QString kLoginFailed = QStringLiteral("Email oder Passwort sind falsch");
const QString kGateRefused = QStringLiteral(
    "Authentifizierung fehlgeschlagen. Bitte App neu öffnen um BioMetric auth erneut zu versuchen.");
} // namespace

// services_ is declared before flow_, so it is already filled when the flow is created from it;
// the parameter has been moved from by then.
Login::Login(ScreenServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services)), flow_(SignInFlow::create(services_))
{
    setObjectName(QStringLiteral("login"));
    // As a child widget this screen paints the Window colour set in applyColours() only with this
    // switched on.
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    body_ = new QStackedWidget(this);
    // Both views must exist before setFormShown() and applyColours() run, since those use their
    // widgets without a null check.
    form_ = buildForm();
    loading_ = buildLoadingView();
    // The order fixes the page numbers setFormShown() relies on: 0 is the loading view, 1 the
    // form.
    body_->addWidget(AccountForm::page(loading_, body_));
    body_->addWidget(AccountForm::page(form_, body_));
    column->addWidget(body_);
    setFormShown(false);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &Login::applyColours);

    runFor(this, flow_->loadPrefs(), [](bool dark) {
        if (dark)
            ColorNotifier::shared().setIsDark(true);
    }, [](const std::exception &e) { debugLog(QStringLiteral("Preferences not loaded: ") + QString::fromUtf8(e.what())); });

    runFor(
        this, flow_->readStored(),
        [this](const StoredSignIn &stored) {
            email_->setText(stored.user.email);
            password_->setText(stored.user.password);
            // Has to be settled before checkAutoLogin(). With no stored password it stays false,
            // and the eye then toggles without asking.
            passwordFromStore_ = !stored.user.password.isEmpty();
            checkAutoLogin();
        },
        [this](const std::exception &e) {
            // An unreadable store must not leave the loading view standing: the user signs in by hand.
            debugLog(QStringLiteral("Stored credentials not read: ") + QString::fromUtf8(e.what()));
            setFormShown(true);
            // Only a store error is told to the user; any other exception is just logged, and the
            // form appears without a notice.
            if (dynamic_cast<const StoreException *>(&e))
                showTopSnackbarMessage(StoreNotices::forError(e), SnackBarType::info, this);
        });
}

QWidget *Login::buildForm()
{
    const AppLocalizations &texts = AppLocalizations::current();
    auto *form = new QWidget;
    form->setObjectName(kForm);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    email_ = AccountForm::textField(texts.email(), QStringLiteral("textFieldLoginUsername"), form);
    emailError_ = AccountForm::errorLine(kEmailError, form);
    column->addWidget(email_);
    column->addWidget(emailError_);

    password_ = AccountForm::textField(texts.password(), QStringLiteral("textFieldLoginPassword"), form);
    eye_ = new QAction(password_);
    eye_->setObjectName(kPasswordToggle);
    password_->addAction(eye_, QLineEdit::TrailingPosition);
    column->addWidget(password_);
    passwordError_ = AccountForm::errorLine(kPasswordError, form);
    column->addWidget(passwordError_);
    // Needs password_ and eye_, both created above.
    setPasswordHidden(true);

    auto *row = new QHBoxLayout;
    rememberMe_ = new QCheckBox(texts.rememberMe(), form);
    rememberMe_->setObjectName(kRememberMe);
    // Checked from the start because an automatic attempt reads this box too: unchecked, a
    // successful automatic sign-in would clear the very credentials it came from.
    rememberMe_->setChecked(true);
    row->addWidget(rememberMe_);
    row->addStretch(1);
    forgot_ = AccountForm::linkButton(texts.forgotPassword(), kForgotPassword, form);
    row->addWidget(forgot_);
    column->addLayout(row);

    loginButton_ = new SubmitButton(texts.signIn(), [this] { tryLogin(); }, IntegrationKey::buttonLogin, false, false, form);
    column->addWidget(loginButton_);

    auto *registerRow = new QHBoxLayout;
    registerRow->addStretch(1);
    noAccount_ = AccountForm::plain(texts.noAccount(), form);
    noAccount_->setWordWrap(false);
    registerRow->addWidget(noAccount_);
    // The leading space separates the link from the question to its left, as the row adds no text
    // of its own.
    register_ = AccountForm::linkButton(QStringLiteral(" ") + texts.register_(),
                                        IntegrationKeys::getKey(IntegrationKey::textRegister), form);
    registerRow->addWidget(register_);
    registerRow->addStretch(1);
    column->addLayout(registerRow);

    const QString appVersion = QCoreApplication::applicationVersion();
    // With version 1.2 the line reads as the label, a space and 1.2; without one it is the label
    // alone, with no trailing space.
    version_ = AccountForm::plain(texts.version() + (appVersion.isEmpty() ? QString() : QStringLiteral(" ") + appVersion), form);
    version_->setObjectName(kVersion);
    version_->setAlignment(Qt::AlignCenter);
    column->addWidget(version_);

    connect(email_, &QLineEdit::textChanged, this, [this] { validateInput(); });
    // A stored "abc" extended to "abcd" still counts as coming from the store; emptying the field
    // first and then typing does not.
    connect(password_, &QLineEdit::textChanged, this, [this] {
        // Only once the stored password is wiped out is what the field holds the user's own typing.
        if (password_->text().isEmpty())
            passwordFromStore_ = false;
        validateInput();
    });
    // Enter bypasses the button and so its disabled state; empty fields are turned down by the
    // flow, which answers incomplete.
    connect(email_, &QLineEdit::returnPressed, this, &Login::tryLogin);
    connect(password_, &QLineEdit::returnPressed, this, &Login::tryLogin);
    connect(eye_, &QAction::triggered, this, &Login::togglePassword);
    connect(forgot_, &QPushButton::clicked, this, [this] {
        if (!services_.navigator)
            return;
        runFor(this, services_.navigator->push(new ForgotPassword(email_->text().trimmed(), services_)), [](const QVariant &) {});
    });
    connect(register_, &QPushButton::clicked, this, [this] {
        if (!services_.navigator)
            return;
        // The stored password opens this account's cloud copies of the key pairs: it never leaves the
        // sign-in field, whose eye is gated, for the sign-up card, whose eye is not.
        const QString password = passwordFromStore_ ? QString() : password_->text();
        runFor(this, services_.navigator->push(new SignUp(email_->text().trimmed(), password, services_)),
               [](const QVariant &) {});
    });
    return form;
}

// Centres the animation and its text between two stretches. The text gets its colour only in
// applyColours().
QWidget *Login::buildLoadingView()
{
    auto *view = new QWidget;
    view->setObjectName(kLoadingView);
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto *animation = new LottieAnimation(QStringLiteral("assets/animations/crypto-loading.json"), true, view);
    animation->setFixedSize(50, 50);
    row->addWidget(animation);
    loadingText_ = new QLabel(AppLocalizations::current().loggingIn(), view);
    loadingText_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 30));
    row->addWidget(loadingText_);
    row->addStretch(1);
    return view;
}

// Runs once at construction and again on each colour change, so whatever takes a colour from the
// notifier by value must be set anew here.
void Login::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    AccountForm::applyColours(this);
    // HexArgb keeps the alpha channel, written first: half-transparent black becomes #80000000.
    loadingText_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                    .arg(colors.messageTextColor().name(QColor::HexArgb)));
    rememberMe_->setStyleSheet(QStringLiteral("QCheckBox { color: %1; background: transparent; }")
                                   .arg(colors.textColor().name(QColor::HexArgb)));
    eye_->setIcon(eyeIcon(!passwordHidden_, colors.textColorGrey()));
}

// Switches the page, independently of whether an attempt runs: a manual attempt stays on the form
// with the button loading, and only the automatic one runs behind the loading view.
void Login::setFormShown(bool shown)
{
    formShown_ = shown;
    body_->setCurrentIndex(shown ? 1 : 0);
    // The address field takes the keyboard only when no attempt is under way.
    if (shown && !flow_->busy())
        email_->setFocus(Qt::OtherFocusReason);
    refreshBusy();
}

void Login::refreshBusy()
{
    loginButton_->setLoading(flow_->busy());
}

void Login::checkAutoLogin()
{
    // A stored address of a single space passes this test, but the flow trims it to nothing and
    // answers incomplete, which brings up the form.
    if (!email_->text().isEmpty() && !password_->text().isEmpty()) {
        // Must come before tryLogin(): the flow puts its authentication gate only before attempts
        // marked automatic, and only with extra security enabled. Nothing in this class takes the
        // mark back, so later attempts from this screen meet the gate too.
        flow_->setAutomatic();
        tryLogin();
    } else {
        setFormShown(true);
    }
}

bool Login::validateInput()
{
    const AccountRules::LoginValidation result =
        AccountRules::validateLogin(email_->text(), password_->text(), AppLocalizations::current());
    // Both error lines are set on every call, so a message from an earlier check is replaced once
    // its field passes.
    AccountForm::setError(emailError_, result.emailError.value_or(QString()));
    AccountForm::setError(passwordError_, result.passwordError.value_or(QString()));
    loginButton_->setEnabled(result.valid());
    return result.valid();
}

void Login::tryLogin()
{
    // Called for the messages it shows; whether the attempt goes ahead is decided by the flow.
    validateInput();
    if (flow_->busy())
        return;
    QCoro::Task<SignInOutcome> attempt = flow_->attempt(email_->text(), password_->text(), rememberMe_->isChecked());
    // A QCoro task runs at once up to its first suspension, so the flow has already marked itself
    // busy here and the button can show it.
    refreshBusy();
    runFor(this, std::move(attempt), [this](const SignInOutcome &outcome) { handleOutcome(outcome); },
           [this](const std::exception &e) {
               debugLog(QString::fromUtf8(e.what()));
               refreshBusy();
               setFormShown(true);
           });
}

void Login::handleOutcome(const SignInOutcome &outcome)
{
    using Result = SignInOutcome::Result;
    // The flow has released its busy flag by now, except after signedIn, where the button keeps
    // loading until the screen is replaced.
    refreshBusy();
    switch (outcome.result) {
    // Another attempt is still running and will bring its own outcome, so the page stays as it is.
    case Result::ignored:
        return;
    case Result::incomplete:
        setFormShown(true);
        return;
    case Result::gateRefused:
        showTopSnackbarMessage(kGateRefused, SnackBarType::error, this);
        setFormShown(true);
        return;
    case Result::failed:
        // The form comes first, so that the dialog does not stand over the loading view of an
        // automatic attempt.
        setFormShown(true);
        runFor(this, showInfoDialog(this, kLoginFailed, ColorNotifier::shared(), AppLocalizations::current().error()),
               [](const std::optional<QString> &) {});
        return;
    case Result::notVerified:
        // The form is made current before the e-mail check covers it. The second call, once that
        // screen closes, mainly returns the focus to the address field.
        setFormShown(true);
        if (services_.navigator)
            runFor(this, services_.navigator->push(new CheckYourInbox(outcome.state, services_)),
                   [this](const QVariant &) { setFormShown(true); });
        return;
    case Result::signedIn:
        if (services_.navigator) {
            QWidget *main = services_.opens().makeMainWindow(services_, outcome.state);
            main->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
            // Replaces this screen: it is deleted once the event loop gets there.
            services_.navigator->replace(main);
            // The sign-in succeeded even though the store did not. The notice is attached to the
            // main window because this screen is about to go, and it names the damaged entry if
            // one is known.
            if (outcome.keyringUnavailable)
                showTopSnackbarMessage(outcome.damagedStoreEntry.isEmpty() ? StoreNotices::keyringUnavailable()
                                                                          : StoreNotices::damaged(outcome.damagedStoreEntry),
                                       SnackBarType::info, main);
        }
        return;
    }
}

void Login::togglePassword()
{
    // Hiding needs no permission. Showing is free only if the password was typed by hand and no
    // automatic attempt was made; otherwise the flow asks for authentication first.
    if (!passwordHidden_ || (!flow_->automatic() && !passwordFromStore_)) {
        setPasswordHidden(!passwordHidden_);
        return;
    }
    runFor(this, flow_->mayTogglePassword(passwordFromStore_), [this](bool admitted) {
        if (admitted)
            setPasswordHidden(!passwordHidden_);
    });
}

// Keeps flag, echo mode and icon in step. It does not ask the gate itself, so a caller that
// reveals the password must have done so.
void Login::setPasswordHidden(bool hidden)
{
    passwordHidden_ = hidden;
    password_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setIcon(eyeIcon(!hidden, ColorNotifier::shared().textColorGrey()));
}

void Login::mousePressEvent(QMouseEvent *event)
{
    // A click beside the fields takes the keyboard focus away and checks what was typed.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Losing the focus validates nothing by itself; this call also brings up the messages of
    // fields that were never typed in.
    validateInput();
    QWidget::mousePressEvent(event);
}
