#pragma once
// The partial sales made from a position, asked from the backend once when the panel is made: a
// small spinner while the answer is out, then one card per sale (a tap opens the closed trade), or
// "No partial sells". A failed request says so instead of spinning forever.
#include "model/history_entity.h"
#include "model/order.h"
#include "ui/shell/screen_services.h"

#include <QFrame>

#include <memory>

class MainState;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One partial sale: amount and asset, value now and before, and a band in the result's colour with
// the sale date, the money result and the percentage. A tap anywhere or on "Details" opens the trade.
class PartialSellCard : public QFrame
{
    Q_OBJECT
public:
    PartialSellCard(HistoryEntity entry, std::shared_ptr<MainState> mainState, ScreenServices services,
                    QWidget *parent = nullptr);

    const HistoryEntity &entry() const { return entry_; }
    void open();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    HistoryEntity entry_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QLabel *title_ = nullptr;
    QLabel *values_ = nullptr;
    QWidget *band_ = nullptr;
    QLabel *date_ = nullptr;
    QLabel *money_ = nullptr;
    QLabel *percent_ = nullptr;
    QPushButton *details_ = nullptr;
};

class OrderPartialSells : public QFrame
{
    Q_OBJECT
public:
    enum class LoadState { loading, done, failed };

    OrderPartialSells(std::shared_ptr<Order> order, std::shared_ptr<MainState> mainState, ScreenServices services,
                      QWidget *parent = nullptr);

    LoadState loadState() const { return loadState_; }
    QList<PartialSellCard *> cards() const;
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
