/*
 * Turns KuCoin's parsed JSON answers into the connector's own values, and picks the candle type to
 * ask for. The functions hold no state and do not call each other, so they can be used in any
 * order. Those that read an answer take their content from under "data"; only the order reader
 * looks at "code" first.
 */
#include "api/exchanges/kucoin_reader.h"

#include "api/exchanges/exchange_reading.h"
#include "core/exceptions.h"
#include "core/formatter.h"
#include "model/json_read.h"

#include <algorithm>

QList<QPair<QString, double>> KucoinReader::balances(const Json &answer)
{
    const Json &accounts = ExchangeReading::requireList(JsonRead::member(answer, "data"), "KuCoin accounts");
    QList<QPair<QString, double>> result;
    // Accounts are passed on in the answer's order, which decides the outcome for a repeated
    // currency: USDT 5 followed by USDT 7 leaves 7, not 12.
    for (const Json &account : accounts)
        ExchangeReading::replace(result, JsonRead::string(account, "currency"),
                                 ExchangeReading::parseDouble(JsonRead::member(account, "balance")));
    return result;
}

TickerPrice KucoinReader::ticker(const Json &answer)
{
    const Json &data = JsonRead::member(answer, "data");
    TickerPrice price;
    price.bid = formatter::doubleOrStringValue(JsonRead::member(data, "buy"));
    price.ask = formatter::doubleOrStringValue(JsonRead::member(data, "sell"));
    return price;
}

QString KucoinReader::candleType(int minutes)
{
    switch (minutes) {
    case 1: return QStringLiteral("1min");
    case 15: return QStringLiteral("15min");
    case 30: return QStringLiteral("30min");
    case 60: return QStringLiteral("1hour");
    case 120: return QStringLiteral("2hour");
    case 240: return QStringLiteral("4hour");
    case 480: return QStringLiteral("8hour");
    case 1440: return QStringLiteral("1day");
    case 10080: return QStringLiteral("1week");
    // Widths must match exactly: 5 or 45 ends here and gets the same text as 60, so the candles
    // are an hour wide instead of the call failing.
    default: return QStringLiteral("1hour");
    }
}

QList<OHLCData> KucoinReader::candles(const Json &answer)
{
    const Json &rows = ExchangeReading::requireList(JsonRead::member(answer, "data"), "KuCoin candles");
    QList<OHLCData> result;
    result.reserve(qsizetype(rows.size()));
    for (const Json &row : rows) {
        const Json &time = ExchangeReading::rowElement(row, 0);
        // Tested before the text is taken out below, so a bare number fails as a FormatException
        // that shows the value.
        if (!time.is_string())
            throw FormatException(QStringLiteral("A KuCoin candle time must be a text, got ")
                                  + QString::fromStdString(time.dump()));
        bool ok = false;
        const qint64 seconds = QString::fromStdString(time.get<std::string>()).toLongLong(&ok);
        OHLCData candle;
        // Whole seconds, not milliseconds. A row with an unreadable time such as "12.5" is kept at
        // second 0 and therefore sorts to the front.
        candle.x = QDateTime::fromSecsSinceEpoch(ok ? seconds : 0);
        candle.open = ExchangeReading::rowPrice(row, 1);
        // The columns are not in the usual open, high, low, close order: "10", "12", "13", "9"
        // after the time means close 12, high 13, low 9.
        candle.close = ExchangeReading::rowPrice(row, 2);
        candle.high = ExchangeReading::rowPrice(row, 3);
        candle.low = ExchangeReading::rowPrice(row, 4);
        result.append(candle);
    }
    // KuCoin answers newest first; charts want the oldest first.
    std::stable_sort(result.begin(), result.end(), [](const OHLCData &a, const OHLCData &b) { return a.x < b.x; });
    // Rows with equal times are all kept, in the order the answer gave them, because the sort is
    // stable.
    return result;
}

QString KucoinReader::orderId(const Json &answer)
{
    // KuCoin answers a refused order with its error code in place of "200000", often with a success
    // status.
    const QString code = ExchangeReading::codeText(JsonRead::member(answer, "code"));
    // Checked before the id is read, so a refusal surfaces with KuCoin's reason and not as a
    // missing id. An empty code passes and leaves the decision to the id.
    if (!code.isEmpty() && code != QLatin1String(kSuccessCode))
        throw ExchangeReading::refusal(QStringLiteral("KuCoin"), code, ExchangeReading::codeText(JsonRead::member(answer, "msg")));
    const Json &id = JsonRead::member(JsonRead::member(answer, "data"), "orderId");
    if (!id.is_string())
        throw FormatException(QStringLiteral("KuCoin answered no order id: ") + QString::fromStdString(answer.dump()));
    return QString::fromStdString(id.get<std::string>());
}
