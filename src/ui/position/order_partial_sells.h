#pragma once
// The partial sales made from a position, asked from the backend once when the panel is made: a
// small spinner while the answer is out, then one closed-trade card per sale (a tap opens the closed trade), or
// "No partial sells". A failed request says so instead of spinning forever.
#include "model/history_entity.h"
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QFrame>

#include <memory>

class HistoryCard;
class MainState;
class QLabel;
class QPushButton;
class QVBoxLayout;

class OrderPartialSells : public QFrame
{
    Q_OBJECT
public:
    enum class LoadState { loading, done, failed };

    OrderPartialSells(std::shared_ptr<Order> order, std::shared_ptr<MainState> mainState, ScreenServices services,
                      QWidget *parent = nullptr);

    LoadState loadState() const { return loadState_; }
    QList<HistoryCard *> cards() const;
    QLabel *messageLabel() const { return message_; }

private:
    void show(const QList<HistoryEntity> &sells);
    void applyColours();

    std::shared_ptr<Order> order_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    LoadState loadState_ = LoadState::loading;
    QWidget *spinner_ = nullptr;
    QLabel *message_ = nullptr;
    QVBoxLayout *list_ = nullptr;
};
