/*
 * Turns a history entry into finished card strings without touching a widget. Non-finite results
 * are replaced before formatting, so the percentage and the band's colour come from the same
 * ratio.
 */
#include "ui/cards/history_card_text.h"

#include "core/number_format.h"
#include "core/pnl_format.h"

#include <cmath>

namespace HistoryRules {

namespace {
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}
} // namespace

CardText cardText(const HistoryEntity &entry, const QString &symbol, bool german)
{
    CardText text;
    // A missing pair name and an empty one are treated alike: the title then names the asset.
    const QString name = entry.tradingPair.wsname.value_or(QString());
    text.title = NumberFormat::plainFormat().format(entry.anzahlVerkauft) + QLatin1Char(' ')
                 + (name.isEmpty() ? entry.asset : name);
    text.line = symbol + QLatin1Char(' ') + NumberFormat::format2().format(entry.gesamtwertZumVerkauf)
                + QStringLiteral(" (") + (german ? QStringLiteral("vorher") : QStringLiteral("previous"))
                + QStringLiteral(": ") + symbol + NumberFormat::format2().format(entry.gesamtwertZumKauf)
                + QLatin1Char(')');
    text.date = entry.verkaufsdatum.toString(QStringLiteral("dd.MM.yyyy"));
    // NaN or infinity prints as a zero amount. The symbol follows the figure here, whereas the
    // sale line puts it in front.
    text.pnlEuro = PnlFormat::formatCurrency(finiteOr(entry.pnleuro, 0.0)) + symbol;
    // A ratio the backend could not compute (a purchase of 0) reads as break-even rather than "inf".
    const double ratio = finiteOr(entry.pnl, 1.0);
    text.pnl = PnlFormat::pnlString(ratio) + QLatin1Char('%');
    text.profit = PnlFormat::isProfitRatio(ratio);
    return text;
}

} // namespace HistoryRules
