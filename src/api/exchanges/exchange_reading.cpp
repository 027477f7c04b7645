/*
 * Reads loosely typed exchange answers into amounts, candles and refusals, with strict and lenient
 * variants built on the same helpers. Amount texts pass through finiteDecimal, after which
 * parseDouble throws on a bad one and doubleOrZero yields 0. Candle rows go through rowElement,
 * which rowMillis and rowPrice share, so a row that is no list always throws. Nothing is kept
 * between calls except one constant null value.
 */
#include "api/exchanges/exchange_reading.h"

#include "core/debug_log.h"
#include "core/exceptions.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace {

const Json &nullJson()
{
    // Shared and static, so that rowElement can hand out a reference for an absent element that
    // stays valid after the call.
    static const Json null;
    return null;
}

} // namespace

ExchangeCodeRefusalException ExchangeReading::refusal(const QString &exchange, const QString &code, const QString &message)
{
    // A message of blanks counts as empty, so code "200004" with message " " gives the reason
    // "200004".
    const QString reason = message.trimmed().isEmpty() ? code : message.trimmed();
    debugLog(exchange + QStringLiteral(" refused (code ") + code + QStringLiteral("): ") + reason);
    return ExchangeCodeRefusalException(reason, reason, code);
}

QString ExchangeReading::codeText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Only integers are turned into text: -2010 gives "-2010", while 1.5, true or null give an
    // empty text.
    if (value.is_number_integer())
        return QString::fromStdString(value.dump());
    return {};
}

namespace {

// One plain decimal, blanks around it allowed. QString::toDouble takes no group separators, but it does
// take "nan" and "inf", which no amount may ever be.
std::optional<double> finiteDecimal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Both checks are needed: "abc" or an empty text clears ok, whereas "inf" converts with ok set
    // and is caught by isfinite.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double ExchangeReading::parseDouble(const QString &text)
{
    const std::optional<double> value = finiteDecimal(text);
    if (!value)
        throw FormatException(QStringLiteral("Invalid double"), text);
    return *value;
}

double ExchangeReading::finiteAmount(double value)
{
    if (!std::isfinite(value))
        throw FormatException(QStringLiteral("Invalid double"), QString::number(value));
    return value;
}

double ExchangeReading::parseDouble(const Json &text)
{
    // A JSON number is refused here even when finite; rowPrice is the reader that takes both
    // forms.
    if (!text.is_string())
        throw FormatException(QStringLiteral("Expected a number text, got ") + QString::fromStdString(text.dump()));
    return parseDouble(QString::fromStdString(text.get<std::string>()));
}

double ExchangeReading::doubleOrZero(const QString &text)
{
    // The caller cannot tell an unreadable text from a real "0".
    return finiteDecimal(text).value_or(0.0);
}

const Json &ExchangeReading::rowElement(const Json &row, std::size_t index)
{
    if (!row.is_array())
        throw FormatException(QStringLiteral("A candle row must be a list, got ") + QString::fromStdString(row.dump()));
    return index < row.size() ? row[index] : nullJson();
}

double ExchangeReading::rowPrice(const Json &row, std::size_t index)
{
    const Json &value = rowElement(row, index);
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return doubleOrZero(QString::fromStdString(value.get<std::string>()));
    return 0.0;
}

qint64 ExchangeReading::rowMillis(const Json &row, std::size_t index)
{
    const Json &value = rowElement(row, index);
    // An explicit null and a row that is too short look the same here, and both read as 0.
    if (value.is_null())
        return 0;
    // Unsigned values above INT64_MAX skip this branch and the next and end in the throw, so they
    // cannot wrap to a negative time.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
        return qint64(value.get<std::uint64_t>());
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    throw FormatException(QStringLiteral("A candle time must be an integer, got ") + QString::fromStdString(value.dump()));
}

const Json &ExchangeReading::requireList(const Json &value, const char *what)
{
    if (!value.is_array())
        throw FormatException(QStringLiteral("Expected a list of ") + QString::fromLatin1(what) + QStringLiteral(", got ")
                              + QString::fromStdString(value.dump()));
    // This is the argument itself, not a copy, so it lives only as long as the value passed in.
    return value;
}

void ExchangeReading::replace(Amounts &amounts, const QString &asset, double value)
{
    // Assets are compared exactly, case included. Setting BTC to 2 in BTC 1, EUR 5 gives BTC 2,
    // EUR 5.
    for (auto &entry : amounts) {
        if (entry.first == asset) {
            entry.second = value;
            return;
        }
    }
    amounts.append({asset, value});
}

void ExchangeReading::keepFirst(Amounts &amounts, const QString &asset, double value)
{
    for (const auto &entry : amounts) {
        if (entry.first == asset)
            return;
    }
    amounts.append({asset, value});
}

QList<OHLCData> ExchangeReading::millisOpenHighLowCloseRows(const Json &rows)
{
    QList<OHLCData> result;
    result.reserve(qsizetype(rows.size()));
    for (const Json &row : rows) {
        OHLCData candle;
        // A bad time throws and loses the whole list, while a bad price below only leaves a 0 in
        // its candle. Rows are not sorted here, so callers get them in the order of the answer.
        candle.x = QDateTime::fromMSecsSinceEpoch(rowMillis(row, 0));
        candle.open = rowPrice(row, 1);
        candle.high = rowPrice(row, 2);
        candle.low = rowPrice(row, 3);
        candle.close = rowPrice(row, 4);
        result.append(candle);
    }
    return result;
}
