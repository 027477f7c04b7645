/*
 * Asks for a password in a modal dialog and hands the answer to a coroutine. askPassword() runs
 * ask(), which opens the dialog and awaits its answered signal: OK yields the typed text, Cancel
 * or destruction an empty optional. done() and the destructor both go through sendAnswer(), which
 * emits once per dialog.
 */
#include "ui/widgets/password_auth_dialog.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/snack_bar.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoreApplication>

#include <coroutine>

PasswordAuthDialog::PasswordAuthDialog(QWidget *parent, const QString &title, const QString &prompt) : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(prompt, this);
    label_->setWordWrap(true);
    field_ = new QLineEdit(this);
    field_->setObjectName(QString::fromLatin1(kFieldName));
    field_->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    // OK starts disabled and follows the field's text below, so an empty password cannot be
    // confirmed with it.
    okButton_->setEnabled(false);
    okButton_->setDefault(true);
    layout->addWidget(label_);
    layout->addWidget(field_);
    layout->addWidget(buttons);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString &text) { okButton_->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PasswordAuthDialog::~PasswordAuthDialog()
{
    // A dialog torn down with its window must still release whoever waits for the answer.
    destroying_ = true;
    sendAnswer(false);
}

QString PasswordAuthDialog::enteredPassword() const { return field_->text(); }

// accept() and reject() both arrive here, so this one override answers for either button.
void PasswordAuthDialog::done(int result)
{
    QDialog::done(result);
    sendAnswer(result == QDialog::Accepted);
}

void PasswordAuthDialog::sendAnswer(bool accepted)
{
    if (answered_)
        return;
    // Set before the emit, so the destructor of a dialog already answered by done() sends nothing
    // more.
    answered_ = true;
    // Copied out before the field is cleared; the other way round, an accepted answer would be
    // empty.
    const QString text = accepted ? field_->text() : QString();
    field_->clear();
    Q_EMIT answered(accepted, text);
}

DialogPasswordPrompt::DialogPasswordPrompt(QWidget *parent, QString title, QString prompt)
    : parent_(parent), title_(std::move(title)), prompt_(std::move(prompt))
{
}

QString DialogPasswordPrompt::refusedText()
{
    return AppLocalizations::current().localeName().startsWith(QLatin1String("de"))
               ? QStringLiteral("Falsches Passwort. Bitte versuche es erneut.")
               : QStringLiteral("Wrong password. Please try again.");
}

void DialogPasswordPrompt::refused()
{
    if (parent_)
        showTopSnackbarMessage(refusedText(), SnackBarType::error, parent_);
}

namespace {

// Waits for the dialog's answer. QCoro's signal awaiter resumes through a queued call to the sender,
// which is dropped when the dialog dies with its window; this one resumes through the application
// object, so a destroyed dialog still ends the wait (as a refusal).
class AnswerAwaiter
{
public:
    explicit AnswerAwaiter(PasswordAuthDialog *dialog) : dialog_(dialog) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        // The handler shares the state by pointer, so it does not depend on the awaiter's own
        // lifetime.
        auto state = state_;
        QObject::connect(dialog_, &PasswordAuthDialog::answered, QCoreApplication::instance(),
                         [state, waiter](bool accepted, const QString &password) {
                             // A coroutine may be resumed only once for each suspension, so a
                             // second signal is ignored.
                             if (state->done)
                                 return;
                             state->done = true;
                             if (accepted)
                                 state->password = password;
                             // Queued, so the coroutine goes on from the event loop after the emit
                             // has returned, not inside the dialog's done() or destructor.
                             QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); },
                                                       Qt::QueuedConnection);
                         });
    }
    std::optional<QString> await_resume() { return state_->password; }

private:
    struct State
    {
        bool done = false;
        std::optional<QString> password;
    };
    PasswordAuthDialog *dialog_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The parameters are taken by value: the coroutine keeps its own copies across the wait.
QCoro::Task<std::optional<QString>> ask(QPointer<QWidget> parent, QString title, QString prompt)
{
    auto *dialog = new PasswordAuthDialog(parent.data(), title, prompt);
    QPointer<PasswordAuthDialog> guard(dialog);
    // open() returns at once, and the awaiter connects before control goes back to the event loop,
    // so no click comes too early.
    dialog->open();
    AnswerAwaiter answer(dialog);
    std::optional<QString> password = co_await answer;
    // A finished dialog is only hidden and must be deleted here; if it died with its window, guard
    // is null and nothing is left to do.
    if (guard && !guard->isBeingDestroyed())
        guard->deleteLater();
    co_return password;
}

} // namespace

QCoro::Task<std::optional<QString>> DialogPasswordPrompt::askPassword() { return ask(parent_, title_, prompt_); }
