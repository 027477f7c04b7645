#pragma once
// A stand-in for Bitrue's open-API host on 127.0.0.1, and for the Bitrue side of the backend relay.
//
// Public market data, shaped like Bitrue's answers: "/api/v1/ticker/24hr?symbol=" answers a list of one
// 24-hour ticker (prices as texts), "/api/v1/market/kline?symbol=&scale=" answers {"symbol", "scale",
// "data": [{"i", "is", "a", "v", "c", "h", "l", "o"}]} with "is" the open time in milliseconds.
//
// answerRelayed() plays Bitrue for one relay body (path, data = the signed query, key, sign, method):
// it checks the key and that "sign" is the hex HMAC-SHA256 of the data as it travels (non-ASCII bytes
// percent-encoded) under the account's secret,
// then answers the account, places a market order or reports one. Order ids exceed 2^53 and are
// answered both as a JSON integer ("orderId") and as a text ("orderIdStr"), as Bitrue does.
#include "fakes/fake_http_server.h"

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class FakeBitrue
{
public:
    FakeBitrue();
    ~FakeBitrue();
    FakeBitrue(const FakeBitrue &) = delete;
    FakeBitrue &operator=(const FakeBitrue &) = delete;

    FakeHttpServer &server() { return *server_; }
    QString baseUrl() const { return server_->baseUrl(); }

    // ---- public market data ----
    QMap<QString, Json> tickers; // symbol -> 24-hour ticker object
    QMap<QString, Json> klines;  // symbol -> "data" list

    // ---- the account behind relayed requests ----
    QString apiKey = QStringLiteral("bt-key-0001");
    QString apiSecret = QStringLiteral("bt-secret-0001");
    Json balances = Json::array(); // "balances" of the account request
    QList<Json> orders;            // decoded query fields of each placed order, plus "orderId" (integer)
    qint64 nextOrderId = 307650651173648896LL;
    // When false, a new order is answered without "orderIdStr" (only the numeric id).
    bool answerOrderIdStr = true;
    // When set, a new order is refused with Bitrue's error object {"code": code, "msg": message} under
    // this status (the relay may hand it on with a success status); the order is not kept.
    struct Refusal
    {
        int code = -2010;
        QString message = QStringLiteral("Account has insufficient balance for requested action.");
        int status = 200;
    };
    std::optional<Refusal> orderRefusal;

    FakeResponse answerRelayed(const Json &relayBody);

    static Json balanceRecord(const QString &asset, const QString &free,
                              const QString &locked = QStringLiteral("0.00000000"));
    static Json tickerRecord(const QString &symbol, const QString &bid, const QString &ask);
    static Json klineRecord(qint64 openMs, const QString &open, const QString &high, const QString &low,
                            const QString &close);

    // BTCUSDT and LTCUSDT market data and a small USDT account.
    void seed();

private:
    FakeResponse ticker(const RecordedRequest &request) const;
    FakeResponse kline(const RecordedRequest &request) const;

    std::unique_ptr<FakeHttpServer> server_;
};
