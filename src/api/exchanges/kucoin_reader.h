#pragma once
// What the KuCoin connector reads from KuCoin's answers: balances, ticker, candles and the id of a
// new order. Every answer wraps its content as {"code": "200000", "data": ...}.
#include "core/json.h"
#include "model/ohlc_data.h"
#include "model/ticker_price.h"

#include <QList>
#include <QPair>
#include <QString>

class KucoinReader
{
public:
    // The "code" of every answer that KuCoin carried out.
    static constexpr const char *kSuccessCode = "200000";

    // "data" is a list of accounts: currency -> "balance" parsed as a double. A currency held in several
    // accounts (main, trade) keeps the last one listed; values are not added. A balance text that is no
    // number fails the whole map with FormatException "Invalid double".
    static QList<QPair<QString, double>> balances(const Json &answer);

    // "/api/v1/market/stats": bid from "data"."buy", ask from "data"."sell"; no quantities.
    static TickerPrice ticker(const Json &answer);

    // KuCoin's candle type for a width in minutes ("1hour" for widths it has no type for).
    static QString candleType(int minutes);

    // "data" rows [time in seconds as text, open, close, high, low, ...] (close before high), oldest
    // first whatever the answer's order. A time text that is no integer counts as the epoch's start; a
    // time that is not a text fails.
    static QList<OHLCData> candles(const Json &answer);

    // "data"."orderId" of an order answer, which must be a text. An answer with another "code" than
    // "200000" is KuCoin's refusal: ExchangeRefusalException with its "msg" and code, whatever status
    // carried it.
    static QString orderId(const Json &answer);
};
