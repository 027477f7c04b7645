#pragma once
// The head of the Portfolio tab: the portfolio value beside the available balance, with the withdraw
// and deposit buttons above the balance.
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class MainState;
class AssetTotalValueWidget;
class AvailableBalanceWidget;
class WithdrawButton;

class PortfolioValueActionsCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1100;
    static constexpr int kHeight = 150;

    PortfolioValueActionsCard(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    // The Portfolio page's redraw (exchange change, hide-balances toggle).
    void update();

    AssetTotalValueWidget *totalValue() const { return total_; }
    AvailableBalanceWidget *availableBalance() const { return balance_; }

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
    AssetTotalValueWidget *total_ = nullptr;
    AvailableBalanceWidget *balance_ = nullptr;
    WithdrawButton *withdraw_ = nullptr;
};
