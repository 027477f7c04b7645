#include "core/money_format.h"

#include "core/number_format.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace MoneyFormat {

namespace {

// A rounded text that shows no digit other than 0 lost its sign: "-0.00" reads "0.00".
QString withoutNegativeZero(QString text)
{
    if (!text.startsWith(u'-'))
        return text;
    for (const QChar c : text) {
        if (c >= u'1' && c <= u'9')
            return text;
    }
    return text.mid(1);
}

int boundedDecimals(int decimals)
{
    // Past 340 places a double has nothing left to show and the formats' text buffer ends.
    return std::clamp(decimals, 0, 340);
}

} // namespace

QString plain(double value, int decimals)
{
    if (!std::isfinite(value))
        return NumberFormat::shortest(value);
    const int d = boundedDecimals(decimals);
    const QString pattern = d > 0 ? QStringLiteral("0.") + QString(d, u'#') : QStringLiteral("0");
    return withoutNegativeZero(NumberFormat::DecimalFormat(pattern).format(value));
}

QString shortestPlain(double value)
{
    const QString text = NumberFormat::shortest(value);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0 || !std::isfinite(value))
        return text;
    // "-1.25e-7": sign, the digits without the point, the power of ten of the first digit.
    const bool negative = text.startsWith(u'-');
    QString digits = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = text.mid(e + 1).toInt();
    const int point = exponent + 1; // digits before the point
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), u'0') + QStringLiteral(".0");
    else
        out = digits.left(point) + u'.' + digits.mid(point);
    return negative ? u'-' + out : out;
}

QString price(double value, int minDecimals, int maxDecimals)
{
    const int lo = boundedDecimals(minDecimals);
    const int hi = std::max(lo, boundedDecimals(maxDecimals));
    QString pattern = QStringLiteral("#,##0");
    if (hi > 0)
        pattern += u'.' + QString(lo, u'0') + QString(hi - lo, u'#');
    return withoutNegativeZero(NumberFormat::DecimalFormat(pattern).format(value));
}

QString money(double value, int decimals)
{
    return price(value, decimals, decimals);
}

int currencyDecimals(QStringView currency)
{
    QString code = currency.trimmed().toString().toUpper();
    // Kraken marks fiat with a leading "Z" ("ZEUR", "ZJPY").
    if (code.size() == 4 && code.startsWith(u'Z'))
        code = code.mid(1);
    static const QStringList wholeUnits{QStringLiteral("JPY"), QStringLiteral("KRW"), QStringLiteral("VND"),
                                        QStringLiteral("CLP"), QStringLiteral("ISK")};
    return wholeUnits.contains(code) ? 0 : 2;
}

} // namespace MoneyFormat
