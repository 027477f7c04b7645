#pragma once
// What the BingX connector reads from BingX's answers, which wrap their content as
// {"code": 0, "msg": "", "data": ...}: balances, the 24-hour ticker, candles and a new order's id.
#include "core/json.h"
#include "model/ohlc_data.h"
#include "model/ticker_price.h"

#include <QList>
#include <QPair>
#include <QString>

class BingXReader
{
public:
    // "data"."balances" list of objects: asset -> "free" as a double (a text that is no number counts as
    // 0); an asset listed twice keeps its first value.
    static QList<QPair<QString, double>> balances(const Json &answer);

    // "/openApi/spot/v1/ticker/24hr": bidPrice and askPrice of element 0 of "data"; no quantities.
    static TickerPrice ticker(const Json &answer);

    // The interval of the largest step the width reaches ("1h" below one minute).
    static QString interval(int minutes);

    // "data" rows [open time ms, open, high, low, close, ...], oldest first whatever the answer's order.
    static QList<OHLCData> candles(const Json &answer);

    // The id of a new order as decimal text: "data"."orderId", else a top-level "orderId". BingX ids
    // exceed 2^53, so a number is taken as a 64-bit integer, never through a double. Fails when the
    // answer carries none (the exchange refused the order).
    static QString orderId(const Json &answer);
};
