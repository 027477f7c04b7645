/*
 * Converts between base and quote amounts with one division or multiplication, after screening
 * both inputs. Refused input returns 0 before anything is logged.
 */
#include "core/calculation_util.h"

#include "core/debug_log.h"
#include "core/number_format.h"

#include <limits>

namespace {

// NaN compares false everywhere, so it is not refused here and flows through as NaN.
bool unusable(double v) { return v <= 0 || v >= std::numeric_limits<double>::max(); }

// A missing name only changes the log text, never the result.
QString orNull(const std::optional<QString> &s) { return s.value_or(QStringLiteral("null")); }

} // namespace

double CalculationUtil::quoteAmountToBase(const QString &quoteName, const QString &baseName, double amount, double price)
{
    if (unusable(price) || unusable(amount))
        return 0;
    // With a price of 50, an amount of 100 gives 100 / 50 = 2. The test above has already kept
    // zero out of the divisor.
    const double result = amount / price;
    debugLog(NumberFormat::shortest(amount) + QStringLiteral(" ") + quoteName + QStringLiteral(" should be about ")
             + NumberFormat::shortest(result) + QStringLiteral(" ") + baseName);
    return result;
}

double CalculationUtil::baseAmountToQuote(const std::optional<QString> &base, const std::optional<QString> &quote,
                                          double amount, double price)
{
    if (unusable(price) || unusable(amount))
        return 0;
    // The inverse: 2 at a price of 50 gives 100.
    const double result = price * amount;
    debugLog(NumberFormat::shortest(amount) + QStringLiteral(" ") + orNull(base)
             + QStringLiteral(" should be about ") + NumberFormat::shortest(result) + QStringLiteral(" ")
             + orNull(quote));
    return result;
}
