/*
 * Writes doubles as text without consulting the locale. There are two routes: shortest lays out
 * the fewest digits that read back as the same double, while DecimalFormat reads a pattern once
 * into digit counts and a grouping size and applies them in each format call. The functions at the
 * end share one constant format per pattern, built on first use.
 */
#include "core/number_format.h"

#include "core/exceptions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace NumberFormat {

namespace {

// The shortest round-trip digits of a finite, non-zero |value| and the decimal exponent of the first
// digit: 0.00125 gives ("125", -3).
struct ShortestDigits
{
    std::string digits;
    int exponent = 0;
};

ShortestDigits shortestDigits(double magnitude)
{
    // Ample room: a double needs at most 17 digits, a point, and an exponent such as "e-308".
    // Without a precision argument, to_chars picks the shortest digits that round-trip.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    ShortestDigits out;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            out.digits.push_back(text[i]);
    }
    // The exponent comes with a sign and at least two digits, "-03" or "+21"; stoi reads both.
    out.exponent = std::stoi(text.substr(e + 1));
    return out;
}

} // namespace

QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // The sign bit is read because -0.0 < 0 is false, which would lose the sign of a negative
    // zero.
    const bool negative = std::signbit(value);
    if (value == 0)
        return negative ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    const ShortestDigits sd = shortestDigits(std::fabs(value));
    const int n = int(sd.digits.size());
    // Digits before the decimal point when written out in full.
    const int point = sd.exponent + 1;
    std::string out = negative ? "-" : "";
    // Written in full from 1e-6 (point -5, "0.000001") up to just below 1e21; 1e-7 has point -6
    // and takes the exponent form.
    if (point > -6 && point <= 21) {
        if (point <= 0) {
            out += "0.";
            out.append(std::size_t(-point), '0');
            out += sd.digits;
        } else if (point >= n) {
            // 1500 has digits "15" and point 4, so two zeros are added: "1500.0".
            out += sd.digits;
            out.append(std::size_t(point - n), '0');
            out += ".0";
        } else {
            out += sd.digits.substr(0, std::size_t(point));
            out += '.';
            out += sd.digits.substr(std::size_t(point));
        }
    } else {
        out += sd.digits[0];
        if (n > 1) {
            out += '.';
            out += sd.digits.substr(1);
        }
        out += 'e';
        out += sd.exponent < 0 ? '-' : '+';
        // to_string does not pad, which turns the "-07" of to_chars into "-7".
        out += std::to_string(std::abs(sd.exponent));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// Reads the pattern in one pass. pattern_ is copied first because the error text quotes it, and
// fail does not return, so the counts below are reached only by accepted signs.
DecimalFormat::DecimalFormat(QStringView pattern) : pattern_(pattern.toString())
{
    const auto fail = [&](const char *why) {
        throw FormatException(QStringLiteral("Malformed number pattern \"%1\": %2").arg(pattern_, QLatin1String(why)));
    };
    bool inFraction = false;
    bool seenIntZero = false;
    bool seenFracHash = false;
    int sinceComma = -1; // digit signs since the last ',' (-1: no ',' yet)
    for (const QChar c : pattern) {
        if (c == u'.') {
            if (inFraction)
                fail("second decimal point");
            inFraction = true;
        } else if (c == u',') {
            if (inFraction)
                fail("grouping in the fraction");
            // Each comma restarts the count, so only the last one decides the group size: "#,##0"
            // gives 3.
            sinceComma = 0;
        } else if (c == u'0' || c == u'#') {
            if (inFraction) {
                if (c == u'0') {
                    if (seenFracHash)
                        fail("'0' after '#' in the fraction");
                    ++minFrac_;
                } else {
                    seenFracHash = true;
                }
                // Both signs raise the maximum, only '0' the minimum: "0.0000######" gives 4 and
                // 10.
                ++maxFrac_;
            } else {
                if (c == u'0') {
                    seenIntZero = true;
                    ++minInt_;
                } else if (seenIntZero) {
                    fail("'#' after '0' in the integer part");
                }
                if (sinceComma >= 0)
                    ++sinceComma;
            }
        } else {
            fail("unexpected character");
        }
    }
    // No comma, or a comma with no digit sign after it, means no grouping.
    grouping_ = sinceComma > 0 ? sinceComma : 0;
}

QString DecimalFormat::format(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    const bool negative = std::signbit(value);
    if (std::isinf(value))
        return negative ? QStringLiteral("-∞") : QStringLiteral("∞");

    // to_chars in fixed form with a precision writes the exact binary value rounded half-even, which is
    // the rounding the formats promise; scaling by 10^n in doubles would not be exact.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, maxFrac_);
    // The buffer holds even the largest double, 309 integer digits, with up to 90 decimals. When
    // the text does not fit, the value is written by shortest, without the pattern.
    if (res.ec != std::errc())
        return shortest(value);
    const std::string text(buf, res.ptr);
    // With no decimals asked for, to_chars writes no point; find then gives npos and the whole
    // text is the integer part.
    const auto dot = text.find('.');
    std::string intPart = text.substr(0, dot);
    std::string fracPart = dot == std::string::npos ? std::string() : text.substr(dot + 1);

    // At four to ten decimals, 1.5 arrives as "1.5000000000" and is cut back to "1.5000".
    while (int(fracPart.size()) > minFrac_ && fracPart.back() == '0')
        fracPart.pop_back();

    if (intPart == "0" && minInt_ == 0)
        intPart.clear();
    if (int(intPart.size()) < minInt_)
        intPart.insert(0, std::size_t(minInt_ - int(intPart.size())), '0');
    // Keeps a zero from becoming an empty text under a pattern such as "#".
    if (intPart.empty() && fracPart.empty())
        intPart.push_back('0');

    std::string out = negative ? "-" : "";
    if (grouping_ > 0) {
        const int len = int(intPart.size());
        for (int i = 0; i < len; ++i) {
            // A comma goes in where the digits left are a multiple of the group size: for
            // "1234567", before the 2 and the 5.
            if (i > 0 && (len - i) % grouping_ == 0)
                out += ',';
            out += intPart[std::size_t(i)];
        }
    } else {
        out += intPart;
    }
    if (!fracPart.empty()) {
        out += '.';
        out += fracPart;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// The static is initialised once, even with concurrent first calls, and the reference stays good
// until the program's statics are destroyed. The accessors below work the same way.
const DecimalFormat &format2()
{
    static const DecimalFormat f(kPattern2);
    return f;
}

const DecimalFormat &format4()
{
    static const DecimalFormat f(kPattern4);
    return f;
}

const DecimalFormat &format4to10()
{
    static const DecimalFormat f(kPattern4to10);
    return f;
}

const DecimalFormat &format4to9()
{
    static const DecimalFormat f(kPattern4to9);
    return f;
}

const DecimalFormat &plainFormat()
{
    static const DecimalFormat f(kPlainPattern);
    return f;
}

const DecimalFormat &plainFormat8()
{
    static const DecimalFormat f(kPlainPattern8);
    return f;
}

const DecimalFormat &amountFormat()
{
    static const DecimalFormat f(kAmountPattern);
    return f;
}

// Zero, or a value that rounds to zero at eight decimals, gives ".0": the pattern drops the
// integer 0 but keeps one decimal.
QString amount(double value)
{
    return amountFormat().format(value);
}

} // namespace NumberFormat
