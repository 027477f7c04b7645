/*
 * Reads BingX's answers into balances, a ticker, candles and order ids, unwrapping the "data"
 * member first, and maps candle widths to BingX's interval words. The functions hold no state. Two
 * local helpers accept a value either as a JSON number or as text: freeAmount for balances and
 * idText for order ids.
 */
#include "api/exchanges/bingx_reader.h"

#include "api/exchanges/exchange_reading.h"
#include "core/exceptions.h"
#include "core/formatter.h"
#include "model/json_read.h"

#include <algorithm>

namespace {

// A value that is neither number nor text, such as null, counts as 0, so one odd entry does not
// fail the other balances.
double freeAmount(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return ExchangeReading::doubleOrZero(QString::fromStdString(value.get<std::string>()));
    return 0.0;
}

// Gives nothing for an empty text, null or a number with a fraction, so that orderId can go on to
// its next place. Unsigned is tested before integer because the integer test also accepts unsigned
// numbers, and those above 2^63 - 1 do not fit the signed read.
std::optional<QString> idText(const Json &value)
{
    if (value.is_number_unsigned())
        return QString::number(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return QString::number(value.get<std::int64_t>());
    if (value.is_string() && !value.get<std::string>().empty())
        return QString::fromStdString(value.get<std::string>());
    return std::nullopt;
}

} // namespace

QList<QPair<QString, double>> BingXReader::balances(const Json &answer)
{
    const Json &entries = ExchangeReading::requireList(
        JsonRead::member(JsonRead::member(answer, "data"), "balances"), "BingX balances");
    QList<QPair<QString, double>> result;
    for (const Json &entry : entries) {
        if (!entry.is_object())
            throw FormatException(QStringLiteral("A BingX balance must be an object, got ")
                                  + QString::fromStdString(entry.dump()));
        const QString asset = JsonRead::string(entry, "asset");
        ExchangeReading::keepFirst(result, asset, freeAmount(JsonRead::member(entry, "free")));
    }
    return result;
}

TickerPrice BingXReader::ticker(const Json &answer)
{
    const Json &data = ExchangeReading::requireList(JsonRead::member(answer, "data"), "BingX tickers");
    // Indexing an empty constant JSON array is undefined behaviour, so this check must stay ahead
    // of data[0].
    if (data.empty())
        throw FormatException(QStringLiteral("BingX answered no ticker"));
    TickerPrice price;
    price.bid = formatter::doubleOrStringValue(JsonRead::member(data[0], "bidPrice"));
    price.ask = formatter::doubleOrStringValue(JsonRead::member(data[0], "askPrice"));
    return price;
}

QString BingXReader::interval(int minutes)
{
    // The steps must stay in falling order, as the loop takes the first one the width reaches:
    // 5000 passes 43200 and 10080 and stops at 4320, "3d". Case matters: "1M" is the 30-day step,
    // "1m" the one-minute step.
    static const std::pair<int, const char *> steps[] = {
        {43200, "1M"}, {10080, "1w"}, {4320, "3d"}, {1440, "1d"}, {720, "12h"}, {480, "8h"}, {360, "6h"}, {240, "4h"},
        {120, "2h"},   {60, "1h"},    {30, "30m"},  {15, "15m"},  {5, "5m"},    {3, "3m"},   {1, "1m"},
    };
    for (const auto &[atLeast, name] : steps) {
        if (minutes >= atLeast)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("1h");
}

QList<OHLCData> BingXReader::candles(const Json &answer)
{
    const Json &rows = ExchangeReading::requireList(JsonRead::member(answer, "data"), "BingX candles");
    QList<OHLCData> result = ExchangeReading::millisOpenHighLowCloseRows(rows);
    // The sort is stable, so rows with the same open time keep the answer's order.
    std::stable_sort(result.begin(), result.end(), [](const OHLCData &a, const OHLCData &b) { return a.x < b.x; });
    return result;
}

QString BingXReader::orderId(const Json &answer)
{
    // BingX refuses with HTTP 200 and a "code" other than 0.
    const QString code = ExchangeReading::codeText(JsonRead::member(answer, "code"));
    // An answer whose code reads as empty is not taken as a refusal; the search for an id decides.
    // The code is compared as text, with "0" for success.
    if (!code.isEmpty() && code != QLatin1String("0"))
        throw ExchangeReading::refusal(QStringLiteral("BingX"), code, ExchangeReading::codeText(JsonRead::member(answer, "msg")));
    if (auto id = idText(JsonRead::member(JsonRead::member(answer, "data"), "orderId")))
        return *id;
    if (auto id = idText(JsonRead::member(answer, "orderId")))
        return *id;
    throw FormatException(QStringLiteral("BingX answered no order id: ") + QString::fromStdString(answer.dump()));
}
