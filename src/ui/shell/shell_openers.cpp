#include "ui/shell/shell_openers.h"

#include "ui/batch/batch_sell.h"
#include "ui/batch/realize_losses_and_rebuy.h"
#include "ui/funds/deposit.h"
#include "ui/funds/withdraw.h"
#include "ui/history/history_details.h"
#include "ui/kit/run_for.h"
#include "ui/nav/navigator.h"
#include "ui/orders/open_orders.h"
#include "ui/orders/open_orders_rules.h"
#include "ui/orders/trade_history.h"
#include "ui/packages/asset_package_page.h"
#include "ui/position/order_details.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/shell/info/helpful_links.h"
#include "ui/shell/keys/manage_api_keys.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/crypto_detail.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QPointer>

namespace {

QCoro::Task<QVariant> nowhere()
{
    co_return QVariant();
}

// Pushes the page on the caller's navigator; without one the page is not kept.
QCoro::Task<QVariant> push(const ScreenServices &s, QWidget *page)
{
    if (!s.navigator) {
        delete page;
        return nowhere();
    }
    return s.navigator->push(page);
}

class ApplicationOpeners final : public ScreenOpeners
{
public:
    QCoro::Task<QVariant> openBuy(const ScreenServices &s, State state, std::optional<TickerInfo> ticker) const override
    {
        return push(s, new BuyCrypto(std::move(ticker), std::move(state), s));
    }
    QCoro::Task<QVariant> openSell(const ScreenServices &s, State state, Order position) const override
    {
        return push(s, new SellCrypto(std::move(state), std::move(position), s));
    }
    QCoro::Task<QVariant> openPositionDetails(const ScreenServices &s, State state, std::shared_ptr<Order> position) const override
    {
        return push(s, new OrderDetails(std::move(state), std::move(position), s));
    }
    QCoro::Task<QVariant> openChart(const ScreenServices &s, ChartRequest request) const override
    {
        return push(s, new CryptoDetail(std::move(request), s));
    }
    QCoro::Task<QVariant> openOpenOrders(const ScreenServices &s, State state, std::optional<TickerInfo> ticker,
                                         std::optional<BalanceObject> balance) const override
    {
        const QString filter = ticker ? OpenOrdersRules::filterFor(*ticker) : QString();
        return push(s, new OpenOrders(OpenOrders::Params{filter, std::move(ticker), std::move(balance), std::move(state)}, s));
    }
    QCoro::Task<QVariant> openTradeHistory(const ScreenServices &s, State state) const override
    {
        return push(s, new TradeHistory(std::move(state), s));
    }
    QCoro::Task<QVariant> openAssetPackages(const ScreenServices &s, State state) const override
    {
        return push(s, new AssetPackagePage(std::move(state), s));
    }
    QCoro::Task<QVariant> openHelpfulLinks(const ScreenServices &s, State state) const override
    {
        return push(s, new HelpfulLinks(std::move(state), s));
    }
    QCoro::Task<QVariant> openHistoryDetails(const ScreenServices &s, State state, HistoryEntity entry) const override
    {
        return push(s, new HistoryDetails(std::move(state), std::move(entry), s));
    }
    QCoro::Task<QVariant> openBatchSell(const ScreenServices &s, State state, QList<Order> positions) const override
    {
        return push(s, new BatchSell(std::move(state), std::move(positions), s));
    }
    QCoro::Task<QVariant> openRealizeLosses(const ScreenServices &s, State state, QList<Order> positions) const override
    {
        return push(s, new RealizeLossesAndRebuy(std::move(state), std::move(positions), s));
    }
    QCoro::Task<QVariant> openDeposit(const ScreenServices &s, State state) const override
    {
        return push(s, new Deposit(std::move(state), s));
    }
    QCoro::Task<QVariant> openWithdraw(const ScreenServices &s, State state) const override
    {
        return push(s, new Withdraw(std::move(state), s));
    }
    QWidget *makeMainWindow(const ScreenServices &s, State state) const override
    {
        return new BottomBarScreen(std::move(state), s);
    }
};

} // namespace

namespace ShellOpeners {

std::shared_ptr<const ScreenOpeners> make()
{
    return std::make_shared<ApplicationOpeners>();
}

void install(ScreenServices services)
{
    SetupNotCompletedCard::setDefaultOpener([services](QWidget *context, std::shared_ptr<MainState> state) {
        QPointer<Navigator> nav = services.navigator;
        if (!nav)
            return;
        runFor(context, nav->push(new ManageAPIKeys(std::move(state), services)), [](const QVariant &) {});
    });
}

} // namespace ShellOpeners
