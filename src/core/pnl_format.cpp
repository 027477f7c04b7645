/*
 * Turns amounts and ratios into display texts: NumberFormat supplies the digits, and formatPercent
 * builds on pnlString, whose sign follows isProfitRatio.
 */
#include "core/pnl_format.h"

#include "core/number_format.h"

namespace PnlFormat {

QString formatCurrency(double value)
{
    if (value > 1 || value < -1)
        return NumberFormat::format2().format(value);
    return NumberFormat::format4().format(value);
}

bool isProfitRatio(double ratio)
{
    return ratio >= 1.0;
}

bool isProfitAmount(double profit)
{
    return profit >= 0;
}

QString pnlString(double ratio)
{
    // NaN fails the comparison and so reads as a loss: "-NaN".
    if (isProfitRatio(ratio))
        return u'+' + NumberFormat::format2().format((ratio - 1) * 100);
    // Subtracting from 1 keeps the number positive beside the written minus: 0.75 gives "-25.00".
    return u'-' + NumberFormat::format2().format((1 - ratio) * 100);
}

QString formatPercent(double ratio)
{
    return pnlString(ratio) + u'%';
}

QString pnlEuroString(double profit)
{
    // Zero gets no plus, although isProfitAmount counts it as profit.
    if (profit > 0)
        return u'+' + NumberFormat::format2().format(profit);
    return NumberFormat::format2().format(profit);
}

} // namespace PnlFormat
