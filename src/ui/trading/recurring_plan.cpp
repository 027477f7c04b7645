/*
 * Turns what the recurring-buy form holds into a checked amount, one sentence and a storable plan.
 * The functions share no state: a caller reads the field with amountOf, tests the result with
 * canPlace and passes the same number to makePlan.
 */
#include "ui/trading/recurring_plan.h"

#include "core/formatter.h"

#include <QLocale>

#include <cmath>

namespace RecurringPlan {

QString displayName(const std::optional<TickerInfo> &ticker)
{
    if (!ticker || !ticker->assetMetadata)
        return QString();
    return ticker->assetMetadata->name;
}

double amountOf(const QString &text)
{
    QString normal = text.trimmed();
    // A decimal comma is accepted as well as a point, so " 12,5 " is trimmed and parsed as "12.5".
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    try {
        const double value = formatter::doubleOrStringValue(Json(normal.toStdString()));
        // NaN and infinity become 0 here, which canPlace then refuses just like an empty field.
        return std::isfinite(value) ? value : 0.0;
    } catch (const std::exception &) {
        return 0.0;
    }
}

QString summaryHtml(const QString &name, const QString &currencySymbol, const QString &formattedAmount)
{
    const QString green = QStringLiteral("<span style=\"color:%1\">").arg(kHighlight.name());
    const QString end = QStringLiteral("</span>");
    // Each inserted value is escaped, since a "<" or "&" in a coin name would otherwise be read as
    // mark-up.
    return QStringLiteral("Buy ") + green + name.toHtmlEscaped() + QLatin1Char(' ') + end + QStringLiteral("worth ") + green
        + currencySymbol.toHtmlEscaped() + formattedAmount.toHtmlEscaped() + QLatin1Char(' ') + end
        + QStringLiteral("every ") + green + QStringLiteral("week") + end;
}

QString summaryText(const QString &name, const QString &currencySymbol, const QString &formattedAmount)
{
    return QStringLiteral("Buy ") + name + QStringLiteral(" worth ") + currencySymbol + formattedAmount
        + QStringLiteral(" every week");
}

RecurringOrderObject makePlan(const QString &name, const QString &exchangeName, const QDateTime &now, double amount)
{
    RecurringOrderObject plan(name, name, exchangeName, now);
    plan.amountInFiat = amount;
    return plan;
}

bool canPlace(double amount)
{
    return std::isfinite(amount) && amount > 0.0;
}

} // namespace RecurringPlan
