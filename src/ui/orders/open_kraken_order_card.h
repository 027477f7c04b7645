#pragma once
// One open order of the exchange: its description, value, id, status, opening time, how much of it was
// executed, and a button that cancels it. While the list loads, the card is a grey placeholder.
#include "model/open_kraken_order.h"
#include "storage/app_prefs.h"
#include "ui/shell/screen_services.h"

#include <QPointer>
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
        AppPrefs prefs;
        std::function<void()> reload; // the list's load
        bool loading = false;
        ScreenServices services;
        // The open-orders page a successful cancel closes.
        QPointer<QWidget> screen;
    };

    explicit OpenKrakenOrderCard(Params params, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return cancel_; }
    QLabel *descriptionLabel() const { return description_; }
    QLabel *valueLabel() const { return value_; }
    QLabel *idLabel() const { return id_; }
    QLabel *statusLabel() const { return status_; }
    QLabel *timeLabel() const { return time_; }
    QProgressBar *progress() const { return progress_; }

    // Asks the exchange to cancel the order; nothing happens for an order without id.
    void cancelOrder();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void cancelled(const Json &reply);
    void applyColours();

    Params params_;
    QLabel *description_ = nullptr;
    QLabel *value_ = nullptr;
    QLabel *id_ = nullptr;
    QLabel *status_ = nullptr;
    QLabel *time_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *cancel_ = nullptr;
    bool cancelling_ = false;
};
