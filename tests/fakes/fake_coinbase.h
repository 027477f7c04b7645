#pragma once
// Stand-ins for Coinbase's two hosts on 127.0.0.1, and for the Coinbase side of the backend relay.
//
// The market-data host serves the public requests in Coinbase's shapes: "/products/<id>/ticker"
// answers {"ask", "bid", "volume", "trade_id", "price", "size", "time"} (prices as texts) and
// "/products/<id>/candles?granularity=" answers rows [time s, low, high, open, close, volume] as
// numbers, newest first.
//
// The brokerage host serves the private requests under "/api/v3/brokerage/". Its name is what the
// connector binds into each web token's "uri". A private request is answered either straight (with
// "Authorization: Bearer <token>") or through answerRelayed() for one relay body (path, data, key,
// jwtToken, method); both verify the ES256 token against the account's public key and check that it
// names the key and binds exactly this method, host and path, and that it is live.
#include "fakes/fake_http_server.h"

#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class FakeCoinbase
{
public:
    // The EC P-256 test key of Coinbase's Python SDK (tests/constants.py), private (SEC1 PEM) and public.
    static const QString kTestKeyName;
    static const QString kTestPrivatePem;
    static const QByteArray kTestPublicPem;

    FakeCoinbase();
    ~FakeCoinbase();
    FakeCoinbase(const FakeCoinbase &) = delete;
    FakeCoinbase &operator=(const FakeCoinbase &) = delete;

    FakeHttpServer &market() { return *market_; }
    FakeHttpServer &brokerage() { return *brokerage_; }
    QString marketUrl() const { return market_->baseUrl(); }
    QString brokerageUrl() const { return brokerage_->baseUrl(); }
    // The host name the tokens must bind ("127.0.0.1").
    QString brokerageHost() const;

    // ---- public market data ----
    QMap<QString, Json> tickers; // product id -> ticker object
    QMap<QString, Json> candles; // product id -> rows, newest first

    // ---- the account behind private requests ----
    QString apiKey = kTestKeyName;
    QByteArray publicKeyPem = kTestPublicPem;
    Json accounts = Json::array();  // account records; a request answers at most "limit" of them
    QList<Json> orders;             // the bodies of placed orders plus "order_id"
    Json fills = Json::array();
    // When set, new orders are refused with {"success": false, "error_response": ...} (status 200).
    bool refuseOrders = false;
    // The clock the token's lifetime is checked against, seconds since the epoch; 0: the system clock.
    qint64 nowSeconds = 0;

    // Plays Coinbase for one relay body.
    FakeResponse answerRelayed(const Json &relayBody);

    struct Token
    {
        Json header;
        Json claims;
        bool verified = false; // the signature checks out with the public key
    };
    // Splits and verifies a compact ES256 token.
    static Token decodeToken(const QString &token, const QByteArray &publicPem);

    static Json accountRecord(const QString &currency, const QString &available, const QString &hold = QStringLiteral("0"));
    static Json tickerRecord(const QString &bid, const QString &ask);
    // One candle row [time, low, high, open, close, volume].
    static Json candleRow(qint64 startSeconds, double low, double high, double open, double close);

    // BTC-EUR and ETH-EUR market data and a small EUR account.
    void seed();

private:
    FakeResponse answerPrivate(const QString &method, const QString &path, const QString &query,
                               const QString &token, const QString &key);
    QString checkToken(const QString &method, const QString &path, const QString &token, const QString &key) const;

    std::unique_ptr<FakeHttpServer> market_;
    std::unique_ptr<FakeHttpServer> brokerage_;
    int nextOrder_ = 1;
};
