#pragma once
// What the withdraw screens decide without widgets: how the amount text reads, whether an amount may
// be withdrawn from a balance, and the error the amount field shows.
#include <QString>

#include <optional>

namespace WithdrawRules {

// The smallest withdrawal, in the base currency; also the figure the error names.
inline constexpr double kMinimum = 5.0;

// The amount text as a number: the empty text and a text that is no number read as 0.
double readAmount(const QString &text);

struct Verdict
{
    bool valid = false;
    QString error; // shown under the field; empty when there is nothing to say
};

// An amount is valid from the minimum up to, but not including, the balance (the exchange's fee comes
// on top). An empty field says nothing; an amount equal to the balance is refused without a text.
// While the balance is unknown (not loaded yet, or its load failed) no amount is valid and the field
// says nothing: the balance line says why.
Verdict check(const QString &amountText, std::optional<double> balance, const QString &currencySymbol);

// What reaches the destination: the amount less the fee. Nothing or less is refused with a text; an
// empty text means the figures may be confirmed.
QString receiveError(double amount, double fee);

} // namespace WithdrawRules
