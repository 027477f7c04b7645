#include "core/number_format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace NumberFormat {

QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const bool negative = std::signbit(value);
    const double magnitude = std::abs(value);
    if (magnitude == 0.0)
        return negative ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and the power of ten of the first digit: "d.ddde±x".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.')
            digits += c;
    const int exp10 = std::stoi(sci.substr(ePos + 1));

    std::string out;
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        const int intDigits = exp10 + 1;
        if (intDigits <= 0) {
            out = "0." + std::string(size_t(-intDigits), '0') + digits;
        } else if (size_t(intDigits) >= digits.size()) {
            out = digits + std::string(size_t(intDigits) - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, size_t(intDigits)) + "." + digits.substr(size_t(intDigits));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "e" + std::string(exp10 >= 0 ? "+" : "-") + std::to_string(std::abs(exp10));
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

} // namespace NumberFormat
