/*
 * Turns Binance's parsed JSON answers into balances, prices, candles and order ids, and a candle
 * width into Binance's interval word. The functions share no state and need no order among
 * themselves. Each picks its members out of the answer and leaves list checks and number parsing
 * to the shared helpers.
 */
#include "api/exchanges/binance_reader.h"

#include "api/exchanges/exchange_reading.h"
#include "core/exceptions.h"
#include "core/formatter.h"
#include "model/json_read.h"

QList<QPair<QString, double>> BinanceReader::balances(const Json &answer)
{
    const Json &entries = ExchangeReading::requireList(JsonRead::member(answer, "balances"), "Binance balances");
    QList<QPair<QString, double>> result;
    for (const Json &entry : entries)
        ExchangeReading::replace(result, JsonRead::string(entry, "asset"),
                                 ExchangeReading::parseDouble(JsonRead::member(entry, "free")));
    return result;
}

TickerPrice BinanceReader::ticker(const Json &answer)
{
    TickerPrice price;
    price.bid = formatter::doubleOrStringValue(JsonRead::member(answer, "bidPrice"));
    price.bidQty = formatter::doubleOrStringValue(JsonRead::member(answer, "bidQty"));
    price.ask = formatter::doubleOrStringValue(JsonRead::member(answer, "askPrice"));
    price.askQty = formatter::doubleOrStringValue(JsonRead::member(answer, "askQty"));
    return price;
}

// Only the exact widths listed match, nothing is rounded: 240 gives "4h", while 241 falls to the
// default "1h".
QString BinanceReader::interval(int minutes)
{
    switch (minutes) {
    case 1: return QStringLiteral("1m");
    case 15: return QStringLiteral("15m");
    case 30: return QStringLiteral("30m");
    case 60: return QStringLiteral("1h");
    case 120: return QStringLiteral("2h");
    case 240: return QStringLiteral("4h");
    case 480: return QStringLiteral("8h");
    case 1440: return QStringLiteral("1d");
    case 10080: return QStringLiteral("1w");
    default: return QStringLiteral("1h");
    }
}

QString BinanceReader::orderId(const Json &answer)
{
    const Json &id = JsonRead::member(answer, "orderId");
    // The unsigned test has to come first: is_number_integer is also true for unsigned numbers,
    // and an id above 2^63 - 1 would not fit the signed read below.
    if (id.is_number_unsigned())
        return QString::number(id.get<std::uint64_t>());
    if (id.is_number_integer())
        return QString::number(id.get<std::int64_t>());
    const Json &message = JsonRead::member(answer, "msg");
    // A filled "msg" marks a refusal in Binance's own words, with "code" passed along as text.
    // Without one, the exception below carries the whole answer, so the log or user still sees
    // what came back.
    if (message.is_string() && !message.get<std::string>().empty())
        throw ExchangeReading::refusal(QStringLiteral("Binance"), ExchangeReading::codeText(JsonRead::member(answer, "code")),
                                       QString::fromStdString(message.get<std::string>()));
    throw FormatException(QStringLiteral("Binance answered no order id: ") + QString::fromStdString(answer.dump()));
}

QList<OHLCData> BinanceReader::candles(const Json &answer)
{
    const Json &rows = ExchangeReading::requireList(answer, "Binance candles");
    return ExchangeReading::millisOpenHighLowCloseRows(rows);
}
