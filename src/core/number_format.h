#pragma once
// Number texts used across the application. None of these follow the system locale.
#include <QString>

namespace NumberFormat {

// The shortest decimal text that reads back as the same double: "2.0" for a whole number, "0.5",
// "1e-7" (not "1e-07") below 1e-6, exponent form from 1e21 ("1e+21"), "NaN", "Infinity", "-Infinity".
QString shortest(double value);

} // namespace NumberFormat
