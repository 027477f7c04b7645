#pragma once
// A stand-in for the backend service on 127.0.0.1, built on FakeHttpServer.
//
// It speaks the service's requests and answers: login with Basic credentials for a bearer token, the
// account requests, the user's positions, closed trades, tickers, favourites, asset packages, market
// data, exchanges with their settings and fiat lists, watched wallets, the cloud copies of key pairs,
// the history export, the hashing service and the relay of signed exchange requests. Its answers use the
// service's own shapes and German field names, so the real model readers parse them.
//
// State lives in plain JSON members that tests (and a program serving it alone) fill and inspect; every
// request is also recorded by the underlying server. A route set with server().on(...) takes precedence
// over the fake's own handling, which lets a test script a single odd answer.
#include "fakes/fake_http_server.h"

#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FakeBackend
{
public:
    // The account every fresh fake knows (e-mail verified).
    static constexpr const char *kDemoEmail = "demo@tavolin.app";
    static constexpr const char *kDemoPassword = "demo-password-1";
    static constexpr const char *kInstallerPath = "/download/Tavolin-Setup.msix";

    // accountStatusPath: where the account state is served (the client's setting).
    explicit FakeBackend(QString accountStatusPath = QStringLiteral("/api/account/status"), bool seed = true);
    ~FakeBackend();
    FakeBackend(const FakeBackend &) = delete;
    FakeBackend &operator=(const FakeBackend &) = delete;

    FakeHttpServer &server() { return *server_; }
    QString baseUrl() const { return server_->baseUrl(); }
    QString installerUrl() const { return baseUrl() + QLatin1String(kInstallerPath); }
    const QString &accountStatusPath() const { return accountStatusPath_; }

    // ---- accounts ----
    struct Account
    {
        QString password;
        bool emailVerified = true;
        bool deletionRequested = false;
        int passwordResets = 0;
    };
    void addAccount(const QString &email, const QString &password, bool emailVerified = true);
    QMap<QString, Account> accounts;
    // Tokens handed out by /login, newest last, with the address they belong to.
    QList<std::pair<QString, QString>> issuedTokens;
    std::optional<QString> lastTokenOf(const QString &email) const;
    // When false, every /api request is served without checking credentials.
    bool requireAuth = true;

    // ---- data, as the service keeps it ----
    Json serverStatus = Json::array();
    Json testerCredentials = Json::object();
    QMap<QString, Json> positions;       // exchange name -> array of position records
    QMap<QString, Json> history;         // exchange name -> array of closed-trade records
    QMap<qint64, Json> historyDetails;   // closed-trade id -> detail record
    QMap<qint64, Json> partialSells;     // position id -> array of closed-trade records
    QMap<QString, Json> unsyncedOrders;  // exchange name -> array of exchange order ids
    QMap<QString, Json> accountInfo;     // exchange name -> array of portfolio totals
    Json openOrders = Json::array();     // [{"orderId": ...}]
    QMap<QString, Json> tickers;         // exchange name -> array of ticker records
    // exchange name -> tickers only the search finds (not listed, not favourites), e.g. one named as
    // the exchange names its asset ("XXBT").
    QMap<QString, Json> searchOnlyTickers;
    QSet<qint64> favoriteIds;
    Json packages = Json::array();
    Json marketData = Json::object();
    Json exchanges = Json::array();
    QMap<QString, Json> exchangeSettings; // exchange name -> setting record (absent: empty body)
    QMap<QString, Json> fiatCurrencies;   // exchange name -> array of currency records
    Json wallets = Json::array();
    QMap<QString, QString> secureStore;   // exchange name -> encrypted value
    QByteArray exportBytes;
    FakeResponse installer;
    QList<Json> feedbacks; // {"text", "version", "fileName", "contentType", "size"}

    // ---- the relay ----
    // The exchange's answer to one relayed request (the relay body as the client sent it).
    using ExchangeAnswer = std::function<FakeResponse(const Json &relayBody)>;
    // Scripts the answer for an exchange word ("kraken") and the exchange path ("/0/private/Balance").
    void onRelay(const QString &exchange, const QString &path, ExchangeAnswer answer);
    void onRelay(const QString &exchange, const QString &path, const Json &answer);
    struct Relayed
    {
        QString exchange;
        Json body;
    };
    QList<Relayed> relayed;
    QList<Json> relayedTo(const QString &exchange, const QString &path = {}) const;

    // ---- records shaped like the service's ----
    static Json metadataRecord(qint64 id, const QString &symbol, const QString &name);
    static Json pairRecord(qint64 id, const QString &altname, const QString &base, const QString &quote);
    static Json tickerRecord(qint64 id, const QString &symbol, const QString &name, double price,
                             const QString &quote = QStringLiteral("EUR"));
    static Json positionRecord(qint64 id, const Json &ticker, double amount, double buyPrice,
                               const QString &buyDate = QStringLiteral("2024-01-05T10:00:00"));
    static Json historyRecord(qint64 id, const QString &symbol, const QString &saleDate, double amount,
                              double buyPrice, double sellPrice);
    static Json exchangeRecord(qint64 id, const QString &name);
    static Json fiatRecord(qint64 id, const QString &code, const QString &altname, const QString &name,
                           const QString &symbol);
    static Json accountInfoRecord(const Json &positionList);
    // A Spring-style page around a list; only "content" is read by the client.
    static Json page(const Json &content, int size);

    // Fills every list with a small, consistent data set (done by the constructor unless seed is false).
    void seed();

private:
    FakeResponse handle(const RecordedRequest &request);
    std::optional<QString> authorizedEmail(const RecordedRequest &request) const;
    FakeResponse relay(const QString &exchange, const RecordedRequest &request);
    qint64 nextId();

    std::unique_ptr<FakeHttpServer> server_;
    QString accountStatusPath_;
    QHash<QString, ExchangeAnswer> relayAnswers_; // "exchange path" -> answer
    qint64 nextId_ = 1000;
};
