#pragma once
// The desktop's local-authentication prompt: a small modal dialog asking for the account password.
// It only collects the text; PasswordAuthenticator decides.
#include "storage/local_auth.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QLabel;
class QPushButton;

class PasswordAuthDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kFieldName = "passwordAuthField";

    explicit PasswordAuthDialog(QWidget *parent = nullptr, const QString &title = QStringLiteral("Tavolin"),
                                const QString &prompt = QStringLiteral("Please enter your account password to continue."));
    ~PasswordAuthDialog() override;

    QString enteredPassword() const;
    // True while the destructor runs: whoever reacts to answered() then must not touch the dialog.
    bool isBeingDestroyed() const { return destroying_; }

Q_SIGNALS:
    // Sent exactly once: on OK with the text, on Cancel, Escape, closing or destruction without it.
    void answered(bool accepted, const QString &password);

protected:
    void done(int result) override;

private:
    void sendAnswer(bool accepted);

    QLabel *label_ = nullptr;
    QLineEdit *field_ = nullptr;
    QPushButton *okButton_ = nullptr;
    bool answered_ = false;
    bool destroying_ = false;
};

// Opens a PasswordAuthDialog over parent without blocking the event loop and answers what was entered.
class DialogPasswordPrompt : public PasswordPrompt
{
public:
    explicit DialogPasswordPrompt(QWidget *parent, QString title = QStringLiteral("Tavolin"),
                                  QString prompt = QStringLiteral("Please enter your account password to continue."));
    QCoro::Task<std::optional<QString>> askPassword() override;
    // "Wrong password." on the window's snackbar, while the window lives.
    void refused() override;
    static QString refusedText();

private:
    QPointer<QWidget> parent_;
    QString title_;
    QString prompt_;
};
