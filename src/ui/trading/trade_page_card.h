#pragma once
// The head of the Trade tab: the available balance and the buttons to the exchange's open orders, its
// trade history and the asset packages.
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class MainState;
class AvailableBalanceWidget;

class TradePageCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 1100;

    TradePageCard(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    AvailableBalanceWidget *availableBalance() const { return balance_; }

private:
    void applyColours();
    void open(const QString &className, const QString &title);

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    AvailableBalanceWidget *balance_ = nullptr;
};
