#pragma once
// The password-reset screen: the address (checked against the e-mail pattern on every change) and
// "Reset password", which asks the backend to send the reset mail and then shows the e-mail check.
// Its "Login" link closes it. The decisions live in ResetPasswordFlow.
#include "ui/account/reset_password_flow.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class SubmitButton;

class ForgotPassword : public QWidget
{
    Q_OBJECT
public:
    ForgotPassword(QString email, ScreenServices services, QWidget *parent = nullptr);

    static inline const QString kEmailField = QStringLiteral("textFieldForgotPasswordEmail");
    static inline const QString kMessage = QStringLiteral("forgotPasswordMessage");
    static inline const QString kLoginLink = QStringLiteral("forgotPasswordLoginLink");
    // The hint of the address field.
    static inline const QString kSampleAddress = QStringLiteral("name@example.com");

    QLineEdit *emailField() const { return email_; }
    SubmitButton *resetButton() const { return reset_; }
    QLabel *message() const { return message_; }
    const std::shared_ptr<ResetPasswordFlow> &flow() const { return flow_; }

    void submit();
    // Back to the sign-in form: the "Login" link and Escape.
    void backToSignIn();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyColours();

    ScreenServices services_;
    std::shared_ptr<ResetPasswordFlow> flow_;
    QLineEdit *email_ = nullptr;
    QLabel *message_ = nullptr;
    SubmitButton *reset_ = nullptr;
};
