#pragma once
// What the withdraw screens decide without widgets: how the amount text reads, whether an amount may
// be withdrawn from a balance, and the error the amount field shows.
#include <QString>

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
Verdict check(const QString &amountText, double balance, const QString &currencySymbol);

} // namespace WithdrawRules
