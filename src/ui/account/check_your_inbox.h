#pragma once
// The e-mail check: asks the backend whether the new account's address is verified and, once it is,
// gives way to the main window, which becomes the root of the navigator (the sign-in page under it
// goes). Reached from the password reset it has no signed-in state and only ever answers "Please
// check your inbox". The decision lives in InboxCheckFlow.
#include "ui/account/inbox_check_flow.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class QPushButton;

class CheckYourInbox : public QWidget
{
    Q_OBJECT
public:
    CheckYourInbox(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    static inline const QString kCheckButton = QStringLiteral("checkEmailVerified");
    static inline const QString kBackButton = QStringLiteral("checkYourInboxBack");

    QPushButton *checkButton() const { return check_; }
    const std::shared_ptr<InboxCheckFlow> &flow() const { return flow_; }

    void check();

private:
    void applyColours();

    ScreenServices services_;
    std::shared_ptr<InboxCheckFlow> flow_;
    QPushButton *check_ = nullptr;
    QPushButton *back_ = nullptr;
    QWidget *picture_ = nullptr;
};
