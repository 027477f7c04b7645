/*
 * Runs one pass over the user's open positions: reads the setting, fetches the orders from the
 * backend, and lets decide() compare each order's ratio with the stored one. A rise shows a
 * notification, stores the new reference and ends the loop; a fall only stores the reference.
 * Errors within one order are logged and skipped, while errors outside the loop fail the pass.
 */
#include "notify/price_change_check.h"

#include "core/app_constants.h"
#include "core/debug_log.h"
#include "core/pnl_format.h"

#include <cmath>

namespace PriceChangeCheck {

Step decide(double pnl, double last)
{
    if (std::isnan(pnl) || std::isnan(last))
        return Step::keep;
    // With last at 1.0, a ratio of 1.15 notifies, 0.85 re-bases and 1.05 keeps. After the re-base
    // to 0.85, a recovery to 0.97 already notifies, since it is measured from the low.
    if (pnl > last + kThreshold)
        return Step::notify;
    if (pnl < last - kThreshold)
        return Step::rebase;
    return Step::keep;
}

LocalNotification notificationFor(const Order &order, int id)
{
    LocalNotification n;
    n.id = id;
    n.title = QStringLiteral("Position: ") + PnlFormat::formatCurrency(order.anzahl) + QStringLiteral(" ") + order.asset;
    n.body = QStringLiteral("PNL: ") + PnlFormat::formatPercent(order.pnl) + QStringLiteral("\nProfit: ")
             + PnlFormat::formatCurrency(order.pnlEuro) + QStringLiteral(" ")
             + order.tradingPair.quote.value_or(QString()) + QStringLiteral(".");
    n.payload = QString::number(order.id);
    return n;
}

// The parameters are taken by value because the coroutine suspends while the backend answers; its
// frame then owns what it uses after resuming, the notifier included.
QCoro::Task<bool> checkPriceChangeForOrders(std::shared_ptr<LocalNotifier> notifier, AppPrefs prefs, User user,
                                            BackendOptions options, IdSource ids)
{
    try {
        const bool enabled = prefs.getPriceChangeNotifications();
        debugLog(QStringLiteral("notificationsEnabledByUser: ") + (enabled ? QStringLiteral("true") : QStringLiteral("false")));
        if (!enabled) {
            debugLog(QStringLiteral("NOT starting background task"));
            // Being switched off counts as success, and the backend is not contacted.
            co_return true;
        }
        debugLog(QStringLiteral("STARTING background task: ") + kTaskName);
        std::shared_ptr<BackendAPI> backend = BackendAPI::create(user, options);
        debugLog(QStringLiteral("Checking assets if notification is required"));
        QCoro::Task<QList<Order>> request = backend->getAssets();
        const QList<Order> orders = co_await std::move(request);
        debugLog(QStringLiteral("Got orders to check: ") + QString::number(orders.size()));

        for (const Order &order : orders) {
            // Guards each order separately, so that one failing order does not keep the later ones
            // from being checked.
            try {
                const double last = prefs.getLastNotificationPNL(order.id).value_or(kNeverNotified);
                const Step step = decide(order.pnl, last);
                if (step == Step::notify) {
                    debugLog(QStringLiteral("Showing notification"));
                    const int id = ids ? ids() : int(AppConstants::random().bounded(kIdRange));
                    notifier->showLocalNotification(notificationFor(order, id));
                    // Stored only after the notifier returned: if showing throws, the old
                    // reference stays and a later pass can notify again.
                    prefs.setLastNotificationPNL(order);
                    // Leaving the loop also puts off any re-base of the orders after this one.
                    break; // one notification per pass; the rest wait for the next one
                }
                if (step == Step::rebase)
                    prefs.setLastNotificationPNL(order);
            } catch (const std::exception &e) {
                debugLog(QStringLiteral("Error with order ") + order.toString() + QStringLiteral(": ")
                         + QString::fromUtf8(e.what()));
            }
        }
        debugLog(QStringLiteral("Scheduler executed"));
        co_return true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Price change check failed: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

} // namespace PriceChangeCheck
