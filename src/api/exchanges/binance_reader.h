#pragma once
// What the Binance connector reads from Binance's answers: balances, book ticker and candles.
#include "core/json.h"
#include "model/ohlc_data.h"
#include "model/ticker_price.h"

#include <QList>
#include <QPair>
#include <QString>

class BinanceReader
{
public:
    // "balances" list: asset -> "free" parsed as a double; an asset listed twice keeps the later value.
    // A free text that is no number fails the whole map with FormatException "Invalid double".
    static QList<QPair<QString, double>> balances(const Json &answer);

    // "/api/v3/ticker/bookTicker": bidPrice, bidQty, askPrice, askQty.
    static TickerPrice ticker(const Json &answer);

    // Binance's kline interval for a width in minutes ("1h" for widths it has no interval for).
    static QString interval(int minutes);

    // Rows [open time ms, open, high, low, close, ...] in the answer's order.
    static QList<OHLCData> candles(const Json &answer);

    // The id of a new order as decimal text (a JSON integer, never read through a double). An answer
    // without one is a refusal, whatever its status: it fails with AppException carrying Binance's
    // "msg" as its message when there is one, else with FormatException.
    static QString orderId(const Json &answer);
};
