#pragma once
// The screens that a screen opens in another folder, by name. A screen never builds another folder's
// screen itself: it asks these openers, which the shell installs (tests may hand in their own). Each
// push opener builds the page with the caller's services, puts it on the caller's navigator and
// returns what the navigator's push returns: the page's result once it is closed. The page is on the
// navigator when the call returns.
#include "model/balance_object.h"
#include "model/history_entity.h"
#include "model/order.h"
#include "model/price_type.h"
#include "model/ticker_info.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class MainState;
class QWidget;
struct ScreenServices;

// What the chart and details screen of an asset shows: a position's asset marked at its purchase, or
// a ticker's.
struct ChartRequest
{
    std::optional<Order> order;
    std::optional<TickerInfo> tickerInfo;
    std::shared_ptr<MainState> mainState;
    std::optional<QDateTime> kaufdatum;
    PriceType priceType = PriceType::ask;
};

class ScreenOpeners
{
public:
    using State = std::shared_ptr<MainState>;

    virtual ~ScreenOpeners() = default;

    // The buy screen, for a ticker or (none) for the user to pick one.
    virtual QCoro::Task<QVariant> openBuy(const ScreenServices &s, State state, std::optional<TickerInfo> ticker) const = 0;
    // The sell screen of an open position ("sold" once sold).
    virtual QCoro::Task<QVariant> openSell(const ScreenServices &s, State state, Order position) const = 0;
    // The details of an open position, which edits the shared object in place ("sold", "deleted", "tagged").
    virtual QCoro::Task<QVariant> openPositionDetails(const ScreenServices &s, State state,
                                                      std::shared_ptr<Order> position) const = 0;
    virtual QCoro::Task<QVariant> openChart(const ScreenServices &s, ChartRequest request) const = 0;
    // Open orders, filtered to a ticker when one is given.
    virtual QCoro::Task<QVariant> openOpenOrders(const ScreenServices &s, State state, std::optional<TickerInfo> ticker,
                                                 std::optional<BalanceObject> balance) const = 0;
    virtual QCoro::Task<QVariant> openTradeHistory(const ScreenServices &s, State state) const = 0;
    virtual QCoro::Task<QVariant> openAssetPackages(const ScreenServices &s, State state) const = 0;
    virtual QCoro::Task<QVariant> openHelpfulLinks(const ScreenServices &s, State state) const = 0;
    virtual QCoro::Task<QVariant> openHistoryDetails(const ScreenServices &s, State state, HistoryEntity entry) const = 0;
    virtual QCoro::Task<QVariant> openBatchSell(const ScreenServices &s, State state, QList<Order> positions) const = 0;
    virtual QCoro::Task<QVariant> openRealizeLosses(const ScreenServices &s, State state, QList<Order> positions) const = 0;
    virtual QCoro::Task<QVariant> openDeposit(const ScreenServices &s, State state) const = 0;
    virtual QCoro::Task<QVariant> openWithdraw(const ScreenServices &s, State state) const = 0;
    // API-key management (its result is not used).
    virtual QCoro::Task<QVariant> openApiKeys(const ScreenServices &s, State state) const = 0;
    virtual QCoro::Task<QVariant> openWalletAssets(const ScreenServices &s, State state) const = 0;
    virtual QCoro::Task<QVariant> openAboutApp(const ScreenServices &s, State state) const = 0;
    virtual QCoro::Task<QVariant> openFaq(const ScreenServices &s) const = 0;
    // The main window of a signed-in user (not pushed: sign-in replaces or resets the stack with it).
    virtual QWidget *makeMainWindow(const ScreenServices &s, State state) const = 0;
    // The sign-in form (not pushed: ending a session resets the stack with it).
    virtual QWidget *makeSignIn(const ScreenServices &s) const = 0;

    // Openers that open nothing: every push completes at once with an empty result and says so in the
    // log; the main window is a blank page. What ScreenServices hands out when none were installed.
    static const ScreenOpeners &none();
};
