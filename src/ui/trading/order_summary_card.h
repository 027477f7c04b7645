#pragma once
// The pre-trade summary above the slide-to-confirm control: amount and value, the expected profit or
// loss of a sale and the exchange fee (market orders), or side, amount, limit price and total (limit
// orders). The fee schedule is asked once per card.
#include "model/order.h"
#include "model/order_fees.h"
#include "model/order_mode.h"
#include "model/ticker_info.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class CircularCoinImage;
class MainState;
class QLabel;
class QToolButton;
class AppLocalizations;

class OrderSummaryCard : public QWidget
{
    Q_OBJECT
public:
    struct Values
    {
        std::optional<TickerInfo> tickerInfo;
        std::optional<Order> order; // the position being sold; none for a buy
        QString orderType; // "market" or "limit"
        double total = 0.0;
        double amount = 0.0;
        double limitPrice = 0.0;
        double price = 0.0;
        OrderMode orderMode = OrderMode::buy;
    };

    // What the rows say, worked out without a window.
    enum class Tone { plain, muted, profit, loss };
    struct Part
    {
        QString text;
        Tone tone = Tone::plain;
        bool operator==(const Part &) const = default;
    };
    using Row = QList<Part>;
    struct Rows
    {
        Row first;
        Row second; // the profit row of a sale, the price row of a limit order
        Row third; // the fee row (market) or the total (limit)
        bool coinImage = false;
        bool feeInfo = false;
    };
    // The profit of selling amount of the position at price, net of the share of its purchase fee.
    // Nothing when it cannot be worked out (a position of no amount, a non-finite value).
    static std::optional<double> saleProfit(const Order &order, double price, double amount);
    static Rows rows(const Values &values, const QString &symbol, const std::optional<OrderFees> &fees,
                     const AppLocalizations &texts);
    // One line per tier: ">50000.0€ - Fee 0.24%".
    static QString feeTierText(const OrderFees &fees, const QString &symbol);

    OrderSummaryCard(std::shared_ptr<MainState> mainState, Values values, QWidget *parent = nullptr);

    // The screen's rebuild: new values, the same fee schedule.
    void update(Values values);

    const std::optional<OrderFees> &fees() const { return fees_; }
    QLabel *rowLabel(int index) const { return labels_[index]; }
    QToolButton *feeInfoButton() const { return feeInfo_; }
    static QColor toneColor(Tone tone);

private:
    void refresh();

    std::shared_ptr<MainState> mainState_;
    Values values_;
    std::optional<OrderFees> fees_;
    CircularCoinImage *coin_;
    QLabel *labels_[3];
    QToolButton *feeInfo_;
};
