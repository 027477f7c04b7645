#pragma once
// Number texts of money and of what is sent to exchanges, beside NumberFormat's fixed patterns: at a
// number of decimals known only at run time (a currency's, a trading pair's), never in exponent form and
// never with a negative zero.
#include <QString>
#include <QStringView>

namespace MoneyFormat {

// The decimals of a price as entered, shown and sent: the finest step an exchange here quotes (Kraken
// prices its smallest coins to ten decimals), trailing zeros dropped.
inline constexpr int kPriceDecimals = 10;

// A number as an exchange reads it and a person types it: no exponent, no grouping, "." as point,
// rounded half-even to at most `decimals` places with trailing zeros dropped ("0.0000001", "2500",
// "0.012"). A value that rounds to zero is "0", never "-0". NaN and infinities print as
// NumberFormat::shortest does; callers refuse them before anything is sent.
QString plain(double value, int decimals);

// NumberFormat::shortest written out in full, never in exponent form: "0.0000001" where shortest gives
// "1e-7", "1000000000000000000000.0" for 1e21; "2.0" and "0.5" as shortest. For amounts sent to
// exchanges.
QString shortestPlain(double value);

// Money for a person to read: grouped, exactly `decimals` places ("1,234.50", "0.00"). A value that
// rounds to zero never carries a sign: a fee of 0 is "0.00", not "-0.00".
QString money(double value, int decimals);

// A price for a person to read: grouped, at least minDecimals and at most maxDecimals places (trailing
// zeros beyond the minimum dropped), never a negative zero: "30,000.50", "0.00001234".
QString price(double value, int minDecimals, int maxDecimals);

// The decimals of a fiat currency, by its ISO code or an exchange's name for it ("EUR", "ZEUR", "USD",
// "USDT" 2; "JPY", "ZJPY", "KRW" 0). Anything unknown takes two.
int currencyDecimals(QStringView currency);

} // namespace MoneyFormat
