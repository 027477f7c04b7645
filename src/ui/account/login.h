#pragma once
// The sign-in screen: the first screen of the application, and where sign-out and a change of profile
// return to. It signs in automatically with the selected profile's stored credentials, otherwise
// from the form; a verified attempt replaces it with the main window, an unverified one pushes the
// e-mail check on top. The decisions live in SignInFlow.
#include "ui/account/account_rules.h"
#include "ui/account/sign_in_flow.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SubmitButton;

class Login : public QWidget
{
    Q_OBJECT
public:
    explicit Login(ScreenServices services, QWidget *parent = nullptr);

    // Object names of the controls without a test key of their own.
    static inline const QString kPasswordToggle = QStringLiteral("togglePasswordVisibility");
    static inline const QString kRememberMe = QStringLiteral("rememberMe");
    static inline const QString kForgotPassword = QStringLiteral("forgotPassword");
    static inline const QString kEmailError = QStringLiteral("emailError");
    static inline const QString kPasswordError = QStringLiteral("passwordError");
    static inline const QString kLoadingView = QStringLiteral("loginLoading");
    static inline const QString kForm = QStringLiteral("loginForm");
    static inline const QString kVersion = QStringLiteral("loginVersion");

    bool formShown() const { return formShown_; }
    bool busy() const { return flow_->busy(); }
    const std::shared_ptr<SignInFlow> &flow() const { return flow_; }
    QLineEdit *emailField() const { return email_; }
    QLineEdit *passwordField() const { return password_; }
    SubmitButton *loginButton() const { return loginButton_; }
    QAction *passwordToggle() const { return eye_; }
    bool passwordHidden() const { return passwordHidden_; }

    // Decides between an automatic attempt and the form, from what the fields hold.
    void checkAutoLogin();
    // Runs the validation and shows its messages; answers whether both fields pass.
    bool validateInput();
    // One attempt from what the fields hold.
    void tryLogin();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildLoadingView();
    void setFormShown(bool shown);
    void refreshBusy();
    void togglePassword();
    void setPasswordHidden(bool hidden);
    void handleOutcome(const SignInOutcome &outcome);
    void applyColours();

    ScreenServices services_;
    std::shared_ptr<SignInFlow> flow_;
    bool formShown_ = false;
    bool passwordHidden_ = true;
    // The password field holds the password read from the store (until the field is emptied).
    bool passwordFromStore_ = false;

    QStackedWidget *body_ = nullptr;
    QWidget *form_ = nullptr;
    QWidget *loading_ = nullptr;
    QLabel *loadingText_ = nullptr;
    QLineEdit *email_ = nullptr;
    QLineEdit *password_ = nullptr;
    QAction *eye_ = nullptr;
    QLabel *emailError_ = nullptr;
    QLabel *passwordError_ = nullptr;
    QCheckBox *rememberMe_ = nullptr;
    QPushButton *forgot_ = nullptr;
    SubmitButton *loginButton_ = nullptr;
    QLabel *noAccount_ = nullptr;
    QPushButton *register_ = nullptr;
    QLabel *version_ = nullptr;
};
