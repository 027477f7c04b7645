#pragma once
// Sells the positions picked on the Assets tab at market price, one after another, after a single
// slide. A refusal stops the run: the user reads which positions were sold and which were not, and the
// screen never sells a position a second time.
#include "model/order.h"
#include "ui/batch/batch_sell_runner.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class MainState;
class SubmitSliderButton;

class BatchSell : public QWidget
{
    Q_OBJECT
public:
    BatchSell(std::shared_ptr<MainState> mainState, QList<Order> orders, ScreenServices services,
              QWidget *parent = nullptr);

    const QList<Order> &orders() const { return orders_; }
    bool hasRun() const { return ran_; }
    SubmitSliderButton *slider() const { return slider_; }

    // The slide's action: yields true when every position was sold (the screen then closes).
    QCoro::Task<bool> sell();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
    QList<Order> orders_;
    ScreenServices services_;
    bool ran_ = false;
    SubmitSliderButton *slider_ = nullptr;
    QWidget *cards_ = nullptr;
};
