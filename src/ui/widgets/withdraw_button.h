#pragma once
// The round "Withdraw" action of the portfolio header. Only connectors that can withdraw show it; on
// the others it takes no room, so the header shows the deposit button alone.
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class MainState;
class QToolButton;
class QLabel;

class WithdrawButton : public QWidget
{
    Q_OBJECT
public:
    WithdrawButton(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    // Asks the current connector again; the owner calls it when it redraws (an exchange change).
    void update();
    QToolButton *button() const { return button_; }

private:
    void press();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QToolButton *button_ = nullptr;
    QLabel *label_ = nullptr;
};
