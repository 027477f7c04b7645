/*
 * Plays the exchange from data held in public members, so a test changes an answer by changing a
 * map or list. The constructor installs two public market routes on the local server and then
 * seeds the data; the handlers look symbols up when a request arrives, so later edits show in the
 * next answer. Relayed account requests don't pass through those routes: the caller hands the
 * relay body straight to answerRelayed(), which checks key and signature before it reads the
 * balances or records an order.
 */
#include "fakes/fake_binance.h"

#include "api/exchanges/binance_signer.h"
#include "fakes/fake_exchange_support.h"

namespace {

// The exchange's own code travels in the body and the HTTP status beside it, so each caller picks
// both: an unknown symbol is -1121 under 400, a wrong key -2015 under 401.
FakeResponse error(int code, const char *message, int status)
{
    return FakeResponse::json(Json{{"code", code}, {"msg", message}}, status);
}

// The match is case-sensitive and has to stay so, because "1m" and "1M" are different intervals. A
// missing interval arrives as empty text, which is not in the list, and is refused too.
bool knownInterval(const QString &interval)
{
    static const QStringList intervals = {
        QStringLiteral("1s"), QStringLiteral("1m"), QStringLiteral("3m"),  QStringLiteral("5m"),  QStringLiteral("15m"),
        QStringLiteral("30m"), QStringLiteral("1h"), QStringLiteral("2h"), QStringLiteral("4h"),  QStringLiteral("6h"),
        QStringLiteral("8h"), QStringLiteral("12h"), QStringLiteral("1d"), QStringLiteral("3d"),  QStringLiteral("1w"),
        QStringLiteral("1M")};
    return intervals.contains(interval);
}

} // namespace

// Both handlers capture this and read the maps. server_ is declared after those maps and is
// therefore destroyed before them; keep that order when adding members.
FakeBinance::FakeBinance() : server_(std::make_unique<FakeHttpServer>())
{
    server_->on("GET", QStringLiteral("/api/v3/ticker/bookTicker"), [this](const RecordedRequest &request) {
        const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
        if (!bookTickers.contains(symbol))
            return error(-1121, "Invalid symbol.", 400);
        return FakeResponse::json(bookTickers.value(symbol));
    });
    server_->on("GET", QStringLiteral("/api/v3/klines"), [this](const RecordedRequest &request) {
        const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
        // The interval is checked before the symbol, so a request wrong in both gets -1120. It is
        // only validated: the same stored rows are served for every accepted interval.
        if (!knownInterval(request.queryItem(QStringLiteral("interval")).value_or(QString())))
            return error(-1120, "Invalid interval.", 400);
        if (!klines.contains(symbol))
            return error(-1121, "Invalid symbol.", 400);
        return FakeResponse::json(klines.value(symbol));
    });
    seed();
}

FakeBinance::~FakeBinance() = default;

// Calling this again is not a full reset. It replaces the balances and the LTCBTC entries, but
// leaves other symbols, the placed orders and nextOrderId as they are.
void FakeBinance::seed()
{
    balances = Json::array({balanceRecord(QStringLiteral("BTC"), QStringLiteral("4723846.89208129")),
                            balanceRecord(QStringLiteral("LTC"), QStringLiteral("4763368.68006011")),
                            balanceRecord(QStringLiteral("USDT"), QStringLiteral("1500.25000000"))});
    bookTickers.insert(QStringLiteral("LTCBTC"),
                       bookTickerRecord(QStringLiteral("LTCBTC"), QStringLiteral("4.00000000"), QStringLiteral("431.00000000"),
                                        QStringLiteral("4.00000200"), QStringLiteral("9.00000000")));
    // Prices and volumes are texts, times and the trade count are numbers. The rows join without a
    // gap: the first closes at 1499644799999 and the second opens one millisecond later, at
    // 1499644800000.
    klines.insert(QStringLiteral("LTCBTC"),
                  Json::array({Json::array({1499040000000LL, "0.01634790", "0.80000000", "0.01575800", "0.01577100",
                                            "148976.11427815", 1499644799999LL, "2434.19055334", 308, "1756.87402397",
                                            "28.46694368", "0"}),
                               Json::array({1499644800000LL, "0.01577100", "0.01700000", "0.01500000", "0.01690000",
                                            "99876.00000000", 1500249599999LL, "1650.00000000", 211, "900.00000000",
                                            "15.00000000", "0"})}));
}

Json FakeBinance::balanceRecord(const QString &asset, const QString &free, const QString &locked)
{
    return FakeExchangeSupport::balanceRecord(asset, free, locked);
}

Json FakeBinance::bookTickerRecord(const QString &symbol, const QString &bid, const QString &bidQty, const QString &ask,
                                   const QString &askQty)
{
    // Amounts stay texts so that their digits reach the client unchanged, trailing zeros included,
    // as in "4.00000200".
    return Json{{"symbol", symbol.toStdString()}, {"bidPrice", bid.toStdString()}, {"bidQty", bidQty.toStdString()},
                {"askPrice", ask.toStdString()},  {"askQty", askQty.toStdString()}};
}

FakeResponse FakeBinance::answerRelayed(const Json &relayBody)
{
    using namespace FakeExchangeSupport;
    // The key is tested first, so a body with both a wrong key and a wrong signature gets -2015.
    // No order id is spent and no order recorded until both checks pass.
    if (text(relayBody, "key") != apiKey)
        return error(-2015, "Invalid API-key, IP, or permissions for action.", 401);
    const auto [query, signature] = splitSignature(text(relayBody, "data"));
    // The signature inside "data" must equal the separate "sign" field and also the one recomputed
    // here from the query under apiSecret. Changing a single query parameter after signing fails
    // the last comparison.
    if (signature.isEmpty() || signature != text(relayBody, "sign")
        || signature != BinanceSigner::sign(apiSecret, onTheWire(query)))
        return error(-1022, "Signature for this request is not valid.", 400);

    const QString path = text(relayBody, "path");
    const QString method = text(relayBody, "method");
    // Decoding waits until the signature has been checked, since that covers the query as sent and
    // not its decoded fields.
    const auto fields = decodeQuery(query);
    if (method == QLatin1String("GET") && path == QLatin1String("/api/v3/account")) {
        return FakeResponse::json(Json{{"makerCommission", 15},
                                       {"takerCommission", 15},
                                       {"canTrade", true},
                                       {"canWithdraw", true},
                                       {"canDeposit", true},
                                       {"updateTime", 123456789},
                                       {"accountType", "SPOT"},
                                       {"balances", balances},
                                       {"permissions", Json::array({"SPOT"})},
                                       {"uid", 354937868}});
    }
    if (method == QLatin1String("POST") && path == QLatin1String("/api/v3/order")) {
        // The scripted refusal comes before the id is taken, so a refused order leaves both orders
        // and nextOrderId untouched.
        if (!refuseOrdersWithOk.is_null())
            return FakeResponse::json(refuseOrdersWithOk, 200);
        // The order gets the current value and the counter moves on: the first order is 28, the
        // next 29.
        const qint64 id = nextOrderId++;
        const Json order = orderRecord(fields, id);
        orders.append(order);
        // The order counts as filled at once and in full, so executedQty repeats the requested
        // quantity. A field the client left out comes back as empty text. The balances do not
        // move; a test that needs them changed sets them itself.
        return FakeResponse::json(Json{{"symbol", order.value("symbol", "")},
                                       {"orderId", id},
                                       {"orderListId", -1},
                                       {"clientOrderId", "6gCrw2kRUAF9CvJDGP16IP"},
                                       {"transactTime", 1507725176595LL},
                                       {"price", "0.00000000"},
                                       {"origQty", order.value("quantity", "")},
                                       {"executedQty", order.value("quantity", "")},
                                       {"status", "FILLED"},
                                       {"timeInForce", "GTC"},
                                       {"type", "MARKET"},
                                       {"side", order.value("side", "")}});
    }
    // Any other pair of method and path ends here, including a known path with the wrong method,
    // such as GET on "/api/v3/order".
    return error(-1100, "Illegal characters found in a parameter.", 404);
}
