#pragma once
// A stand-in for BingX's open-API host on 127.0.0.1, and for the BingX side of the backend relay.
//
// BingX wraps every answer as {"code": 0, "msg": "", "data": ...} and reports refusals with HTTP 200 and
// a non-zero "code". Public market data: "/openApi/spot/v1/ticker/24hr" (a list of one ticker) and
// "/openApi/market/his/v1/kline" (rows of numbers [open time ms, open, high, low, close, volume, close
// time, quote volume]).
//
// answerRelayed() plays BingX for one relay body (path, data = the signed query, key, sign, method): it
// checks the key and that "sign" is the hex HMAC-SHA256 of the data under the account's secret, then
// answers the balances, places a market order or reports one. Order ids exceed 2^53.
#include "fakes/fake_http_server.h"

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class FakeBingX
{
public:
    FakeBingX();
    ~FakeBingX();
    FakeBingX(const FakeBingX &) = delete;
    FakeBingX &operator=(const FakeBingX &) = delete;

    FakeHttpServer &server() { return *server_; }
    QString baseUrl() const { return server_->baseUrl(); }

    // ---- public market data ----
    QMap<QString, Json> tickers; // symbol -> 24-hour ticker object
    QMap<QString, Json> klines;  // symbol -> rows

    // ---- the account behind relayed requests ----
    QString apiKey = QStringLiteral("bx-key-0001");
    QString apiSecret = QStringLiteral("bx-secret-0001");
    Json balances = Json::array(); // "data"."balances" of the balance request
    QList<Json> orders;            // decoded query fields of each placed order, plus "orderId" (integer)
    qint64 nextOrderId = 1514090846268424192LL;
    // When false, a new order's id is answered at the top level rather than inside "data".
    bool orderIdInData = true;
    // When set, a new order is refused as BingX refuses it: HTTP 200, {"code": code, "msg": message,
    // "data": {}} (the order is not kept).
    struct Refusal
    {
        int code = 100202;
        QString message = QStringLiteral("Insufficient balance");
    };
    std::optional<Refusal> orderRefusal;

    FakeResponse answerRelayed(const Json &relayBody);

    static Json balanceRecord(const QString &asset, const QString &free, const QString &locked = QStringLiteral("0"));
    static Json tickerRecord(const QString &symbol, const QString &bid, const QString &ask);

    void seed();

private:
    std::unique_ptr<FakeHttpServer> server_;
};
