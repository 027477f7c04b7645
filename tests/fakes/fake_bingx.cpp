/*
 * Serves ticker and candle data over the local server and answers signed account requests handed
 * to answerRelayed(): the balance, a new market order and the lookup of an order. Success or
 * refusal is told by the "code" in the body, 0 meaning success. Placing and looking up share the
 * orders list, so a lookup finds an order only once it has been recorded there.
 */
#include "fakes/fake_bingx.h"

#include "fakes/fake_exchange_support.h"

namespace {

// The common success envelope. Answers that carry an extra top-level field, such as "timestamp",
// "ttl" or "orderId", build their own object instead.
FakeResponse ok(const Json &data)
{
    return FakeResponse::json(Json{{"code", 0}, {"msg", ""}, {"data", data}});
}

// BingX refuses with a success status and its own code.
FakeResponse refused(int code, const char *message)
{
    return FakeResponse::json(Json{{"code", code}, {"msg", message}, {"data", Json::object()}});
}

} // namespace

FakeBingX::FakeBingX() : server_(std::make_unique<FakeHttpServer>())
{
    server_->on("GET", QStringLiteral("/openApi/spot/v1/ticker/24hr"), [this](const RecordedRequest &request) {
        const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
        // Only the presence of the timestamp is tested, not its value. The test comes before the
        // symbol lookup, so a request lacking both is refused with 100400.
        if (!request.queryItem(QStringLiteral("timestamp")))
            return refused(100400, "miss arguments");
        if (!tickers.contains(symbol))
            return refused(100204, "symbol not exist");
        // The single ticker is wrapped in an array, so a reader has to take the first element of
        // "data".
        return FakeResponse::json(Json{{"code", 0}, {"timestamp", 1792134367451LL}, {"data", Json::array({tickers.value(symbol)})}});
    });
    server_->on("GET", QStringLiteral("/openApi/market/his/v1/kline"), [this](const RecordedRequest &request) {
        const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
        // Symbols are matched exactly as stored, hyphen included: "BTC-USDT" finds the seeded
        // rows, "BTCUSDT" gets 100204. No other parameter is looked at here.
        if (!klines.contains(symbol))
            return refused(100204, "symbol not exist");
        return ok(klines.value(symbol));
    });
    seed();
}

FakeBingX::~FakeBingX() = default;

// Replaces the balances and the BTC-USDT entries only; other symbols and placed orders survive a
// second call. The candle values are numbers, not texts, and the two rows are an hour apart:
// 1649408400000 less 1649404800000 is 3600000 ms.
void FakeBingX::seed()
{
    balances = Json::array({balanceRecord(QStringLiteral("USDT"), QStringLiteral("16.73971130673954")),
                            balanceRecord(QStringLiteral("XRP"), QStringLiteral("120.5"))});
    tickers.insert(QStringLiteral("BTC-USDT"),
                   tickerRecord(QStringLiteral("BTC-USDT"), QStringLiteral("82250.03"), QStringLiteral("82250.05")));
    // Newest first, as the history endpoint answers.
    klines.insert(QStringLiteral("BTC-USDT"),
                  Json::array({Json::array({1649408400000LL, 44500.0, 44800.5, 44300.0, 44650.25, 12.5, 1649411999999LL, 557000.0}),
                               Json::array({1649404800000LL, 44000.0, 45000.0, 43900.0, 44500.0, 20.0, 1649408399999LL, 890000.0})}));
}

Json FakeBingX::balanceRecord(const QString &asset, const QString &free, const QString &locked)
{
    return FakeExchangeSupport::balanceRecord(asset, free, locked);
}

Json FakeBingX::tickerRecord(const QString &symbol, const QString &bid, const QString &ask)
{
    // Only the symbol, bid and ask follow the arguments. The last price stays 82250.04, which lies
    // between the seeded bid and ask but not between arbitrary ones.
    return Json{{"symbol", symbol.toStdString()}, {"openPrice", "81900.12"}, {"highPrice", "82600.00"},
                {"lowPrice", "81500.40"},        {"lastPrice", "82250.04"},  {"volume", "1523.44"},
                {"quoteVolume", "125300000.5"},  {"openTime", 1792047967180LL}, {"closeTime", 1792134367180LL},
                {"bidPrice", bid.toStdString()}, {"bidQty", "0.006049"},     {"askPrice", ask.toStdString()},
                {"askQty", "0.006010"}};
}

FakeResponse FakeBingX::answerRelayed(const Json &relayBody)
{
    using namespace FakeExchangeSupport;
    // The key is checked before the signature, so a body wrong in both reports 100413. Neither
    // refusal touches the recorded orders.
    if (text(relayBody, "key") != apiKey)
        return refused(100413, "Incorrect apiKey");
    if (!hexSigned(relayBody, apiSecret))
        return refused(100001, "Signature verification failed");

    const QString path = text(relayBody, "path");
    const QString method = text(relayBody, "method");
    const auto fields = decodeQuery(text(relayBody, "data"));
    if (method == QLatin1String("GET") && path == QLatin1String("/openApi/spot/v1/account/balance"))
        return FakeResponse::json(Json{{"code", 0}, {"msg", ""}, {"ttl", 1}, {"data", Json{{"balances", balances}}}});
    if (method == QLatin1String("POST") && path == QLatin1String("/openApi/spot/v1/trade/order")) {
        // A scripted refusal returns before an id is taken, so nothing is recorded and the next
        // accepted order gets the id this one would have had.
        if (orderRefusal)
            return FakeResponse::json(Json{{"code", orderRefusal->code}, {"msg", orderRefusal->message.toStdString()}, {"data", Json::object()}});
        const qint64 id = nextOrderId++;
        const Json order = orderRecord(fields, id);
        orders.append(order);
        // The order is reported as filled in full, with the requested quantity repeated as the
        // executed one. Fields missing from the request come back as empty text.
        Json placed{{"symbol", order.value("symbol", "")},
                    {"orderId", id},
                    {"transactTime", 1649822362855LL},
                    {"price", "0"},
                    {"origQty", order.value("quantity", "")},
                    {"executedQty", order.value("quantity", "")},
                    {"cummulativeQuoteQty", "0"},
                    {"status", "FILLED"},
                    {"type", "MARKET"},
                    {"side", order.value("side", "")}};
        // Chooses where the client finds the new id: inside "data", or at the top level beside it.
        // The recorded order keeps its id either way, so a later lookup works for both shapes.
        if (orderIdInData)
            return ok(placed);
        // Without this the id would also remain in "data", and a client that reads only that place
        // would pass unnoticed.
        placed.erase("orderId");
        return FakeResponse::json(Json{{"code", 0}, {"msg", ""}, {"orderId", id}, {"data", placed}});
    }
    if (method == QLatin1String("GET") && path == QLatin1String("/openApi/spot/v1/trade/query")) {
        const QString wanted = field(fields, QStringLiteral("orderId"));
        for (const Json &order : orders) {
            // Ids are compared as decimal text, so "28" finds order 28 while an empty id matches
            // nothing. The qint64 default also sets the type being read; a plain 0 would read the
            // id as int and cut large ones. The symbol plays no part in the match.
            if (QString::number(order.value("orderId", qint64(0))) == wanted)
                return ok(Json{{"symbol", order.value("symbol", "")},
                               {"orderId", order.value("orderId", qint64(0))},
                               {"price", "0"},
                               {"origQty", order.value("quantity", "")},
                               {"executedQty", order.value("quantity", "")},
                               {"status", "FILLED"},
                               {"type", "MARKET"},
                               {"side", order.value("side", "")},
                               {"time", 1649821532000LL},
                               {"updateTime", 1649821543000LL},
                               {"fee", "0"},
                               {"feeAsset", "USDT"}});
        }
        return refused(100404, "order not exist");
    }
    // Reached by any method and path not handled above, once key and signature have passed.
    return refused(100400, "this api is not exist");
}
