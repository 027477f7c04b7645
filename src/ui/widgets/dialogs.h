#pragma once
// The four dialogs every screen uses for outcomes and questions: information, acknowledgement,
// yes-or-no and the typed confirmation before the account is deleted.
//
// Each call builds a new window-modal QDialog over the context's window, opens it with open() and
// returns a task that completes once, when the dialog closes, with the value of the pressed button,
// or with nothing when the user dismissed it (Escape or the window's close button, where allowed) or
// the context's window went away meanwhile. No nested event loop runs.
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class ColorNotifier;
class QLineEdit;
class QPushButton;

// ---- The decisions, free of any window ----

// The codes a dialog closes with; a dismissal is QDialog::Rejected.
namespace DialogCode {
inline constexpr int dismissed = QDialog::Rejected;
inline constexpr int yes = QDialog::Accepted;
inline constexpr int no = 2;
} // namespace DialogCode

// The info and acceptance dialogs answer "OK" for their button and nothing for a dismissal.
std::optional<QString> infoDialogResult(int code);
// The yes-or-no dialogs answer true, false, or nothing for a dismissal.
std::optional<bool> confirmDialogResult(int code);

// Title, button (and for the yes-or-no dialog message) colour: white in dark mode, else 0xFF0F172A.
QColor dialogTextColor(bool isDark);
// The delete action of the typed confirmation: the theme's danger colour of the mode when enabled, otherwise grey
// (0xFF94A3B8 dark, 0xFF64748B standard).
QColor deleteActionColor(bool enabled, bool isDark);

// The whole text must be "delete": exactly, with case, no trimming.
bool isDeleteConfirmationText(const QString &text);

// The typed confirmation's switch: the first matching text turns it on and nothing turns it off
// again. Writes "NOW SUBMITTABLE" to the debug log on every matching text.
class DeleteConfirmation
{
public:
    // Answers whether the delete action is enabled after this text.
    bool textChanged(const QString &text);
    bool submittable() const { return submittable_; }

private:
    bool submittable_ = false;
};

// ---- The dialogs ----

// Object names of the controls, for tests and for styling.
namespace DialogKeys {
inline const QString title = QStringLiteral("dialogTitle");
inline const QString message = QStringLiteral("dialogMessage");
inline const QString okButton = QStringLiteral("okButton");
inline const QString cancelButton = QStringLiteral("cancelButton");
inline const QString abortButton = QStringLiteral("abortButton");
inline const QString deleteAccountButton = QStringLiteral("deleteAccountButton");
inline const QString confirmTextField = QStringLiteral("confirmTextField");
} // namespace DialogKeys

// A dialog whose dismissal (Escape, close button) can be switched off, and a click on whose
// background takes the keyboard focus away from its text fields.
class AppDialog : public QDialog
{
    Q_OBJECT
public:
    AppDialog(QWidget *parent, bool dismissible);
    bool dismissible() const { return dismissible_; }
    // While a request the dialog started runs, neither Escape nor a click outside may close it.
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool dismissible_;
};

// Dismissible; one "Ok" button answering "OK".
QCoro::Task<std::optional<QString>> showInfoDialog(QWidget *context, const QString &message,
                                                   const ColorNotifier &colors,
                                                   const QString &header = QStringLiteral("Info"));
// The info dialog over context in the theme's colours, if context still exists when it is asked for:
// for a button's click, whose handler does not wait for it.
QCoro::Task<void> showInfo(QPointer<QWidget> context, QString text);
// Not dismissible: the user must press "Ok", which answers "OK".
QCoro::Task<std::optional<QString>> showAcceptDialog(QWidget *context, const QString &message,
                                                     const ColorNotifier &colors);
// Dismissible; "Cancel" answers false, "Ok" true.
QCoro::Task<std::optional<bool>> showConfirmDialog(QWidget *context, const QString &message,
                                                   const ColorNotifier &colors,
                                                   const QString &header = QStringLiteral("Info"));
// Dismissible; "Abort" answers false; "Delete account" is enabled once "delete" was typed and answers
// true.
QCoro::Task<std::optional<bool>> showTextFieldConfirmDialog(QWidget *context, const ColorNotifier &colors);
