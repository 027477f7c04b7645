#pragma once
// Conversions between an amount of an asset and its value in the quote currency, as the amount input and
// the Coinbase connector need them. Both answer 0 for amounts or prices that cannot be converted.
#include <QString>

class TickerInfo;

class CalculationUtil
{
public:
    // amount (in the quote currency) / price. 0 when price or amount is 0 or less, or is the largest finite
    // double or more. NaN passes these tests and gives NaN. Logs the conversion.
    static double quoteAmountToBase(const QString &quoteName, const QString &baseName, double amount, double price);

    // price * amount (amount of the ticker's base asset), with the same tests; the log line names the
    // ticker's trading-pair base and quote.
    static double baseAmountToQuote(const TickerInfo &ticker, double amount, double price);
};
