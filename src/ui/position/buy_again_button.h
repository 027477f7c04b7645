#pragma once
// "Buy again": opens the buy screen for the position's asset. What the buy screen answers is not used.
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QPushButton>

#include <memory>

class MainState;

class BuyAgainButton : public QPushButton
{
    Q_OBJECT
public:
    BuyAgainButton(std::shared_ptr<Order> order, std::shared_ptr<MainState> mainState, ScreenServices services,
                   QWidget *parent = nullptr);

    void open();

private:
    void applyColours();

    std::shared_ptr<Order> order_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
};
