/*
 * Turns a closed trade into the numbers and texts that the details page shows. figures() does the
 * arithmetic once, and rows() builds on it, as does the page for its badge and colours, so the
 * card and the badge agree. Nothing is stored between calls; language and currency symbol come in
 * as arguments.
 */
#include "ui/history/history_details_rules.h"

#include "core/number_format.h"
#include "core/pnl_format.h"

#include <cmath>

namespace HistoryDetailsRules {

namespace {
// Day and time are formatted separately and joined by a space. In these patterns MM is the month
// and mm the minute. An invalid date leaves just the space.
QString dateTime(const QDateTime &value)
{
    return value.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + value.toString(QStringLiteral("HH:mm"));
}

// Both texts are decoded as UTF-8, which the umlauts in the German labels need.
QString pick(bool german, const char *english, const char *germanText)
{
    return german ? QString::fromUtf8(germanText) : QString::fromUtf8(english);
}
} // namespace

// With a purchase of 100, a sale of 110 and fees of 0.5 and 0.6, fees is 1.1, realized 110 − 100 −
// 1.1 = 8.9 and ratio 108.9 ÷ 100 = 1.089.
Figures figures(const HistoryEntity &entry)
{
    Figures f;
    f.fees = entry.buyOrderFee + entry.sellOrderFee;
    f.realized = entry.gesamtwertZumVerkauf - entry.gesamtwertZumKauf - f.fees;
    const double ratio = (entry.gesamtwertZumVerkauf - f.fees) / entry.gesamtwertZumKauf;
    // The division above may yield infinity or "not a number"; such a result is dropped here in
    // favour of 1.0. The realized amount does not depend on it: a purchase of 0 still reports the
    // sale less the fees.
    f.ratio = entry.gesamtwertZumKauf != 0 && std::isfinite(ratio) ? ratio : 1.0;
    if (!std::isfinite(f.realized))
        f.realized = 0.0;
    return f;
}

// The list order is the order on screen. The page uses each key as an object name, so keys must
// stay unique.
QList<Row> rows(const HistoryEntity &entry, const QString &symbol, bool german)
{
    const Figures f = figures(entry);
    const auto &money = NumberFormat::format2();
    const auto &unit = NumberFormat::format4to10();
    QList<Row> list;
    list.append({QStringLiteral("detailId"), QStringLiteral("ID: "), QString::number(entry.id), Tone::plain});
    list.append({QStringLiteral("detailOrderId"), QStringLiteral("OrderId: "), QString::number(entry.krakenOrderId),
                 Tone::plain});
    list.append({QStringLiteral("detailPurchaseDate"), pick(german, "Purchase Date", "Kaufdatum") + QStringLiteral(": "),
                 dateTime(entry.kaufdatum), Tone::plain});
    list.append({QStringLiteral("detailSellDate"), pick(german, "Sell Date", "Verkaufsdatum") + QStringLiteral(": "),
                 dateTime(entry.verkaufsdatum), Tone::plain});
    // The final true asks for a divider above this row; rows that leave it out get none.
    list.append({QStringLiteral("detailPurchaseTotal"),
                 pick(german, "Total Value/Buy Date", "Gesamtwert zum Kaufdatum") + QStringLiteral(": "),
                 money.format(entry.gesamtwertZumKauf) + symbol, Tone::plain, true});
    list.append({QStringLiteral("detailProfitLoss"), pick(german, "Profit/Loss", "Gewinn/Verlust"),
                 PnlFormat::pnlEuroString(f.realized) + symbol, Tone::realized});
    // Shows the sale total but is coloured by the realized amount, so a large sale made at a loss
    // is still red.
    list.append({QStringLiteral("detailSaleTotal"),
                 pick(german, "Total Value/Sell Date", "Gesamtwert zum Verkaufsdatum") + QStringLiteral(": "),
                 money.format(entry.gesamtwertZumVerkauf) + symbol, Tone::realized});
    list.append({QStringLiteral("detailFees"), pick(german, "Exchange Fee", "Exchange Gebühr") + QStringLiteral(": "),
                 QLatin1Char('-') + money.format(f.fees) + symbol, Tone::loss});
    list.append({QStringLiteral("detailPercent"), pick(german, "Percent", "Prozent") + QStringLiteral(": "),
                 PnlFormat::pnlString(f.ratio) + QLatin1Char('%'), Tone::ratio, true});
    list.append({QStringLiteral("detailUnitBuy"),
                 pick(german, "Unit Price/Buy Date", "Stückpreis Kaufdatum") + QStringLiteral(": "),
                 unit.format(entry.stueckpreisZumKauf) + symbol, Tone::plain, true});
    list.append({QStringLiteral("detailUnitSell"),
                 pick(german, "Unit Price/Sell Date", "Stückpreis Verkaufsdatum") + QStringLiteral(": "),
                 unit.format(entry.stueckpreisZumVerkauf) + symbol, Tone::realized});
    return list;
}

QString badgeAmount(double realized, const QString &symbol)
{
    return PnlFormat::pnlEuroString(realized) + symbol;
}

QString badgeLabel(double realized, bool german)
{
    const QString kind = realized > 0 ? pick(german, "Profit", "Gewinn") : pick(german, "Loss", "Verlust");
    return pick(german, "Realized", "Realisierter") + QLatin1Char(' ') + kind;
}

QString buyAgainSearch(const HistoryEntity &entry)
{
    // A missing name and an empty one end up the same, and both fall back to the asset.
    const QString name = entry.tradingPair.wsname.value_or(QString());
    return name.isEmpty() ? entry.asset : name;
}

} // namespace HistoryDetailsRules
