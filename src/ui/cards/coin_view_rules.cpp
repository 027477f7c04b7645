/*
 * Turns plain numbers, names and window sizes into the texts, colours and layout figures of the
 * coin views. The functions keep no state, but those that colour a text read the shared colour
 * notifier at the call, so a view has to call them again after a theme change. Values that are not
 * finite are caught before formatting and become kNoValue.
 */
#include "ui/cards/coin_view_rules.h"

#include "core/number_format.h"
#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"

#include <cmath>

namespace CoinViewRules {

ColoredText changeText(double change, bool favourite)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QColor rise = favourite ? colors.favoriteProfitColor() : colors.colorProfit();
    const QColor fall = favourite ? colors.favoriteLossColor() : colors.colorLoss();
    // The change is a ratio to the old price, not a percentage: 1.0523 becomes 5.23 and 1.0
    // becomes 0.
    const double percent = (change - 1.0) * 100.0;
    if (!std::isfinite(percent))
        return {kNoValue, fall};
    const QString text = percent == 0.0 ? QStringLiteral(" ") : NumberFormat::format2().format(percent) + QLatin1Char('%');
    return {text, percent >= 1.0 ? rise : fall};
}

QString priceText(const QString &symbol, double price)
{
    return symbol + (std::isfinite(price) ? NumberFormat::format4to9().format(price) : kNoValue);
}

int priceFontSize(const QString &text)
{
    return text.size() < 9 ? 11 : 9;
}

QString shortName(const QString &name)
{
    return name.left(12);
}

int gridColumns(double width)
{
    // The limits are exclusive: a width of exactly 1600 gives 4 columns, not 5.
    if (width > 1600)
        return 5;
    if (width > 1300)
        return 4;
    if (width > 900)
        return 3;
    if (width > 340)
        return 2;
    return 1;
}

double cellAspectRatio(double width, double height)
{
    // Two and three columns have a fixed ratio; one, four and five columns fall through to the
    // height steps below.
    switch (gridColumns(width)) {
    case 2:
        return 2.8;
    case 3:
        return 4;
    default:
        break;
    }
    if (height > 1300)
        return 5;
    if (height > 1000)
        return 3.6;
    if (height > 800)
        return 2.8;
    if (height > 781)
        return 2.5;
    return 3.5;
}

std::optional<OHLCData> candleNear(const QList<OHLCData> &candles, const QDateTime &now, int days)
{
    // The open window spans two days, so it can hold two daily candles. At noon with days = 30 it
    // runs from noon 31 days back to noon 29 days back; midnight candles of both later days fit,
    // and an ascending list yields the one 30 days back.
    const QDateTime t = now.addDays(-days);
    const QDateTime from = t.addDays(-1);
    const QDateTime to = t.addDays(1);
    for (const auto &candle : candles) {
        if (candle.x > from && candle.x < to)
            return candle;
    }
    return std::nullopt;
}

QString dayLabel(int days, const AppLocalizations &texts)
{
    return QString::number(days) + QLatin1Char(' ') + (days == 1 ? texts.day() : texts.days());
}

ColoredText ratioText(double ratio)
{
    if (!std::isfinite(ratio))
        return {QStringLiteral(" (") + kNoValue + QLatin1Char(')'), ColorNotifier::shared().colorLoss()};
    const ColorNotifier &colors = ColorNotifier::shared();
    return {QStringLiteral(" (") + colors.getPNLString(ratio) + QStringLiteral("%)"), colors.getPNLColor(ratio)};
}

QString spreadPercent(double spread, double price)
{
    // A spread of 0.5 at a price of 100 gives 0.50. A price of 0 divides to infinity or NaN, which
    // becomes the dash.
    const double percent = spread / price * 100.0;
    return std::isfinite(percent) ? NumberFormat::format2().format(percent) : kNoValue;
}

} // namespace CoinViewRules
