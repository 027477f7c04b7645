#pragma once
// What travels between the Bitrue connector and Bitrue's open API, apart from signing (BitrueSigner):
// the candle scale of a width in minutes and the readers of Bitrue's answers.
//
// Bitrue order ids run above 2^53, so an id is only ever taken from its text form ("orderIdStr"); the
// numeric "orderId" beside it would lose digits through a double.
#include "core/json.h"
#include "model/ohlc_data.h"
#include "model/ticker_price.h"

#include <QList>
#include <QPair>
#include <QString>

class BitrueWire
{
public:
    // Asset name to amount, in the order of the answer.
    using Amounts = QList<QPair<QString, double>>;

    // The paths of the requests.
    static constexpr const char *kTickerPath = "/api/v1/ticker/24hr";
    static constexpr const char *kKlinePath = "/api/v1/market/kline";
    static constexpr const char *kAccountPath = "/api/v1/account";
    static constexpr const char *kOrderPath = "/api/v1/order";

    // The scale of the first width the candle width reaches: "1W" from 10080 minutes, "1D", "12H",
    // "4H", "2H", "1H", "30m", "15m", "5m", "1m" from 1 minute; below 1 minute "1h".
    static QString scaleFor(int minutes);

    // "balances": asset -> "free". A "free" text that is no finite number counts as 0; an asset listed
    // twice keeps its first value. Throws FormatException when "balances" is not a list of objects or an
    // entry's "asset" is not a text.
    static Amounts balances(const Json &answer);

    // Element 0 of the 24-hour ticker list: "bidPrice" and "askPrice" as numbers or numeric texts;
    // no quantities. Throws FormatException when the answer is no list with an object first.
    static TickerPrice ticker(const Json &answer);

    // "data" of the kline answer, in the answer's order: "is" the open time in ms (absent: 0, anything
    // but an integer fails), "o", "h", "l", "c" numbers or numeric texts (anything else counts as 0).
    static QList<OHLCData> candles(const Json &answer);

    // The new order's id: the answer's top-level "orderIdStr", which must be a text. An answer without it
    // that carries Bitrue's error "code" and "msg" is Bitrue's refusal (ExchangeRefusalException).
    static QString orderId(const Json &answer);
};
