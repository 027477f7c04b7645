#pragma once
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QPushButton>

#include <memory>

class MainState;

// "Sell" on the position details screen: opens the sell screen and, on "sold" or "deleted", closes the
// page that holds the button with the same word, so that its pusher learns of it.
class SellButton : public QPushButton
{
    Q_OBJECT
public:
    SellButton(Order order, std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

private:
    void open();

    Order order_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
};
