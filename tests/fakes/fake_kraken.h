#pragma once
// A stand-in for Kraken on 127.0.0.1: the public REST endpoints on its own FakeHttpServer, and the
// private endpoints as answers of the fake backend's relay (private requests never reach the exchange
// from the device).
//
// Answers are shaped like Kraken's ({"error": [], "result": ...}, numbers as texts). The relay side
// checks what Kraken checks: a known API key, the API-Sign of the relayed data under that key's secret
// and a nonce that increases per key, and refuses with Kraken's error texts otherwise.
#include "fakes/fake_backend.h"
#include "fakes/fake_http_server.h"

#include "core/json.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>

class FakeKraken
{
public:
    // A key pair the fake accepts (the secret is Base64 as Kraken hands it out).
    static constexpr const char *kApiKey = "fake-kraken-key-7Q2m";
    static constexpr const char *kApiSecret =
        "kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg==";

    FakeKraken();
    ~FakeKraken();
    FakeKraken(const FakeKraken &) = delete;
    FakeKraken &operator=(const FakeKraken &) = delete;

    FakeHttpServer &server() { return *server_; }
    QString baseUrl() const { return server_->baseUrl(); }

    // ---- public answers, served as they are (Ticker and OHLC key the result by the asked pair) ----
    Json ticker;
    Json ohlc;
    Json assetPairs;
    Json assets;
    Json systemStatus;

    // ---- private answers: Kraken path ("/0/private/Balance") -> the exchange's JSON ----
    QMap<QString, Json> privateAnswers;
    // Paths answered with a 200 and no body at all (after the checks below passed).
    QSet<QString> emptyAnswers;
    // Key -> secret of the accounts the fake knows.
    QHash<QString, QString> secrets;
    // When false, signatures and nonces are not checked.
    bool checkSignatures = true;
    // Above 0: TradesHistory pages as Kraken does, answering this many trades from the relayed "ofs"
    // on (Kraken's page is 50); 0 answers the whole stored list whatever the offset.
    int tradesHistoryPageSize = 0;

    // Routes every private path of the relay for "kraken" on backend to this fake.
    void attachTo(FakeBackend &backend);
    // Serves the public candles and ticker on backend's own address too, for a run in which every
    // exchange host is the backend (the end-to-end journey).
    void attachPublicMarketTo(FakeBackend &backend);

    // Kraken's refusal in its two shapes: {"error": [text]} without "result", and, as AddOrder and other
    // private calls answer it, {"error": [text], "result": {}}.
    static Json refusal(const QString &error);
    static Json refusalWithResult(const QString &error);
    static Json ok(const Json &result);

    // Default answers, shaped like Kraken's.
    static Json defaultTicker();
    static Json defaultOhlc();
    static Json defaultAssetPairs();
    static Json defaultAssets();
    static Json defaultSystemStatus(const QString &status = QStringLiteral("online"));
    static Json balance();
    static Json balanceEx();
    static Json addOrder(const QString &txid = QStringLiteral("OUF4EM-FRGI2-MQMWZD"));
    static Json queryOrders(const QString &txid = QStringLiteral("OUF4EM-FRGI2-MQMWZD"));
    static Json cancelOrder();
    static Json openOrders();
    static Json tradesHistory();
    static Json depositMethods();
    static Json depositAddresses();
    static Json withdrawAddresses();
    static Json withdrawInfo(const QString &fee = QStringLiteral("0.91"));
    static Json withdraw();

private:
    FakeResponse answerPrivate(const Json &relayBody);
    Json tradesHistoryPage(const Json &answer, const QString &data) const;
    FakeResponse pairsAsked(const RecordedRequest &request) const;
    FakeResponse keyedByPair(const RecordedRequest &request, const Json &answer) const;

    std::unique_ptr<FakeHttpServer> server_;
    QHash<QString, qint64> lastNonce_;
};
