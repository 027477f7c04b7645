/*
 * Turns doubles and typed text into decimal digits, cuts them by dropping digits, and writes them
 * out as text, scaled integers or doubles. ofDouble and read bring values in, and floored does the
 * cutting. Each of these ends in normalized, whose form the writers and isZero rely on. percentOf
 * works through toUnits and fromUnits to stay in integers, and falls back to doubles only when the
 * units do not fit.
 */
#include "core/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace DecimalText {

namespace {

constexpr int kMaxUnitDecimals = 18;

Digits normalized(Digits d)
{
    qsizetype lead = 0;
    while (lead < d.integer.size() && d.integer.at(lead) == u'0')
        ++lead;
    d.integer.remove(0, lead);
    while (!d.fraction.isEmpty() && d.fraction.back() == u'0')
        d.fraction.chop(1);
    // A cut can leave nothing of a negative value: -0.004 at two places becomes plain zero,
    // without a sign.
    if (d.isZero())
        d.negative = false;
    return d;
}

QString signOf(const Digits &d)
{
    return d.negative ? QStringLiteral("-") : QString();
}

} // namespace

std::optional<Digits> ofDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0.0)
        return Digits{};
    char buf[64];
    // Without a precision argument, to_chars gives the shortest text that reads back as the same
    // double. That is at most 17 digits plus point and exponent, so the buffer suffices.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto e = sci.find('e');
    QString digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (sci[i] != '.')
            digits.append(QLatin1Char(sci[i]));
    }
    // 71790568.4 arrives as 7.17905684e+07: exponent 7 gives point 8, which splits the digits
    // 717905684 into 71790568 and 4.
    const int point = std::atoi(sci.c_str() + e + 1) + 1; // digits before the decimal point
    Digits d;
    d.negative = value < 0;
    if (point <= 0) {
        // 0.00012 is 1.2e-04, so point is -3 and three zeros go before 12.
        d.fraction = QString(-point, u'0') + digits;
    } else if (point >= digits.size()) {
        d.integer = digits + QString(point - digits.size(), u'0');
    } else {
        d.integer = digits.left(point);
        d.fraction = digits.mid(point);
    }
    return normalized(d);
}

std::optional<Digits> read(QStringView text)
{
    QStringView t = text.trimmed();
    Digits d;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        d.negative = t.front() == u'-';
        t = t.mid(1);
    }
    const qsizetype point = t.indexOf(u'.');
    const QStringView whole = point < 0 ? t : t.left(point);
    const QStringView part = point < 0 ? QStringView() : t.mid(point + 1);
    // Refuses empty text, a lone sign and a lone point, while one empty side is accepted.
    if (whole.isEmpty() && part.isEmpty())
        return std::nullopt;
    // Compares with ASCII digits, so digits of other scripts fail. A second point ends up in part
    // and fails here too.
    const auto allDigits = [](QStringView s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!allDigits(whole) || !allDigits(part))
        return std::nullopt;
    d.integer = whole.toString();
    d.fraction = part.toString();
    return normalized(d);
}

Digits floored(Digits value, int decimals)
{
    if (decimals >= 0) {
        value.fraction.truncate(decimals);
    } else {
        value.fraction.clear();
        // Negative decimals clear integer digits: 1234 at -2 keeps 12 and becomes 1200, and at -4
        // nothing remains.
        const qsizetype keep = value.integer.size() + decimals;
        value.integer = keep > 0 ? value.integer.left(keep) + QString(-decimals, u'0') : QString();
    }
    return normalized(value);
}

QString plain(const Digits &value)
{
    const QString whole = value.integer.isEmpty() ? QStringLiteral("0") : value.integer;
    return signOf(value) + whole + (value.fraction.isEmpty() ? QString() : u'.' + value.fraction);
}

QString shortest(const Digits &value)
{
    const QString whole = value.integer.isEmpty() ? QStringLiteral("0") : value.integer;
    return signOf(value) + whole + u'.' + (value.fraction.isEmpty() ? QStringLiteral("0") : value.fraction);
}

QString amount(const Digits &value)
{
    return signOf(value) + value.integer + u'.' + (value.fraction.isEmpty() ? QStringLiteral("0") : value.fraction);
}

std::optional<qint64> toUnits(const Digits &value, int decimals)
{
    if (decimals < 0 || decimals > kMaxUnitDecimals)
        return std::nullopt;
    const Digits cut = floored(value, decimals);
    // Padding to exactly `decimals` places makes the joined digits the unit count: 1.5 at three
    // places gives 1500.
    QString text = cut.integer + cut.fraction + QString(decimals - cut.fraction.size(), u'0');
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == u'0')
        ++lead;
    text.remove(0, lead);
    // Zero has no digits left, and toLongLong would report empty text as a failure.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 units = text.toLongLong(&ok); // fails past 63 bits
    if (!ok)
        return std::nullopt;
    return cut.negative ? -units : units;
}

Digits fromUnits(qint64 units, int decimals)
{
    Digits d;
    d.negative = units < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    QString text = QString::number(units < 0 ? -static_cast<quint64>(units) : static_cast<quint64>(units));
    decimals = std::max(0, decimals);
    // Leaves at least one digit before the point: 5 units at three places become 0005, read as
    // 0.005.
    if (text.size() <= decimals)
        text.prepend(QString(decimals - text.size() + 1, u'0'));
    d.integer = text.left(text.size() - decimals);
    d.fraction = text.mid(text.size() - decimals);
    return normalized(d);
}

Digits percentOf(double held, int decimals, int percent)
{
    if (!std::isfinite(held) || !(held > 0.0) || percent <= 0)
        return {};
    const std::optional<Digits> digits = ofDouble(held);
    // Within the range toUnits accepts, so an empty answer from it below can only mean too many
    // units.
    const int places = std::clamp(decimals, 0, kMaxUnitDecimals);
    if (!digits)
        return {};
    // Works on the digits directly, so a full share needs no unit count. Percentages above 100
    // also give the whole holding.
    if (percent >= 100)
        return floored(*digits, places);
    const std::optional<qint64> units = toUnits(*digits, places);
    if (!units) {
        // Beyond 63 bits of units the product in doubles is all there is; cut, it stays below the holding.
        const std::optional<Digits> share = ofDouble(held / 100.0 * percent);
        return share ? floored(*share, places) : Digits{};
    }
    // units * percent / 100 without leaving 63 bits: the hundreds and the rest apart.
    const qint64 share = (*units / 100) * percent + (*units % 100) * percent / 100;
    // For 1999 units at 50 percent: 19 * 50 + 99 * 50 / 100 = 950 + 49 = 999, the exact 999.5 cut
    // down.
    return fromUnits(share, places);
}

QString plainFloor(double value, int decimals)
{
    const std::optional<Digits> d = ofDouble(value);
    return d ? plain(floored(*d, decimals)) : QString();
}

QString amountFloor(double value, int decimals)
{
    const std::optional<Digits> d = ofDouble(value);
    return d ? amount(floored(*d, decimals)) : QString();
}

double toDouble(const Digits &value)
{
    const QByteArray text = plain(value).toLatin1();
    double out = 0.0;
    // from_chars ignores the locale, so the point is always the decimal separator.
    std::from_chars(text.constData(), text.constData() + text.size(), out);
    return out;
}

} // namespace DecimalText
