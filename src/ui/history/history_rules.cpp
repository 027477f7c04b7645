/*
 * Turns the realized amounts of a load, the window size and the chosen year into figures, grid
 * numbers and texts. Amounts are added up by sums(); sumsLabel() takes such a result and has
 * realizedLabel() word its total, while the value formatters take single numbers. No result
 * depends on an earlier call, so the functions can be used in any order.
 */
#include "ui/history/history_rules.h"

#include "core/number_format.h"
#include "core/pnl_format.h"

#include <QRegularExpression>

#include <cmath>

namespace HistoryRules {

namespace {
// The length is fixed, so the mask gives no hint of how large the hidden amount is.
const QString kHiddenMark = QStringLiteral("**********");

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}
} // namespace

Sums sums(const QList<double> &realized)
{
    Sums s;
    for (double amount : realized) {
        // NaN fails "amount > 0", so without this skip it would land in the loss and spread from
        // there to the total and the net.
        if (!std::isfinite(amount))
            continue;
        if (amount > 0)
            s.profit += amount;
        else
            s.loss += amount;
    }
    s.total = s.profit + s.loss;
    // Amounts of 100, -40 and 0 give profit 100, loss -40, total 60, tax 16.5 and net 43.5; a
    // total of -40 has no tax, so its net is -40 too.
    s.tax = s.total >= 0 ? s.total * kTaxRate : 0.0;
    s.net = s.total - s.tax;
    return s;
}

Sums sums(const QList<HistoryEntity> &entries)
{
    QList<double> realized;
    realized.reserve(entries.size());
    for (const HistoryEntity &entry : entries)
        realized.append(entry.pnleuro);
    return sums(realized);
}

QString normalizedYear(const QString &stored)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(stored).hasMatch() ? stored : kAllYears;
}

QString yearSent(const QString &year)
{
    return year == kAllYears ? QString() : year;
}

QString exportFileName(const QString &year)
{
    return QStringLiteral("History_") + normalizedYear(year) + QStringLiteral(".pdf");
}

int columns(double windowWidth)
{
    // A limit belongs to the smaller step: 640 gives 0, 641 and 1000 give 2, 1001 gives 3. The
    // result is never 1.
    if (windowWidth <= 640)
        return 0;
    if (windowWidth > 2400)
        return 5;
    if (windowWidth > 1300)
        return 4;
    if (windowWidth > 1000)
        return 3;
    return 2;
}

double aspectRatio(double windowHeight)
{
    // The first match wins, so the limits must run from high to low: 1080 gives 3.6, 781 falls
    // through to 3.0.
    if (windowHeight > 1300)
        return 4.6;
    if (windowHeight > 1000)
        return 3.6;
    if (windowHeight > 900)
        return 3.5;
    if (windowHeight > 800)
        return 3.4;
    if (windowHeight > 781)
        return 3.2;
    return 3.0;
}

QString realizedLabel(double total, const QString &year, bool german)
{
    const QString realized = german ? QStringLiteral("Realisierter") : QStringLiteral("Realized");
    const QString kind = total > 0 ? (german ? QStringLiteral("Gewinn") : QStringLiteral("Profit"))
                                   : (german ? QStringLiteral("Verlust") : QStringLiteral("Loss"));
    return realized + QLatin1Char(' ') + kind + QStringLiteral(" (") + year + QLatin1Char(')');
}

QString sumsLabel(const std::optional<Sums> &sums, const QString &year, bool failed, bool capped, int cap, bool german)
{
    // Sums that are present win over the failed flag; the error text appears only when there are
    // none to show.
    if (sums) {
        QString label = realizedLabel(sums->total, year, german);
        if (capped)
            label += german ? QStringLiteral(" – neueste %1 Verkäufe").arg(cap) : QStringLiteral(" – newest %1 sales").arg(cap);
        return label;
    }
    if (failed)
        return (german ? QStringLiteral("Summen nicht geladen (") : QStringLiteral("Sums could not be loaded ("))
               + year + QLatin1Char(')');
    return (german ? QStringLiteral("Realisiert (") : QStringLiteral("Realized (")) + year + QStringLiteral(") …");
}

QString summaryValue(double value, const QString &symbol, bool hidden)
{
    if (hidden)
        return kHiddenMark;
    return symbol + PnlFormat::formatCurrency(finiteOr(value, 0.0));
}

QString largeTotal(double total, const QString &symbol, bool hidden)
{
    if (hidden)
        return kHiddenMark;
    return NumberFormat::format2().format(finiteOr(total, 0.0)) + symbol;
}

} // namespace HistoryRules
