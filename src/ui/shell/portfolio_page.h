#pragma once
// The Portfolio tab: the app bar with the title and the exchange selector, the set-up reminder, the
// header tinted with the selected exchange's colour, and the holdings. The header card and the
// holdings chart are built by later work; until then their places hold stubs of the same size.
#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QLabel;
class SetupNotCompletedCard;
class AppTitleWidget;

class PortfolioPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 220;

    PortfolioPage(std::shared_ptr<MainState> state, std::function<void(int)> changeTab, QWidget *parent = nullptr);

    // The exchange-changed callback of the selector: the cached balance is stale, the page redraws.
    void onExchangeUpdate();
    // The exchange name the holdings are shown for.
    QString chartExchange() const;

private:
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> state_;
    std::function<void(int)> changeTab_;
    AppTitleWidget *title_ = nullptr;
    SetupNotCompletedCard *setupCard_ = nullptr;
    QWidget *header_ = nullptr;
    QLabel *chart_ = nullptr;
    QString chartExchange_;
};
