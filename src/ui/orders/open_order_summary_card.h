#pragma once
// The totals under the open-order list: volume, the amount not held by orders, and the quote value.
#include "model/balance_object.h"
#include "model/open_kraken_order.h"
#include "model/ticker_info.h"

#include <QWidget>

#include <optional>

class QLabel;

class OpenOrderSummaryCard : public QWidget
{
    Q_OBJECT
public:
    OpenOrderSummaryCard(QList<OpenKrakenOrder> shown, std::optional<BalanceObject> balance,
                         std::optional<TickerInfo> ticker, QWidget *parent = nullptr);

    // Redraws for the orders the list shows now.
    void setOrders(const QList<OpenKrakenOrder> &shown);

    QLabel *volumeLabel() const { return volume_; }
    QLabel *availableLabel() const { return available_; }
    QLabel *quoteLabel() const { return quote_; }

private:
    void applyColours();

    std::optional<BalanceObject> balance_;
    std::optional<TickerInfo> ticker_;
    QLabel *volume_ = nullptr;
    QLabel *available_ = nullptr;
    QLabel *quote_ = nullptr;
};
