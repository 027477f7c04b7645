#include "core/number_format.h"

#include <charconv>
#include <cmath>

namespace NumberFormat {

// Provisional; the full number-text module replaces this.
QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Plain digits between 1e-6 and 1e21, exponent form outside; the plain overload of to_chars would
    // pick whichever is shorter and write 200000.0 as "2e+05".
    const double magnitude = std::fabs(value);
    const bool exponent = magnitude >= 1e21 || (magnitude != 0.0 && magnitude < 1e-6);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value,
                             exponent ? std::chars_format::scientific : std::chars_format::fixed);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    if (exponent) {
        // "1e-07" -> "1e-7"
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        qsizetype digits = e + 2;
        while (digits < s.size() - 1 && s.at(digits) == QLatin1Char('0'))
            s.remove(digits, 1);
    } else if (!s.contains(QLatin1Char('.'))) {
        s += QStringLiteral(".0");
    }
    return s;
}

} // namespace NumberFormat
