#pragma once
// Opens the chart and details of an open position's asset, marked at the position's purchase.
#include "model/order.h"
#include "model/price_type.h"
#include "ui/kit/screen_services.h"

#include <QPointer>
#include <QToolButton>

#include <memory>

class MainState;

class ShowChartAction : public QToolButton
{
    Q_OBJECT
public:
    // Only the navigator and the screen openers of services are handed on: the chart opens with the
    // application's own delays and backend addresses.
    ShowChartAction(std::shared_ptr<MainState> state, Order order, const ScreenServices &services,
                    PriceType priceType = PriceType::ask, QWidget *parent = nullptr);

    void openChart();

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
    Order order_;
    ScreenServices services_;
    PriceType priceType_;
};
