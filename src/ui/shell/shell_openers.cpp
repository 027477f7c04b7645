/*
 * Connects the abstract ScreenOpeners interface with the concrete screens, so callers need not
 * include them. The open functions share one shape: build the page, moving the arguments into it,
 * and give it to push(), whose task is handed straight back to the caller. The navigator comes
 * from the ScreenServices of the call, so the class itself keeps nothing between calls. The two
 * make functions skip push() and return the bare widget.
 */
#include "ui/shell/shell_openers.h"

#include "ui/account/login.h"
#include "ui/batch/batch_sell.h"
#include "ui/batch/realize_losses_and_rebuy.h"
#include "ui/funds/deposit.h"
#include "ui/funds/withdraw.h"
#include "ui/history/history_details.h"
#include "ui/nav/navigator.h"
#include "ui/orders/open_orders.h"
#include "ui/orders/open_orders_rules.h"
#include "ui/orders/trade_history.h"
#include "ui/packages/asset_package_page.h"
#include "ui/position/order_details.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/info/about_app.h"
#include "ui/info/faq.h"
#include "ui/info/helpful_links.h"
#include "ui/keys/manage_api_keys.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/crypto_detail.h"
#include "ui/trading/sell_crypto.h"
#include "ui/wallet/wallet_assets.h"

#include <QPointer>

namespace {

// A task that is already finished with an invalid QVariant, as QCoro starts a coroutine at once
// and this one never suspends. A caller awaiting it continues with that empty result.
QCoro::Task<QVariant> nowhere()
{
    co_return QVariant();
}

// Pushes the page on the caller's navigator; without one the page is not kept.
QCoro::Task<QVariant> push(const ScreenServices &s, QWidget *page)
{
    // The page is already built at this point, so its constructor has run even when there is no
    // navigator. Nothing else here takes ownership of it, so deleting it keeps it from leaking.
    if (!s.navigator) {
        delete page;
        return nowhere();
    }
    // This is a plain function, not a coroutine: the navigator is called before it returns, and
    // the reference to the services is not held in a suspended frame.
    return s.navigator->push(page);
}

} // namespace

QCoro::Task<QVariant> ShellScreenOpeners::openBuy(const ScreenServices &s, ScreenOpeners::State state, std::optional<TickerInfo> ticker) const
{
    return push(s, new BuyCrypto(std::move(ticker), std::move(state), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openSell(const ScreenServices &s, ScreenOpeners::State state, Order position) const
{
    return push(s, new SellCrypto(std::move(state), std::move(position), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openPositionDetails(const ScreenServices &s, ScreenOpeners::State state, std::shared_ptr<Order> position) const
{
    // The pointer is shared and the Order not copied, so page and caller refer to the same object.
    return push(s, new OrderDetails(std::move(state), std::move(position), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openChart(const ScreenServices &s, ChartRequest request) const
{
    return push(s, new CryptoDetail(std::move(request), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openOpenOrders(const ScreenServices &s, ScreenOpeners::State state, std::optional<TickerInfo> ticker,
                                     std::optional<BalanceObject> balance) const
{
    // Worked out before the next line moves the ticker away; reading it afterwards would see a
    // moved-from value. Without a ticker the filter is an empty string.
    const QString filter = ticker ? OpenOrdersRules::filterFor(*ticker) : QString();
    return push(s, new OpenOrders(OpenOrders::Params{filter, std::move(ticker), std::move(balance), std::move(state)}, s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openTradeHistory(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new TradeHistory(std::move(state), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openAssetPackages(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new AssetPackagePage(std::move(state), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openHelpfulLinks(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new HelpfulLinks(std::move(state), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openHistoryDetails(const ScreenServices &s, ScreenOpeners::State state, HistoryEntity entry) const
{
    return push(s, new HistoryDetails(std::move(state), std::move(entry), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openBatchSell(const ScreenServices &s, ScreenOpeners::State state, QList<Order> positions) const
{
    return push(s, new BatchSell(std::move(state), std::move(positions), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openRealizeLosses(const ScreenServices &s, ScreenOpeners::State state, QList<Order> positions) const
{
    return push(s, new RealizeLossesAndRebuy(std::move(state), std::move(positions), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openDeposit(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new Deposit(std::move(state), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openWithdraw(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new Withdraw(std::move(state), s));
}

QWidget *ShellScreenOpeners::makeMainWindow(const ScreenServices &s, ScreenOpeners::State state) const
{
    // The caller receives a raw pointer and has to give the widget a parent or delete it.
    return new BottomBarScreen(std::move(state), s);
}

QCoro::Task<QVariant> ShellScreenOpeners::openApiKeys(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new ManageAPIKeys(std::move(state), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openWalletAssets(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new WalletAssets(std::move(state), s));
}

QCoro::Task<QVariant> ShellScreenOpeners::openAboutApp(const ScreenServices &s, ScreenOpeners::State state) const
{
    return push(s, new AboutApp(std::move(state), s.navigator));
}

QCoro::Task<QVariant> ShellScreenOpeners::openFaq(const ScreenServices &s) const
{
    return push(s, new Faq(s.navigator));
}

QWidget *ShellScreenOpeners::makeSignIn(const ScreenServices &s) const
{
    // SessionRestart::toSignIn() builds the same screen directly, so replacing this opener does
    // not change that path.
    return new Login(s);
}

namespace ShellOpeners {

std::shared_ptr<const ScreenOpeners> make()
{
    // Each call makes a new object; as the class adds no data, they are interchangeable.
    return std::make_shared<ShellScreenOpeners>();
}

} // namespace ShellOpeners
