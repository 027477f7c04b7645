#pragma once
// Sells the positions picked on the Assets tab at market price, one after another, after a single
// slide. A refusal stops the run: the user reads which positions were sold and which were not, and the
// screen never sells a position a second time.
//
// The run holds its positions in PositionsInFlight until it ends, so no other screen sells them
// meanwhile; a position another run holds makes the slide refuse. While it runs, Back waits; the run
// goes on if the page is removed some other way, and its outcome then shows on the main window.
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
    bool isSelling() const { return selling_; }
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
    bool selling_ = false;
    QWidget *bar_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
    QWidget *cards_ = nullptr;
};
