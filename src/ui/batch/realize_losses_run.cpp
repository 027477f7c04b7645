#include "ui/batch/realize_losses_run.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "ui/portfolio/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

using PortfolioTexts::pick;

namespace RealizeLossesRun {

QString statusLine(const QDateTime &at, const QString &message)
{
    return QLatin1Char('[') + at.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + message;
}

namespace {

void add(const Hooks &hooks, const QString &message)
{
    debugLog(message);
    const QDateTime at = hooks.clock ? hooks.clock() : QDateTime::currentDateTime();
    if (hooks.onLine)
        hooks.onLine(statusLine(at, message));
}

QCoro::Task<void> pause(const Hooks &hooks)
{
    if (hooks.delay) {
        QCoro::Task<void> wait = hooks.delay(kPause);
        co_await std::move(wait);
    }
}

} // namespace

QCoro::Task<void> run(std::shared_ptr<IExchangeAPI> connector, QList<Order> orders, Hooks hooks)
{
    debugLog(QStringLiteral("Realizing losses of ") + QString::number(orders.size()) + QStringLiteral(" positions"));
    for (const Order &order : orders) {
        const QString what = NumberFormat::shortest(order.anzahl) + QLatin1Char(' ') + order.asset;
        QCoro::Task<void> beforeSale = pause(hooks);
        co_await std::move(beforeSale);
        add(hooks, QStringLiteral("Trying to sell ") + what);
        bool sold = false;
        try {
            QCoro::Task<HttpResponse> sale = connector->sell(order, NumberFormat::shortest(order.anzahl));
            co_await std::move(sale);
            sold = true;
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Sale failed: ") + QString::fromUtf8(e.what()));
        }
        if (!sold) {
            add(hooks, QStringLiteral("[-] ERROR selling ") + what);
            add(hooks, QStringLiteral("[-] Skipping rebuy of ") + what + QStringLiteral(" (not sold)"));
            continue;
        }
        add(hooks, QStringLiteral("[+] Sold ") + what);
        QCoro::Task<void> beforeRebuy = pause(hooks);
        co_await std::move(beforeRebuy);
        add(hooks, QStringLiteral("Starting rebuying of ") + what);
        try {
            QCoro::Task<HttpResponse> rebuy =
                connector->buy(order.tickerInfo, NumberFormat::shortest(order.anzahl), order.stueckpreisAktuell);
            co_await std::move(rebuy);
            add(hooks, QStringLiteral("[+] Rebought ") + what);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Rebuy failed: ") + QString::fromUtf8(e.what()));
            add(hooks, QStringLiteral("[-] ERROR rebuying ") + what);
        }
    }
    add(hooks, QStringLiteral("[+] REALIZE LOSSES AND REBUY PROCESS FINISHED"));
}

double totalPnl(const QList<Order> &orders)
{
    double sum = 0.0;
    for (const Order &order : orders)
        sum += order.pnlEuro;
    return sum;
}

QString lossText(const QList<Order> &orders, const QString &currencySymbol)
{
    return pick(QStringLiteral("Loss"), QStringLiteral("Verlust")) + QStringLiteral(": ")
           + ColorNotifier::shared().formatCurrency(totalPnl(orders)) + QLatin1Char(' ') + currencySymbol;
}

QString countText(const QList<Order> &orders)
{
    return QString::number(orders.size()) + QLatin1Char(' ')
           + pick(QStringLiteral("orders will be sold and immediately rebought. Thus realizing losses."),
                  QStringLiteral("orders werden verkauft und anschließen erneut gekauft."));
}

} // namespace RealizeLossesRun
