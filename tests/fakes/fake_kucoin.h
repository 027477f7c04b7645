#pragma once
// A stand-in for KuCoin's spot REST host on 127.0.0.1, and for the KuCoin side of the backend relay.
//
// Public market data is served over HTTP as KuCoin serves it: "/api/v1/market/stats" and
// "/api/v1/market/candles" with answers wrapped as {"code": "200000", "data": ...}; candle rows are
// [time in seconds, open, close, high, low, volume, turnover] (close before high), newest first.
//
// Private requests never reach this host: the backend forwards them. answerRelayed() plays KuCoin for
// one relay body as the client sent it (path, data "timestamp=..&signature=..[&order fields]", key, sign,
// passphrase, method): it checks the key, the signed passphrase and the signature against the account's
// pair as KuCoin checks its KC-API headers, then answers the accounts, places or reports an order.
// Tests hook it into the fake backend's relay for "kucoin".
#include "fakes/fake_http_server.h"

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class FakeKucoin
{
public:
    FakeKucoin();
    ~FakeKucoin();
    FakeKucoin(const FakeKucoin &) = delete;
    FakeKucoin &operator=(const FakeKucoin &) = delete;

    FakeHttpServer &server() { return *server_; }
    QString baseUrl() const { return server_->baseUrl(); }

    // ---- public market data ----
    QMap<QString, Json> stats;   // symbol -> the "data" object of its 24-hour stats
    QMap<QString, Json> candles; // symbol -> the "data" rows, newest first

    // ---- the account behind relayed requests ----
    QString apiKey = QStringLiteral("kc-key-0001");
    QString apiSecret = QStringLiteral("kc-secret-0001");
    QString passphrase = QStringLiteral("47291638");
    Json accounts = Json::array(); // the "data" list of "/api/v1/accounts"
    // Orders placed through the relay, in order: the decoded body fields plus "id".
    QList<Json> orders;
    // Order ids handed out next; after these run out, ids are made up.
    QList<QString> nextOrderIds;
    // When set, a new order is refused as KuCoin refuses it: {"code": code, "msg": message} with a
    // success status (the order is not kept).
    struct Refusal
    {
        QString code = QStringLiteral("200004");
        QString message = QStringLiteral("Balance insufficient!");
        int status = 200;
    };
    std::optional<Refusal> orderRefusal;

    // KuCoin's answer to one relayed request.
    FakeResponse answerRelayed(const Json &relayBody);

    // Shapes of KuCoin's own records.
    static Json accountRecord(const QString &id, const QString &currency, const QString &type, const QString &balance);
    static Json statsRecord(const QString &symbol, const QString &buy, const QString &sell);
    static Json orderRecord(const Json &order);

    void seed();

private:
    FakeResponse refuse(const char *code, const char *message, int status = 401) const;

    std::unique_ptr<FakeHttpServer> server_;
    int madeUpIds_ = 0;
};
