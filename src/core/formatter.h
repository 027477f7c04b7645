#pragma once
// Readers and small number helpers shared by the model types, the connectors and the screens.
#include "core/json.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace formatter {

// A number that the backend or an exchange sends as a JSON number or as a text: integers and reals are
// taken as reals, a numeric text (blanks around it allowed) is parsed, null or a text that is no number
// give 0.0. A bool, list or object fails with FormatException.
double doubleOrStringValue(const Json &value);

// A colour from "#RRGGBB", "RRGGBB" or "AARRGGBB" (any case). Six digits are made opaque; fewer give a
// transparent colour; the empty text gives the standard blue 0xFF2196F3. Non-hex text fails with
// FormatException.
QColor hexStringToColor(const QString &text);

// x cut to p decimal places towards minus infinity. The cut works on the shortest decimal text of x, so a
// value such as 0.29 stays 0.29 (a floor on x * 100 in binary floating point would give 0.28, and a 100 %
// sell would sell less than is held). The answer never exceeds x. Negative p cuts to tens, hundreds, ...
// Fails with FormatException when x * 10^p is not finite (NaN, infinity, overflow) or the answer is no
// finite double. p may be any 64-bit value (the backend sends lot_decimals as one): beyond
// ±kMaxPrecisionDecimals a double has no digits left to cut, so p is taken as that bound, which means any
// p above 308 fails and any p below -308 answers 0 for x >= 0 and fails for x < 0.
inline constexpr int kMaxPrecisionDecimals = 400;
double floorToPrecision(qint64 p, double x);

// floorToPrecision of x * percentage / 100 (multiplied first); of x itself when percentage is exactly 100.
double getPercentRounded(qint64 p, double x, double percentage);

} // namespace formatter
