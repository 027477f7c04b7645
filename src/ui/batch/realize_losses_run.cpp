/*
 * Sells and rebuys a list of orders one by one and words the results for the user. run() drives
 * the loop: pause() waits before each request, attempt() turns the request's outcome into a Step,
 * and the Step decides which counter rises and whether a rebuy follows. Progress leaves through
 * the hooks, by way of add(), and the counts come back as a Tally. The remaining functions format
 * that tally and the summary shown beforehand.
 */
#include "ui/batch/realize_losses_run.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "ui/widgets/money_outcome.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

using PortfolioTexts::pick;

namespace RealizeLossesRun {

QString statusLine(const QDateTime &at, const QString &message)
{
    // Converted to local time first, so a UTC clock hook still gives the user's time, as in
    // "[14:05:09] Sold".
    return QLatin1Char('[') + at.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + message;
}

namespace {

void add(const Hooks &hooks, const QString &message)
{
    // Logged before the hook is tested, so the debug log has the message even when nobody listens
    // for lines.
    debugLog(message);
    const QDateTime at = hooks.clock ? hooks.clock() : QDateTime::currentDateTime();
    if (hooks.onLine)
        hooks.onLine(statusLine(at, message));
}

QCoro::Task<void> pause(const Hooks &hooks)
{
    QCoro::Task<void> wait = waitThrough(hooks.delay, hooks.pause);
    co_await std::move(wait);
}

// How a step ended: placed, refused (with the exchange's words) or sent without an answer.
struct Step
{
    MoneyOutcome kind = MoneyOutcome::Placed;
    QString reason;
};

// Takes the request by value, so this coroutine's frame keeps it alive while it waits. No
// exception means Placed, the Step's default; the response itself is not looked at. A
// std::exception is classified and ends here, so one bad request does not stop the loop.
QCoro::Task<Step> attempt(QCoro::Task<HttpResponse> request)
{
    Step step;
    try {
        co_await std::move(request);
    } catch (const std::exception &e) {
        step.kind = MoneyOutcomes::classify(e);
        step.reason = MoneyOutcomes::exchangeReason(e);
        debugLog(QStringLiteral("Step failed: ") + QString::fromUtf8(e.what()));
    }
    co_return step;
}

QString because(const Step &step)
{
    // Yields nothing or ": reason", so callers can append it without testing.
    return step.reason.isEmpty() ? QString() : QStringLiteral(": ") + step.reason;
}

} // namespace

QString tallyText(const Tally &tally)
{
    QString text = pick(QStringLiteral("%1 sold, %2 bought back"), QStringLiteral("%1 verkauft, %2 zurückgekauft"))
                       .arg(tally.sold)
                       .arg(tally.rebought);
    if (tally.failed > 0)
        text += pick(QStringLiteral(", %1 failed"), QStringLiteral(", %1 fehlgeschlagen")).arg(tally.failed);
    if (tally.unknown > 0)
        text += pick(QStringLiteral(", %1 not confirmed by the exchange (check Open Orders, History or the exchange)"),
                     QStringLiteral(", %1 von der Börse nicht bestätigt (Offene Orders, Historie oder die Börse prüfen)"))
                    .arg(tally.unknown);
    return text;
}

// Coroutine parameters by value: the orders and hooks live in this frame for the whole run, which
// the references taken by pause() and add() rely on.
QCoro::Task<Tally> run(std::shared_ptr<IExchangeAPI> connector, QList<Order> orders, Hooks hooks)
{
    Tally tally;
    debugLog(QStringLiteral("Realizing losses of ") + QString::number(orders.size()) + QStringLiteral(" positions"));
    for (const Order &order : orders) {
        const QString what = NumberFormat::shortest(order.anzahl) + QLatin1Char(' ') + order.asset;
        QCoro::Task<void> beforeSale = pause(hooks);
        co_await std::move(beforeSale);
        add(hooks, QStringLiteral("Trying to sell ") + what);
        // The sale and the rebuy both format order.anzahl the same way, so the amount bought back
        // equals the amount sold.
        QCoro::Task<Step> selling = attempt(connector->sell(order, MoneyFormat::shortestPlain(order.anzahl)));
        const Step sale = co_await std::move(selling);
        if (sale.kind == MoneyOutcome::Refused) {
            ++tally.failed;
            add(hooks, QStringLiteral("[-] ERROR selling ") + what + because(sale));
            add(hooks, QStringLiteral("[-] Skipping rebuy of ") + what + QStringLiteral(" (not sold)"));
            continue;
        }
        if (sale.kind == MoneyOutcome::Unknown) {
            ++tally.unknown;
            // Reported with false, so the caller learns that the position may have changed; a
            // refused sale above reports nothing.
            if (hooks.onSaleEnded)
                hooks.onSaleEnded(order.id, false);
            add(hooks, QStringLiteral("[?] No answer to the sale of ") + what
                           + QStringLiteral(": check the open orders and the trade history"));
            add(hooks, QStringLiteral("[-] Skipping rebuy of ") + what + QStringLiteral(" (sale not confirmed)"));
            continue;
        }
        // Counted and reported before the rebuy starts, because the sale stands whatever the rebuy
        // does.
        ++tally.sold;
        if (hooks.onSaleEnded)
            hooks.onSaleEnded(order.id, true);
        add(hooks, QStringLiteral("[+] Sold ") + what);
        QCoro::Task<void> beforeRebuy = pause(hooks);
        co_await std::move(beforeRebuy);
        add(hooks, QStringLiteral("Starting rebuying of ") + what);
        QCoro::Task<Step> buying =
            attempt(connector->buy(order.tickerInfo, MoneyFormat::shortestPlain(order.anzahl), order.stueckpreisAktuell));
        const Step rebuy = co_await std::move(buying);
        if (rebuy.kind == MoneyOutcome::Placed) {
            ++tally.rebought;
            add(hooks, QStringLiteral("[+] Rebought ") + what);
        } else if (rebuy.kind == MoneyOutcome::Refused) {
            // failed covers both kinds of request: one sale placed whose rebuy is refused reads "1
            // sold, 0 bought back, 1 failed".
            ++tally.failed;
            add(hooks, QStringLiteral("[-] ERROR rebuying ") + what + because(rebuy));
        } else {
            ++tally.unknown;
            add(hooks, QStringLiteral("[?] No answer to the rebuy of ") + what
                           + QStringLiteral(": check the open orders and the trade history"));
        }
    }
    add(hooks, QStringLiteral("[+] Done: ") + tallyText(tally));
    co_return Tally(tally);
}

double totalPnl(const QList<Order> &orders)
{
    // A signed sum, so gains offset losses: -20 and 5 give -15, and an empty list gives 0.
    double sum = 0.0;
    for (const Order &order : orders)
        sum += order.pnlEuro;
    return sum;
}

QString lossText(const QList<Order> &orders, const QString &currencySymbol)
{
    // The sign is kept as it is, so a negative total stays negative behind the word for loss.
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
