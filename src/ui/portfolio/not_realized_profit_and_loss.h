#pragma once
// The unrealized profit and loss of the tracked positions, from the backend's account summary: two
// columns in fixed colours (green profit, red loss, whatever the sign the backend gives them).
#include "ui/kit/screen_services.h"

#include "ui/cards/portfolio_amount.h"

#include <QWidget>

#include <memory>

class MainState;
class QLabel;

class NotRealizedProfitAndLoss : public QWidget
{
    Q_OBJECT
public:
    NotRealizedProfitAndLoss(std::shared_ptr<MainState> state, ScreenServices services, int refreshCounter = 0,
                             QWidget *parent = nullptr);

    // The Assets page's redraw: another refresh counter loads the summary again.
    void update(int refreshCounter);
    void refresh();

    QLabel *profitLabel() const { return profit_; }
    QLabel *lossLabel() const { return loss_; }

private:
    enum class Status { pending, failed, done };
    // What a failure shows: no connection, or that no key pair is set up.
    PortfolioAmount::Shown failure_ = PortfolioAmount::Shown::noConnection;
    void load();
    QWidget *column(const QString &heading, const QString &info, QLabel *&value);

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    int refreshCounter_;
    Status status_ = Status::pending;
    double profit_value_ = 0.0;
    double loss_value_ = 0.0;
    quint64 generation_ = 0;
    QLabel *profit_ = nullptr;
    QLabel *loss_ = nullptr;
    QList<QLabel *> plain_;
};
