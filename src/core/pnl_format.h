#pragma once
// Money and profit-and-loss texts shared by the screens (through ColorNotifier) and by the background
// price-change check, which runs without any window. A profit ratio is the current value divided by
// the purchase value: 1.0 is break-even.
#include <QString>

namespace PnlFormat {

// Two decimals above 1 in magnitude ("1,234.50", "-2.00"), four at or below ("1.0000", "0.0123");
// NaN takes the four-decimal branch and prints "NaN".
QString formatCurrency(double value);

// "+25.34" for a ratio of 1.2534, "+0.00" at break-even, "-10.00" for 0.9, "-NaN" for NaN. No "%".
QString pnlString(double ratio);

// pnlString followed by "%".
QString formatPercent(double ratio);

// A money profit: "+12,000.00" above zero, otherwise the plain two-decimal text ("0.00", "-3.50").
QString pnlEuroString(double profit);

// The sign rules behind the colours, kept with the texts so both always agree.
bool isProfitRatio(double ratio);   // ratio >= 1.0; NaN is a loss
bool isProfitAmount(double profit); // profit >= 0; NaN is a loss

} // namespace PnlFormat
