#pragma once
// The sign-up screen: e-mail address, password (at least 10 characters), the two boxes for the terms
// and the privacy policy, and "Create account". A registration replaces it with the e-mail check; its
// "Login" link replaces it with a new sign-in screen. The decisions live in SignUpFlow.
#include "ui/account/sign_up_flow.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SubmitButton;

class SignUp : public QWidget
{
    Q_OBJECT
public:
    SignUp(QString email, QString password, ScreenServices services, QWidget *parent = nullptr);

    static inline const QString kPasswordToggle = QStringLiteral("toggleRegisterPasswordVisibility");
    static inline const QString kPasswordError = QStringLiteral("registerPasswordError");
    static inline const QString kTermsBox = QStringLiteral("acceptTerms");
    static inline const QString kPrivacyBox = QStringLiteral("acceptPrivacy");
    static inline const QString kTermsLink = QStringLiteral("termsLink");
    static inline const QString kPrivacyLink = QStringLiteral("privacyLink");
    static inline const QString kLoginLink = QStringLiteral("signUpLoginLink");

    QLineEdit *emailField() const { return email_; }
    QLineEdit *passwordField() const { return password_; }
    SubmitButton *createButton() const { return create_; }
    const std::shared_ptr<SignUpFlow> &flow() const { return flow_; }

    // The password rule; shows its message and answers whether it passes.
    bool validateInput();
    void submit();
    // Back to the sign-in form: the "Login" link and Escape.
    void backToSignIn();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refreshButton();
    void applyColours();

    ScreenServices services_;
    std::shared_ptr<SignUpFlow> flow_;
    bool passwordHidden_ = true;
    QLineEdit *email_ = nullptr;
    QLineEdit *password_ = nullptr;
    QAction *eye_ = nullptr;
    QLabel *passwordError_ = nullptr;
    SubmitButton *create_ = nullptr;
    QCheckBox *terms_ = nullptr;
    QCheckBox *privacy_ = nullptr;
};
