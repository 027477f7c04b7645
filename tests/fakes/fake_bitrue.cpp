#include "fakes/fake_bitrue.h"

#include "fakes/fake_exchange_support.h"

namespace {

// Bitrue refuses with an error object and a 4xx status.
FakeResponse bitrueError(int code, const char *msg, int status = 400)
{
    return FakeResponse::json(Json{{"code", code}, {"msg", msg}}, status);
}

} // namespace

FakeBitrue::FakeBitrue() : server_(std::make_unique<FakeHttpServer>())
{
    server_->on("GET", QStringLiteral("/api/v1/ticker/24hr"),
                [this](const RecordedRequest &request) { return ticker(request); });
    server_->on("GET", QStringLiteral("/api/v1/market/kline"),
                [this](const RecordedRequest &request) { return kline(request); });
    seed();
}

FakeBitrue::~FakeBitrue() = default;

Json FakeBitrue::balanceRecord(const QString &asset, const QString &free, const QString &locked)
{
    return FakeExchangeSupport::balanceRecord(asset, free, locked);
}

Json FakeBitrue::tickerRecord(const QString &symbol, const QString &bid, const QString &ask)
{
    return Json{{"symbol", symbol.toStdString()},
                {"priceChange", "-94.99999800"},
                {"priceChangePercent", "-95.960"},
                {"weightedAvgPrice", "0.29628482"},
                {"prevClosePrice", "0.10002000"},
                {"lastPrice", ask.toStdString()},
                {"lastQty", "200.00000000"},
                {"bidPrice", bid.toStdString()},
                {"askPrice", ask.toStdString()},
                {"openPrice", "99.00000000"},
                {"highPrice", "100.00000000"},
                {"lowPrice", "0.10000000"},
                {"volume", "8913.30000000"},
                {"quoteVolume", "15.30000000"},
                {"openTime", 1499783499040LL},
                {"closeTime", 1499869899040LL},
                {"firstId", 28385},
                {"lastId", 28460},
                {"count", 76}};
}

Json FakeBitrue::klineRecord(qint64 openMs, const QString &open, const QString &high, const QString &low,
                             const QString &close)
{
    return Json{{"i", openMs / 1000},
                {"is", openMs},
                {"a", "3377268.173585"},
                {"v", "74.9149"},
                {"c", close.toStdString()},
                {"h", high.toStdString()},
                {"l", low.toStdString()},
                {"o", open.toStdString()}};
}

void FakeBitrue::seed()
{
    tickers.clear();
    klines.clear();
    tickers.insert(QStringLiteral("BTCUSDT"), tickerRecord(QStringLiteral("BTCUSDT"), QStringLiteral("45079.50000000"),
                                                           QStringLiteral("45080.10000000")));
    tickers.insert(QStringLiteral("LTCUSDT"), tickerRecord(QStringLiteral("LTCUSDT"), QStringLiteral("71.2300"),
                                                           QStringLiteral("71.2500")));
    klines.insert(QStringLiteral("BTCUSDT"),
                  Json::array({klineRecord(1648806300000LL, QStringLiteral("45065.49"), QStringLiteral("45161.82"),
                                           QStringLiteral("44995.5"), QStringLiteral("45079.5")),
                               klineRecord(1648807200000LL, QStringLiteral("45076.49"), QStringLiteral("45126.03"),
                                           QStringLiteral("45019.8"), QStringLiteral("45118.48"))}));
    balances = Json::array({balanceRecord(QStringLiteral("USDT"), QStringLiteral("1520.55000000")),
                            balanceRecord(QStringLiteral("BTC"), QStringLiteral("0.01230000"), QStringLiteral("0.001")),
                            balanceRecord(QStringLiteral("LTC"), QStringLiteral("4.50000000"))});
    orders.clear();
}

FakeResponse FakeBitrue::ticker(const RecordedRequest &request) const
{
    const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
    if (!tickers.contains(symbol))
        return bitrueError(-1121, "Invalid symbol.");
    return FakeResponse::json(Json::array({tickers.value(symbol)}));
}

FakeResponse FakeBitrue::kline(const RecordedRequest &request) const
{
    const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
    const QString scale = request.queryItem(QStringLiteral("scale")).value_or(QString());
    if (!klines.contains(symbol))
        return bitrueError(-1121, "Invalid symbol.");
    if (scale.isEmpty())
        return bitrueError(-1102, "Mandatory parameter 'scale' was not sent, was empty/null, or malformed.");
    return FakeResponse::json(
        Json{{"symbol", symbol.toStdString()}, {"scale", scale.toStdString()}, {"data", klines.value(symbol)}});
}

FakeResponse FakeBitrue::answerRelayed(const Json &relayBody)
{
    using namespace FakeExchangeSupport;
    const QString path = text(relayBody, "path");
    const QString method = text(relayBody, "method");
    if (text(relayBody, "key") != apiKey)
        return bitrueError(-2015, "Invalid API-key, IP, or permissions for action.", 401);
    if (!hexSignedOnTheWire(relayBody, apiSecret))
        return bitrueError(-1022, "Signature for this request is not valid.");
    const auto fields = decodeQuery(text(relayBody, "data"));
    if (field(fields, QStringLiteral("timestamp")).isEmpty())
        return bitrueError(-1102, "Mandatory parameter 'timestamp' was not sent, was empty/null, or malformed.");

    if (path == QLatin1String("/api/v1/account") && method == QLatin1String("GET")) {
        return FakeResponse::json(Json{{"makerCommission", 15},
                                       {"takerCommission", 15},
                                       {"buyerCommission", 0},
                                       {"sellerCommission", 0},
                                       {"canTrade", true},
                                       {"canWithdraw", true},
                                       {"canDeposit", true},
                                       {"updateTime", 123456789},
                                       {"balances", balances}});
    }
    if (path == QLatin1String("/api/v1/order") && method == QLatin1String("POST")) {
        const QString quantity = field(fields, QStringLiteral("quantity"));
        bool ok = false;
        quantity.toDouble(&ok);
        if (!ok)
            return bitrueError(-1100, "Illegal characters found in parameter 'quantity'.");
        if (orderRefusal)
            return FakeResponse::json(Json{{"code", orderRefusal->code}, {"msg", orderRefusal->message.toStdString()}},
                                      orderRefusal->status);
        const qint64 id = nextOrderId++;
        orders.append(orderRecord(fields, id));
        Json answer{{"symbol", field(fields, QStringLiteral("symbol")).toStdString()}, {"orderId", id}};
        if (answerOrderIdStr)
            answer["orderIdStr"] = std::to_string(id);
        answer["clientOrderId"] = "6gCrw2kRUAF9CvJDGP16IP";
        answer["transactTime"] = 1507725176595LL;
        return FakeResponse::json(answer);
    }
    if (path == QLatin1String("/api/v1/order") && method == QLatin1String("GET")) {
        const std::string wanted = field(fields, QStringLiteral("orderId")).toStdString();
        for (const Json &order : orders) {
            if (std::to_string(order["orderId"].get<qint64>()) != wanted)
                continue;
            return FakeResponse::json(Json{{"symbol", order.value("symbol", "")},
                                           {"orderId", order["orderId"]},
                                           {"clientOrderId", "6gCrw2kRUAF9CvJDGP16IP"},
                                           {"price", "0"},
                                           {"origQty", order.value("quantity", "0")},
                                           {"executedQty", order.value("quantity", "0")},
                                           {"cummulativeQuoteQty", "0.0"},
                                           {"status", "FILLED"},
                                           {"timeInForce", "GTC"},
                                           {"type", "MARKET"},
                                           {"side", order.value("side", "")},
                                           {"stopPrice", "0.0"},
                                           {"icebergQty", "0.0"},
                                           {"time", 1499827319559LL},
                                           {"updateTime", 1499827319559LL},
                                           {"isWorking", false}});
        }
        return bitrueError(-2013, "Order does not exist.");
    }
    return bitrueError(-1000, "Unknown request.", 404);
}
