#pragma once
// Conversions between an amount of an asset and its value in the quote currency, as the amount input and
// the Coinbase connector need them. Both answer 0 for amounts or prices that cannot be converted.
#include <QString>

#include <optional>

class CalculationUtil
{
public:
    // amount (in the quote currency) / price. 0 when price or amount is 0 or less, or is the largest finite
    // double or more. NaN passes these tests and gives NaN. Logs the conversion.
    static double quoteAmountToBase(const QString &quoteName, const QString &baseName, double amount, double price);

    // price * amount (amount of the pair's base asset), with the same tests; the log line names the
    // trading pair's base and quote ("null" for a missing one).
    static double baseAmountToQuote(const std::optional<QString> &base, const std::optional<QString> &quote, double amount,
                                    double price);
};
