#pragma once
// Opens the chart and details of an open position's asset, marked at the position's purchase.
#include "model/order.h"
#include "model/price_type.h"

#include <QPointer>
#include <QToolButton>

#include <memory>

class MainState;
class Navigator;

class ShowChartAction : public QToolButton
{
    Q_OBJECT
public:
    ShowChartAction(std::shared_ptr<MainState> state, Order order, Navigator *navigator,
                    PriceType priceType = PriceType::ask, QWidget *parent = nullptr);

    void openChart();

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
    Order order_;
    QPointer<Navigator> navigator_;
    PriceType priceType_;
};
