#pragma once
// Quantities and prices as decimal digits, for what is sent to exchanges. A double such as 71790568.4
// is stored as 71790568.400000005960464…; writing its binary expansion to eight places sends
// "71790568.40000001", more than is held. Here a number is taken as the shortest text that reads back
// as the same double (or as the digits a caller typed) and then cut, never rounded up, at the places an
// exchange takes. No text made here has an exponent.
#include <QString>
#include <QStringView>

#include <optional>

namespace DecimalText {

// A finite decimal number as its digits. `integer` has no leading zeros (empty below 1), `fraction` no
// trailing zeros (empty for a whole number); zero has both empty and is never negative.
struct Digits
{
    bool negative = false;
    QString integer;
    QString fraction;

    bool isZero() const { return integer.isEmpty() && fraction.isEmpty(); }
    bool operator==(const Digits &) const = default;
};

// The shortest decimal that reads back as the value; none for NaN and infinities.
std::optional<Digits> ofDouble(double value);

// A plain decimal as typed: an optional sign, digits with at most one point ("12", "0.5", ".5", "5."),
// blanks around it. None for anything else: no exponent, no grouping, no "nan".
std::optional<Digits> read(QStringView text);

// Cut toward zero after `decimals` places (0 or less: whole units).
Digits floored(Digits value, int decimals);

// "0.5", "2", "0": what the amount field shows and screens hand to connectors.
QString plain(const Digits &value);
// "0.5", "2.0", "0.0": the shortest round-trip form, written out in full.
QString shortest(const Digits &value);
// ".5", "2.0", ".0": the connectors' amount pattern (no integer digit below 1, at least one decimal).
QString amount(const Digits &value);

// The value in units of 10^-decimals (decimals 0 to 18) once cut; none when it does not fit 63 bits.
std::optional<qint64> toUnits(const Digits &value, int decimals);
Digits fromUnits(qint64 units, int decimals);

// percent % of a holding, cut to the lot's `decimals` (0..18), worked out in whole units of the lot so
// that 100 % is exactly the holding cut and no share comes out above it. Zero for a holding that is
// not finite or not above 0.
Digits percentOf(double held, int decimals, int percent);

// Shorthands over a double: the shortest digits cut at `decimals`, written plain / in the amount
// pattern. NaN and infinities give the empty text.
QString plainFloor(double value, int decimals);
QString amountFloor(double value, int decimals);
// The double that a plain text of `value` reads back as (what a screen stores for a quantity).
double toDouble(const Digits &value);

} // namespace DecimalText
