#pragma once
// A stand-in for Binance's spot REST host on 127.0.0.1, and for the Binance side of the backend relay.
//
// Public market data is served as Binance serves it: "/api/v3/ticker/bookTicker" (texts) and
// "/api/v3/klines" (rows [open time ms, open, high, low, close, volume, close time, ...]); an unknown
// symbol is answered with HTTP 400 and Binance's error object.
//
// answerRelayed() plays Binance for one relay body (path, data "query&signature=hex", key, sign, method):
// it checks the key and that the signature is the hex HMAC-SHA256 of the query as it travels (non-ASCII
// bytes percent-encoded) under the account's secret, then answers the account or places a market order.
#include "fakes/fake_http_server.h"

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class FakeBinance
{
public:
    FakeBinance();
    ~FakeBinance();
    FakeBinance(const FakeBinance &) = delete;
    FakeBinance &operator=(const FakeBinance &) = delete;

    FakeHttpServer &server() { return *server_; }
    QString baseUrl() const { return server_->baseUrl(); }

    // ---- public market data ----
    QMap<QString, Json> bookTickers; // symbol -> book-ticker object
    QMap<QString, Json> klines;      // symbol -> rows, oldest first

    // ---- the account behind relayed requests ----
    QString apiKey = QStringLiteral("bn-key-0001");
    QString apiSecret = QStringLiteral("bn-secret-0001");
    Json balances = Json::array(); // the "balances" list of "/api/v3/account"
    QList<Json> orders;            // decoded query fields of each placed order, plus "orderId"
    qint64 nextOrderId = 28;
    // When set, a new order is refused with this object ({"code", "msg"}) under HTTP 200 instead of being
    // placed, as a relay that hands the exchange's answer on may deliver a refusal.
    Json refuseOrdersWithOk = nullptr;

    FakeResponse answerRelayed(const Json &relayBody);

    static Json balanceRecord(const QString &asset, const QString &free, const QString &locked = QStringLiteral("0.00000000"));
    static Json bookTickerRecord(const QString &symbol, const QString &bid, const QString &bidQty, const QString &ask,
                                 const QString &askQty);

    void seed();

private:
    std::unique_ptr<FakeHttpServer> server_;
};
