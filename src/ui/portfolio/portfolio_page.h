#pragma once
// The Portfolio tab: the tabs' app bar (title, feedback, hide balances, exchange), the set-up reminder, the
// header tinted with the selected exchange's colour with the portfolio value card, and the holdings.
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QLabel;
class TransactionChart;
class SetupNotCompletedCard;
class AppTitleWidget;
class PortfolioValueActionsCard;

class PortfolioPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 220;

    PortfolioPage(std::shared_ptr<MainState> state, std::function<void(int)> changeTab, ScreenServices services = {},
                  QWidget *parent = nullptr);

    PortfolioValueActionsCard *valueCard() const { return valueCard_; }
    TransactionChart *transactionChart() const { return chart_; }

    // The exchange-changed callback of the selector: the cached balance is stale, the page redraws.
    void onExchangeUpdate();
    // The exchange name the holdings are shown for.
    QString chartExchange() const;

private:
    // What the page's rebuild does: refresh, and the value card follows.
    void redraw();
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> state_;
    std::function<void(int)> changeTab_;
    AppTitleWidget *title_ = nullptr;
    SetupNotCompletedCard *setupCard_ = nullptr;
    QWidget *header_ = nullptr;
    PortfolioValueActionsCard *valueCard_ = nullptr;
    TransactionChart *chart_ = nullptr;
    QString chartExchange_;
};
