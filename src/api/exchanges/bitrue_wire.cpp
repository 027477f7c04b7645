/*
 * Turns a candle width into Bitrue's scale text and Bitrue's parsed answers into the program's own
 * types. The readers are strict about structure, so a missing list or a non-object entry throws,
 * while balance amounts and candle prices that cannot be read become 0. No state is kept between
 * calls.
 */
#include "api/exchanges/bitrue_wire.h"

#include "api/exchanges/exchange_reading.h"
#include "core/exceptions.h"
#include "core/formatter.h"
#include "model/json_read.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// A number or a numeric text; anything else (a text that is no finite number, null, a list) reads as 0.
double numberOrZero(const Json &value)
{
    if (value.is_number())
        return formatter::doubleOrStringValue(value);
    if (value.is_string())
        return ExchangeReading::doubleOrZero(QString::fromStdString(value.get<std::string>()));
    return 0.0;
}

} // namespace

QString BitrueWire::scaleFor(int minutes)
{
    // Must stay sorted from widest to narrowest, because the loop takes the first width that is
    // reached. 45 minutes fails at 60 and stops at 30, giving "30m"; with 1 placed first, every
    // positive width would give "1m".
    static const std::array<std::pair<int, const char *>, 10> scales{{
        {10080, "1W"},
        {1440, "1D"},
        {720, "12H"},
        {240, "4H"},
        {120, "2H"},
        {60, "1H"},
        {30, "30m"},
        {15, "15m"},
        {5, "5m"},
        {1, "1m"},
    }};
    for (const auto &[from, scale] : scales) {
        if (minutes >= from)
            return QString::fromLatin1(scale);
    }
    return QStringLiteral("1h");
}

BitrueWire::Amounts BitrueWire::balances(const Json &answer)
{
    const Json &list = JsonRead::member(answer, "balances");
    if (!list.is_array())
        throw FormatException(QStringLiteral("Bitrue balances: \"balances\" is no list"));
    Amounts result;
    for (const Json &entry : list) {
        if (!entry.is_object())
            throw FormatException(QStringLiteral("Bitrue balances: an entry is no object"));
        const QString asset = JsonRead::string(entry, "asset");
        // A linear search keeps the result in the answer's order, which a map would lose. A later
        // entry for the same asset is skipped without reading its amount.
        const bool seen = std::any_of(result.cbegin(), result.cend(),
                                      [&asset](const QPair<QString, double> &e) { return e.first == asset; });
        if (!seen)
            result.append({asset, numberOrZero(JsonRead::member(entry, "free"))});
    }
    return result;
}

TickerPrice BitrueWire::ticker(const Json &answer)
{
    if (!answer.is_array() || answer.empty() || !answer.front().is_object())
        throw FormatException(QStringLiteral("Bitrue ticker: the answer holds no ticker"));
    const Json &first = answer.front();
    TickerPrice price;
    // Both prices go straight to the formatter, without the fallback to 0 that numberOrZero gives
    // balances and candles.
    price.bid = formatter::doubleOrStringValue(JsonRead::member(first, "bidPrice"));
    price.ask = formatter::doubleOrStringValue(JsonRead::member(first, "askPrice"));
    return price;
}

QList<OHLCData> BitrueWire::candles(const Json &answer)
{
    const Json &data = JsonRead::member(answer, "data");
    if (!data.is_array())
        throw FormatException(QStringLiteral("Bitrue candles: \"data\" is no list"));
    QList<OHLCData> result;
    result.reserve(qsizetype(data.size()));
    for (const Json &row : data) {
        if (!row.is_object())
            throw FormatException(QStringLiteral("Bitrue candles: a candle is no object"));
        OHLCData candle;
        // A candle without an open time is kept and placed at the start of 1970 instead of failing
        // the whole list.
        candle.x = QDateTime::fromMSecsSinceEpoch(JsonRead::int64OrNull(row, "is").value_or(0));
        candle.open = numberOrZero(JsonRead::member(row, "o"));
        candle.close = numberOrZero(JsonRead::member(row, "c"));
        candle.low = numberOrZero(JsonRead::member(row, "l"));
        candle.high = numberOrZero(JsonRead::member(row, "h"));
        result.append(candle);
    }
    return result;
}

QString BitrueWire::orderId(const Json &answer)
{
    // A placed order carries no "code"; a refusal is {"code": -2010, "msg": ...}, under whatever status
    // the relay handed it on.
    const QString code = ExchangeReading::codeText(JsonRead::member(answer, "code"));
    // All three conditions are needed for a refusal: an answer that has an id is accepted whatever
    // its code, and an empty code or "0" is no error. {"code": 0} without an id therefore passes
    // this test and is left to the id read below.
    if (!answer.contains("orderIdStr") && !code.isEmpty() && code != QLatin1String("0"))
        throw ExchangeReading::refusal(QStringLiteral("Bitrue"), code, ExchangeReading::codeText(JsonRead::member(answer, "msg")));
    return JsonRead::string(answer, "orderIdStr");
}
