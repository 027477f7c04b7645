#pragma once
// The last action of the tab app bars (Trade, Assets, History, Portfolio): the place of a notification
// button. The desktop has no in-app notifications to show, so it is an empty box that takes no room.
#include <QWidget>

#include <memory>

class MainState;

class NotificationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationWidget(std::shared_ptr<MainState> state, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {0, 0}; }

private:
    std::shared_ptr<MainState> state_;
};
