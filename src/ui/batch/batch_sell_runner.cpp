/*
 * Sells a list of positions strictly in sequence and turns the result into text for the user.
 * run() sorts the orders into sold, failed and not tried, and partialFailureText() reads these
 * groups back in the same sequence. An exception from a sale ends the run and is recorded in the
 * outcome instead of being passed on.
 */
#include "ui/batch/batch_sell_runner.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "ui/widgets/money_outcome.h"
#include "ui/kit/portfolio_texts.h"

#include <QStringList>

using PortfolioTexts::pick;

namespace BatchSellRunner {

QString amountText(const Order &order)
{
    // The holding's own digits, never in exponent form; the connector cuts them at the lot's decimals.
    return MoneyFormat::shortestPlain(order.anzahl);
}

QCoro::Task<Outcome> run(std::shared_ptr<IExchangeAPI> connector, QList<Order> orders)
{
    Outcome outcome;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        // Refers into the coroutine's own copy of the list, so it stays valid while the sale is
        // awaited.
        const Order &order = orders.at(i);
        debugLog(QStringLiteral("Selling ") + order.toString());
        try {
            QCoro::Task<HttpResponse> sale = connector->sell(order, amountText(order));
            // The next sale is requested only once this one has returned; a refusal arrives as an
            // exception.
            co_await std::move(sale);
        } catch (const std::exception &e) {
            outcome.failed = order;
            outcome.unknown = MoneyOutcomes::classify(e) == MoneyOutcome::Unknown;
            outcome.reason = MoneyOutcomes::exchangeReason(e);
            outcome.error = QString::fromUtf8(e.what());
            debugLog(QStringLiteral("Batch sale stopped at ") + order.asset + QStringLiteral(": ") + outcome.error);
            // With three orders and a failure at i = 1, sold holds the first, failed the second
            // and notTried the third. A failure at the last order gives an empty list.
            outcome.notTried = orders.mid(i + 1);
            co_return Outcome(outcome);
        }
        outcome.sold.append(order);
    }
    // An empty list also ends here, as a complete outcome with nothing sold.
    co_return Outcome(outcome);
}

QString successText(int count)
{
    return QString::number(count)
           + pick(QStringLiteral(" orders were successfully sold"), QStringLiteral(" Orders wurden erfolgreich verkauft"));
}

namespace {

QString names(const QList<Order> &orders)
{
    QStringList parts;
    for (const Order &order : orders)
        parts << amountText(order) + QLatin1Char(' ') + order.asset;
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString partialFailureText(const Outcome &outcome)
{
    // Groups without orders add no part, so no stray separator appears. A refusal may read "Sold:
    // 3.0 A. Failed: 2.0 B (reason). Not sold: 1.0 C".
    QStringList parts;
    if (!outcome.sold.isEmpty())
        parts << pick(QStringLiteral("Sold: "), QStringLiteral("Verkauft: ")) + names(outcome.sold);
    if (outcome.failed && outcome.unknown)
        parts << pick(QStringLiteral("Not confirmed: "), QStringLiteral("Nicht bestätigt: ")) + names({*outcome.failed});
    else if (outcome.failed)
        parts << pick(QStringLiteral("Failed: "), QStringLiteral("Fehlgeschlagen: ")) + names({*outcome.failed})
                     + (outcome.reason.isEmpty() ? QString() : QStringLiteral(" (") + outcome.reason + QLatin1Char(')'));
    if (!outcome.notTried.isEmpty())
        parts << pick(QStringLiteral("Not sold: "), QStringLiteral("Nicht verkauft: ")) + names(outcome.notTried);
    QString text = parts.join(QStringLiteral(". "));
    // Added last, behind the untouched positions, because it concerns only a sale without a
    // confirmed result.
    if (outcome.failed && outcome.unknown)
        text += QStringLiteral(". ") + MoneyOutcomes::unknownText(MoneyAction::Order);
    return text;
}

} // namespace BatchSellRunner
