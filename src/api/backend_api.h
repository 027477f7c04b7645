#pragma once
// The one client of the backend service: sign-in, the account requests, the relay of signed exchange
// requests, the user's data (positions, history, tickers, exchanges, wallets, cloud copies) and the
// installer and history downloads.
//
// Every instance belongs to one user and signs in by itself: on creation it puts the Basic credentials in
// place, then (in the background) logs in and switches to the bearer token. A request started while a
// sign-in of its own client is on its way waits for it, so it goes with the token; only when the sign-in
// fails does it go with the Basic credentials. Instances share nothing.
//
// Held by std::shared_ptr: every request coroutine keeps its client alive until it has finished, so an
// owner (a connector, a screen) may drop the client while a request still runs.
#include "api/http_client.h"
#include "app_config.h"
#include "core/json.h"
#include "model/account_asset_info.h"
#include "model/exchange_model.h"
#include "model/exchange_setting.h"
#include "model/fiat_currency.h"
#include "model/history_detail.h"
#include "model/history_entity.h"
#include "model/login_response.h"
#include "model/market_data.h"
#include "model/order.h"
#include "model/server_status.h"
#include "model/ticker_info.h"
#include "model/ticker_info_package.h"
#include "model/unsynced_orders_object.h"
#include "model/user.h"
#include "storage/api_key_pair.h"
#include "storage/secure_store_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Addresses, limits and the few platform services the client uses; tests replace any of them.
struct BackendOptions
{
    QString baseUrl = QString::fromUtf8(AppConfig::backendUrl);
    QString installerUrl = QString::fromUtf8(AppConfig::installerUrl);
    QString accountStatusPath = QString::fromUtf8(AppConfig::accountStatusPath);
    HttpTimeouts timeouts{5000, 10000, 5000};
    // The folder downloads go to; empty: the platform's documents folder.
    std::function<QString()> documentsFolder{};
    // Opens a written file in an external application; empty: the desktop's launcher.
    std::function<void(const QUrl &)> launcher{};
    // The local time the history export counts years from; empty: the system clock.
    std::function<QDateTime()> clock{};
};

// The optional parts of a relayed exchange request.
struct RelayOptions
{
    qint64 entityId = -1;                              // the position or ticker a trade is about
    QString exchange = QStringLiteral("kraken");       // the relay's exchange word (lower case)
    QString httpMethod = QStringLiteral("POST");       // what the backend uses toward the exchange
    QString jwtToken{};                                // per-request bearer token (Coinbase)
    QString passphrase{};                              // signed API passphrase (KuCoin)
};

// Which positions the Assets tab asks for.
struct AssetQuery
{
    QString exchangeName = QStringLiteral("Kraken");
    QString search{};                                       // typed by the user
    QString sort = QStringLiteral("gesamtwertAktuell,DESC"); // a backend sort field and direction
};

// What the user-feedback overlay hands over.
struct Feedback
{
    QString text;
    QByteArray screenshotPng;
};

class BackendAPI : public std::enable_shared_from_this<BackendAPI>
{
public:
    // The signed-in client of a user. Starts the background header update and login and returns at once.
    static std::shared_ptr<BackendAPI> create(User user, BackendOptions options = {});
    // A client without user, credentials, application headers or error line (registration, password
    // reset, installer download).
    static std::shared_ptr<BackendAPI> empty(BackendOptions options = {});

    ~BackendAPI();
    BackendAPI(const BackendAPI &) = delete;
    BackendAPI &operator=(const BackendAPI &) = delete;

    // The default headers for Basic credentials (Base64 of "email:password") and an application version.
    static HttpHeaders getHeaders(const QString &credentials, const QString &version);
    // Base64 of the UTF-8 bytes of email + ":" + password.
    static QString credentialsOf(const User &user);

    const std::optional<User> &user() const { return user_; }
    const BackendOptions &options() const { return options_; }
    // The headers later requests will carry.
    const HttpHeaders &headers() const { return client_->headers(); }

    // Puts the application headers (with the Basic value) in place, adds the device model when the
    // platform knows one, then logs in when the user has an e-mail address and a password. Login
    // failures of HTTP kind are swallowed here (a 401 is logged); the constructor runs it detached and
    // logs any other failure. Other requests of this client wait until it has ended.
    QCoro::Task<void> updateHeaders(QString credentials);

    // ---- sign-in and account ----
    // Always sends the Basic credentials, never waits for another sign-in; other requests of this client
    // wait until it has ended.
    QCoro::Task<LoginResponse> login();
    // The account state; the answer's "emailVerified" is checked to be a boolean.
    QCoro::Task<Json> getAccountStatus();
    QCoro::Task<QList<ServerStatus>> getServerStatus();
    QCoro::Task<Json> getTestCredentials();
    QCoro::Task<HttpResponse> registerAccount(QString email, QString password);
    QCoro::Task<void> resetPassword(QString email);
    QCoro::Task<HttpResponse> deleteAccountRequest();
    QCoro::Task<HttpResponse> submitFeedback(Feedback feedback);

    // The folder downloads and shared screenshots go to.
    QString getDirectory() const;
    // Downloads the installer into <documents>/Tavolin/Tavolin.msix and opens it. Any failure (also a
    // non-2xx answer) is logged and answers nothing; no file is written then.
    QCoro::Task<std::optional<QString>> downloadAppFromWebsite();
    // Opens a written file through the launcher (the history export after its download).
    void openFile(const QString &path) const;

    // ---- relay of signed exchange requests ----
    // Posts the signed request to "/api/<exchange>/submit"; the answer's body is the exchange's JSON.
    // Throws KeyNotSetException without sending anything when key is empty.
    QCoro::Task<HttpResponse> submit(QString path, QString data, QString key, QString sign, RelayOptions options = {});
    // The Base64 SHA-256 of the UTF-8 bytes of text, computed by the backend.
    QCoro::Task<QString> velmoraHashSha256(QString text);

    // ---- positions ----
    // Up to 200 positions. An answer without "content" gives the empty list; a position that does not
    // read is skipped (and logged), so one bad record cannot hide the others.
    QCoro::Task<QList<Order>> getAssets(AssetQuery query = {});
    QCoro::Task<HttpResponse> deleteOrder(Order position);
    QCoro::Task<UnsyncedOrdersObject> getUnsyncedOrders(QString exchangeName);
    QCoro::Task<Json> getHistoryByOrderId(qint64 positionId);
    QCoro::Task<QList<AccountAssetInfo>> getAccountInfo(QString exchangeName = QStringLiteral("Kraken"));
    QCoro::Task<Json> getOpenOrderList();
    QCoro::Task<HttpResponse> updateOrder(qint64 id, QString notes);
    QCoro::Task<HttpResponse> addTagToOrder(qint64 id, QString tag);
    QCoro::Task<HttpResponse> addAsset(QString asset, QString tradingPairName, QDateTime buyDate, QString exchangeName,
                                       double amount, double unitPrice);

    // ---- closed trades ----
    // Up to kHistoryPageSize closed trades, the newest first; query is typed by the user, year is "" for
    // all years.
    static constexpr int kHistoryPageSize = 1000;
    QCoro::Task<QList<HistoryEntity>> getHistory(QString exchangeName, QString query, QString year);
    QCoro::Task<HistoryDetail> getHistoryDetail(qint64 id);

    // ---- tickers, favourites, packages, market ----
    // sort may carry further items of its own (the Trade tab sends "volumeCounter,DESC&size=250").
    QCoro::Task<QList<TickerInfo>> getTickerInfo(QString counter, QString exchangeName, QString sort);
    QCoro::Task<QList<TickerInfo>> searchTickerInfo(QString query, QString exchangeName = QStringLiteral("Kraken"));
    QCoro::Task<QList<TickerInfo>> getFavorites(QString exchangeName);
    // Without a ticker nothing is sent and the result is empty.
    QCoro::Task<std::optional<HttpResponse>> toggleFavorite(std::optional<TickerInfo> ticker);
    QCoro::Task<QList<TickerInfoPackage>> getTickerInfoPackages();
    QCoro::Task<MarketData> getMarketData();

    // ---- history export ----
    // The export path for a year text ("2023", or anything else for the last seven years and this one).
    QString getPDFDownloadURLString(const QString &year, const QString &exchangeName, const QString &language) const;
    // Downloads the export into <documents>/<fileName>; any failure is logged and answers nothing.
    QCoro::Task<std::optional<QString>> downloadHistoryPDF(QString fileName, QString exchangeName, QString language,
                                                            QString year);

    // ---- exchanges ----
    QCoro::Task<Json> getExchanges();
    QCoro::Task<QList<ExchangeModel>> getExchangesModel();
    QCoro::Task<ExchangeSetting> getExchangeSetting(QString exchangeName);
    QCoro::Task<void> saveExchangeSettings(QString exchangeName, std::optional<qint64> baseCurrencyId);
    QCoro::Task<QList<FiatCurrency>> getSupportedCurrencies(QString exchangeName);

    // ---- watched wallet addresses ----
    QCoro::Task<Json> getWalletAddresses();
    QCoro::Task<HttpResponse> addWalletAddress(QString address);

    // ---- cloud copies of key pairs ----
    // Uploads the pair enciphered under the login password; only the cipher text leaves the device.
    QCoro::Task<HttpResponse> saveApiKeyToCloud(QString password, ApiKeyPair pair);
    QCoro::Task<SecureStoreItem> getSecureStoreItem(QString exchangeName);

private:
    class SignIns;
    class SignInHold;

    BackendAPI(std::optional<User> user, BackendOptions options, bool withHeaders);

    static QCoro::Task<void> runBackgroundLogin(std::shared_ptr<BackendAPI> self, QString credentials);
    static QString applicationVersion();
    QDateTime now() const;

    std::optional<User> user_;
    BackendOptions options_;
    // Sign-ins of this client on their way; requests of client_ wait for them.
    std::shared_ptr<SignIns> signIns_;
    std::shared_ptr<HttpClient> client_;
    // Downloads from the web site never carry the account's credentials.
    std::shared_ptr<HttpClient> plainClient_;
};
