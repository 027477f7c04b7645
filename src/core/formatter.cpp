#include "core/formatter.h"

#include "core/exceptions.h"
#include "core/number_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace formatter {

double doubleOrStringValue(const Json &value)
{
    if (value.is_null())
        return 0.0;
    if (value.is_number_integer())
        return value.is_number_unsigned() ? double(value.get<quint64>()) : double(value.get<qint64>());
    if (value.is_number_float())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    throw FormatException(QStringLiteral("Expected a number or a text, got ") + QString::fromUtf8(value.type_name()));
}

QColor hexStringToColor(const QString &text)
{
    if (text.isEmpty())
        return QColor::fromRgba(0xFF2196F3u);
    QString hex = text.toUpper().remove(QLatin1Char('#'));
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-F]+$"));
    bool ok = false;
    const qulonglong v = hexDigits.match(hex).hasMatch() ? hex.toULongLong(&ok, 16) : 0;
    if (!ok)
        throw FormatException(QStringLiteral("Not a hexadecimal colour: ") + text);
    return QColor::fromRgba(QRgb(v & 0xFFFFFFFFull));
}

namespace {

// Adds one unit at the last digit of a string of decimal digits (no sign), carrying to the left.
std::string incrementDigits(std::string digits)
{
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return '1' + digits;
}

} // namespace

double floorToPrecision(qint64 precision, double x)
{
    // Every digit of the shortest text of a finite double lies between 10^308 and 10^-324, so cuts beyond
    // ±kMaxPrecisionDecimals all give the same answer as the bound. Bounding first keeps the digit
    // arithmetic below far from any integer overflow.
    const int p = int(std::clamp<qint64>(precision, -kMaxPrecisionDecimals, kMaxPrecisionDecimals));
    const double scale = std::pow(10.0, p);
    if (!std::isfinite(x * scale))
        throw FormatException(QStringLiteral("Cannot cut %1 to %2 decimal places").arg(NumberFormat::shortest(x), QString::number(precision)));
    if (x == 0.0)
        return 0.0;

    // The shortest decimal text that reads back as x, as mantissa digits and a power of ten:
    // x = sign * digits * 10^exp10.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::abs(x), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.')
            digits += c;
    const int exp10 = std::stoi(sci.substr(ePos + 1)) - int(digits.size() - 1);

    // Keep the digits whose place is 10^-p or larger.
    const int drop = -p - exp10; // number of trailing digits below 10^-p
    std::string kept;
    bool droppedNonZero = false;
    if (drop <= 0) {
        kept = digits; // nothing below the cut
    } else if (drop >= int(digits.size())) {
        kept = "0";
        droppedNonZero = true; // x != 0, so some digit was non-zero
    } else {
        kept = digits.substr(0, digits.size() - drop);
        droppedNonZero = digits.find_first_not_of('0', digits.size() - drop) != std::string::npos;
    }
    const bool negative = x < 0;
    if (negative && droppedNonZero)
        kept = incrementDigits(kept); // towards minus infinity: a cut negative value grows in magnitude
    const int keptExp = drop <= 0 ? exp10 : -p;
    if (kept.find_first_not_of('0') == std::string::npos)
        return 0.0;

    const std::string text = (negative ? "-" : "") + kept + "e" + std::to_string(keptExp);
    double out = 0.0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), out);
    // Cut towards minus infinity at 10^309 or above, a negative value becomes a power of ten no double holds.
    if (parsed.ec != std::errc() || !std::isfinite(out))
        throw FormatException(QStringLiteral("Cannot cut %1 to %2 decimal places").arg(NumberFormat::shortest(x), QString::number(precision)));
    return out;
}

double getPercentRounded(qint64 p, double x, double percentage)
{
    if (percentage == 100.0)
        return floorToPrecision(p, x);
    return floorToPrecision(p, x * percentage / 100.0);
}

} // namespace formatter
