#pragma once
// The position's way into realizing its loss: an outlined button in the sell style that opens the
// realize-losses screen for this one position. It shows for every position, with a profit too. While
// the screen it opened exists, a further press opens nothing.
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

class MainState;

class RealizeLossButton : public QPushButton
{
    Q_OBJECT
public:
    RealizeLossButton(Order order, std::shared_ptr<MainState> mainState, ScreenServices services,
                      QWidget *parent = nullptr);

private:
    void open();
    void applyColours();

    Order order_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    // The screen this button opened, while it exists.
    QPointer<QWidget> screen_;
};
