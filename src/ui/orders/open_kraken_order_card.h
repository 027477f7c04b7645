#pragma once
// One open order of the exchange: its description, value, id, status, opening time, how much of it was
// executed, and a button that asks its screen to cancel it. The cancel belongs to the screen (a filter
// edit rebuilds the cards while it runs): the card only shows whether one is running for its order.
// While the list loads, the card is a grey placeholder.
#include "model/open_kraken_order.h"

#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QLabel;
class QProgressBar;
class QPushButton;

class OpenKrakenOrderCard : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        std::shared_ptr<MainState> mainState;
        OpenKrakenOrder order;
        bool loading = false;
        // A cancel of this order is running, or went unanswered: the button stays off and says so.
        bool cancelling = false;
        bool unconfirmed = false;
        // The screen's cancel of this order.
        std::function<void(const OpenKrakenOrder &)> onCancel;
    };

    explicit OpenKrakenOrderCard(Params params, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return cancel_; }
    QLabel *descriptionLabel() const { return description_; }
    QLabel *valueLabel() const { return value_; }
    QLabel *idLabel() const { return id_; }
    QLabel *statusLabel() const { return status_; }
    QLabel *timeLabel() const { return time_; }
    QProgressBar *progress() const { return progress_; }

    // Asks the screen to cancel the order; nothing happens for an order without id.
    void cancelOrder();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyColours();

    Params params_;
    QLabel *description_ = nullptr;
    QLabel *value_ = nullptr;
    QLabel *id_ = nullptr;
    QLabel *status_ = nullptr;
    QLabel *time_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *cancel_ = nullptr;
};
