/*
 * Declares the overrides through which screens open each other without naming concrete page
 * classes. An open function returns a task whose QVariant is the value the navigator's push ends
 * with, or an invalid one at once when the services have no navigator. No override changes the
 * object, so a single instance can serve many callers.
 */
#pragma once
// The application's screen openers: each builds the named screen and pushes it on the caller's
// navigator (the main window for makeMainWindow is handed back, not pushed). ScreenServices::openers
// holds them; tests may derive from them to stand in for one screen.
#include "ui/kit/screen_openers.h"
#include "ui/kit/screen_services.h"

#include <memory>

class ShellScreenOpeners : public ScreenOpeners
{
public:
    // State is the alias inherited from ScreenOpeners. An empty ticker is passed on to the page
    // unchanged.
    QCoro::Task<QVariant> openBuy(const ScreenServices &s, State state, std::optional<TickerInfo> ticker) const override;
    QCoro::Task<QVariant> openSell(const ScreenServices &s, State state, Order position) const override;
    QCoro::Task<QVariant> openPositionDetails(const ScreenServices &s, State state, std::shared_ptr<Order> position) const override;
    // Takes no State: the page is built from the request and the services alone.
    QCoro::Task<QVariant> openChart(const ScreenServices &s, ChartRequest request) const override;
    // The ticker also decides the filter; without one the page gets an empty filter.
    QCoro::Task<QVariant> openOpenOrders(const ScreenServices &s, State state, std::optional<TickerInfo> ticker,
                                         std::optional<BalanceObject> balance) const override;
    QCoro::Task<QVariant> openTradeHistory(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openAssetPackages(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openHelpfulLinks(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openHistoryDetails(const ScreenServices &s, State state, HistoryEntity entry) const override;
    QCoro::Task<QVariant> openBatchSell(const ScreenServices &s, State state, QList<Order> positions) const override;
    QCoro::Task<QVariant> openRealizeLosses(const ScreenServices &s, State state, QList<Order> positions) const override;
    QCoro::Task<QVariant> openDeposit(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openWithdraw(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openApiKeys(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openWalletAssets(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openAboutApp(const ScreenServices &s, State state) const override;
    QCoro::Task<QVariant> openFaq(const ScreenServices &s) const override;
    // Unlike the functions above, these two hand over a widget that the caller has to take charge
    // of.
    QWidget *makeMainWindow(const ScreenServices &s, State state) const override;
    QWidget *makeSignIn(const ScreenServices &s) const override;
};

namespace ShellOpeners {

// Returned as a pointer to const, which suffices because the overrides are const.
std::shared_ptr<const ScreenOpeners> make();

} // namespace ShellOpeners
