#pragma once
// The Kraken connector: the one connector that provides every operation of IExchangeAPI.
//
// Public market data is read straight from Kraken's REST host. Every private request is signed on the
// device and relayed through the backend service:
//   turn of the API key -> nonce -> form text (nonce first) -> sign(nonce, data, path)
//     -> BackendAPI::submit -> Kraken's answer -> next request of the key
// Kraken wants the nonces of a key to rise in the order its requests arrive, so the private requests
// of one key run one at a time across the process (AsyncMutex::forKey), each taking its nonce in turn.
// The API secret stays on the device: only the API key and the signature travel, and the SHA-256 digest
// under the signature comes from the backend's hash service.
//
// Kraken refuses a request with a success status and its reasons in an "error" list, with or without
// a "result" beside them; every operation whose caller treats completion as success throws then
// (KrakenRefusalException), so a refused order or withdrawal is never reported as done. A money action
// (order, cancellation, withdrawal) also fails on an answer that confirms nothing, an empty one included.
#include "api/backend_api.h"
#include "core/exceptions.h"
#include "api/http_client.h"
#include "api/i_exchange_api.h"
#include "app_config.h"
#include "model/user.h"
#include "storage/api_key_pair.h"
#include "storage/key_storage.h"
#include "storage/secure_store.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Kraken's own refusal: the answer's "error" texts.
class KrakenRefusalException : public ExchangeRefusalException
{
public:
    KrakenRefusalException(const QString &operation, QStringList errors)
        : ExchangeRefusalException(operation + QStringLiteral(" refused by Kraken: ") + errors.join(QStringLiteral("; ")),
                                   errors.join(QStringLiteral("; "))),
          errors_(std::move(errors))
    {
    }
    const QStringList &errors() const { return errors_; }

private:
    QStringList errors_;
};

// Addresses and platform services of the connector; tests replace any of them.
struct KrakenOptions
{
    QString baseUrl = QString::fromUtf8(AppConfig::krakenUrl);
    QString webAppUrl = QString::fromUtf8(AppConfig::krakenWebUrl);
    // A request to Kraken's host that gets no answer ends with a time-out failure.
    HttpTimeouts timeouts{5000, 10000, 5000};
    // The connector's own backend client; empty: BackendAPI::create for the user with backendOptions.
    std::shared_ptr<BackendAPI> backend{};
    BackendOptions backendOptions{};
    // Where key pairs are stored; empty: the process-wide secure store.
    std::shared_ptr<SecureStore> keyStore{};
    // Opens a web page in an external application; empty: the desktop's browser.
    std::function<void(const QUrl &)> urlOpener{};
    // The pause before a market buy's order query; empty: a real timer.
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> delay{};
    // Milliseconds since 1970 UTC for nonces; empty: the system clock.
    std::function<qint64()> clockMs{};
};

class KrakenAPI : public IExchangeAPI
{
public:
    // Kraken needs a moment before a just-placed order can be queried.
    static constexpr std::chrono::milliseconds kOrderQueryDelay{500};
    static constexpr const char *kWithdrawalAsset = "ZEUR";

    // Starts reading the stored key pair at once.
    static std::shared_ptr<KrakenAPI> create(User user, KrakenOptions options = {});
    ~KrakenAPI() override;

    // ---- fixed texts ----
    QString getExchangeName() const override { return QStringLiteral("Kraken"); }
    QString getBaseCurrency() const override;
    QString getBaseCurrencySymbol() const override;
    QString getBaseCurrencyTradingPairName() const override;

    // ---- key handling ----
    void readApiKey() override;
    QCoro::Task<bool> isApiKeySetup() override;
    QCoro::Task<bool> testApiKey(QString apiKey, QString apiSecret) override;
    // The pair in use; nothing until the first read from the store has completed.
    const std::optional<ApiKeyPair> &keyPair() const { return keyPair_; }

    // The API-Sign value: Base64(HMAC-SHA512(Base64-decoded secret, path bytes + SHA-256(nonce + data))),
    // the digest asked from the backend. A secret that is no Base64 fails before any request.
    QCoro::Task<QString> sign(QString nonce, QString data, QString path);

    // ---- market data (public, straight from Kraken) ----
    QCoro::Task<TickerPrice> getTicker(QString pair) override;
    QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int intervalMinutes) override;
    QCoro::Task<OrderFees> getFees(QString pair) override;
    QCoro::Task<int> getPriceDecimals(QString pair) override;
    QCoro::Task<QList<ExchangeAsset>> getAssets() override;
    QCoro::Task<bool> isTradingAvailable() override;

    // ---- balances ----
    QCoro::Task<AmountMap> getAccountBalanceMap() override;
    QCoro::Task<BalanceMap> getAccountBalanceMapExtended() override;

    // ---- orders ----
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price = {}) override;
    QCoro::Task<HttpResponse> buyLimit(TickerInfo ticker, double volume, double price) override;
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override;
    QCoro::Task<HttpResponse> sellLimit(Order order, double volume, double price) override;
    QCoro::Task<HttpResponse> getOrderInfo(QString txid, qint64 entityId = -1, QString symbol = {}) override;
    QCoro::Task<Json> cancelOrder(QString txid) override;
    QCoro::Task<QList<OpenKrakenOrder>> getOpenOrders() override;
    QCoro::Task<Json> getTradeHistory() override;
    QCoro::Task<QList<ClosedTrade>> getClosedTrades(QString pairPrefix, int offset) override;
    QCoro::Task<ClosedTradePage> getClosedTradePage(QString pairPrefix, int offset) override;
    void openTxInBrowser(QString txid) override;

    // ---- funding ----
    QCoro::Task<QList<DepositMethod>> getDepositMethods(QString asset) override;
    QCoro::Task<QList<DepositAddress>> getDepositAddresses(QString asset, QString method,
                                                           bool generateNew = false) override;
    QCoro::Task<QList<WithdrawalAddress>> getWithdrawalAddresses() override;
    QCoro::Task<double> getWithdrawalFee(QString withdrawalKey, double amount) override;
    bool isWithdrawalSupported() const override;
    QCoro::Task<HttpResponse> withdrawFunds(QString amount, QString withdrawalKey) override;

    // ---- pieces with rules of their own ----
    // Kraken's candle width for a width in minutes: the largest supported one not above it; "240" for
    // 0 or less.
    static QString ohlcInterval(int minutes);
    // The next nonce for the time nowMs: strictly above every nonce handed out before in this process,
    // by any connector, since Kraken refuses a nonce that does not increase.
    static qint64 nextNonce(qint64 nowMs);
    // A trade of Kraken's TradesHistory: order id, pair, side ("buy" or "sell"), price, cost, volume and
    // the UTC time of "time".
    static ClosedTrade closedTradeFromJson(const Json &trade);
    // The text of an amount as a number; FormatException "Invalid double" when it is none.
    static double parseAmount(const QString &text);
    // Throws KrakenRefusalException when the answer holds Kraken's refusal: an "error" list with an
    // error in it, whatever else the answer holds (Kraken refuses an order with an empty "result"
    // beside the reason). Texts marked as warnings ("W...") alone refuse nothing; they are logged.
    static void throwIfRefused(const Json &answer, const QString &operation);

    const std::shared_ptr<BackendAPI> &backend() const { return backend_; }
    const User &user() const { return user_; }

private:
    KrakenAPI(User user, KrakenOptions options);

    std::shared_ptr<KrakenAPI> selfPtr();
    static QCoro::Task<void> loadKeyPair(std::shared_ptr<KrakenAPI> self, quint64 generation);
    QString makeNonce() const;
    QCoro::Task<void> pause(std::chrono::milliseconds duration);
    QCoro::Task<Json> publicGet(QString path, QByteArray query);
    // sign() under the given secret (decoded), whatever keyPair_ holds by the time the digest arrives.
    QCoro::Task<QString> signWith(QByteArray secretKey, QString nonce, QString data, QString path);
    // What a private request sends besides its nonce, which is made only when the request's turn has
    // come: form fields after "nonce=<n>&", or the members of a JSON object after "nonce".
    struct PrivateData
    {
        QString formFields;
        std::optional<Json> jsonFields;

        static PrivateData form(QString fields = {});
        static PrivateData json(Json fields);
        QString withNonce(const QString &nonce) const;
    };
    // The signed private request: nonce, sign, relay, all with the pair in use when it starts, and in
    // turn with the other private requests of that API key in the process.
    QCoro::Task<HttpResponse> privateRequest(QString path, PrivateData fields, qint64 entityId = -1);
    QCoro::Task<Json> privateJson(QString path, PrivateData fields, qint64 entityId = -1);
    QCoro::Task<HttpResponse> placeMarketOrder(QString type, QString amount, QString pair, qint64 entityId, bool pause);
    QCoro::Task<HttpResponse> placeLimitOrder(QString operation, QString type, double volume, double price,
                                              QString pair, qint64 entityId);
    void setKeyPair(ApiKeyPair pair);
    // The base asset of each pair Kraken lists (by its key and by its altname) and the altname of each
    // key, asked once from the public AssetPairs list and kept: a trade names only its pair's key
    // ("XXBTZEUR"), while the backend knows the pair by its altname ("XBTEUR").
    QCoro::Task<void> loadPairBases();

    KeyStorage keyStorage_;
    QHash<QString, QString> pairBases_;
    QHash<QString, QString> pairAltnames_;
    // "pair_decimals" of the pairs asked for so far, by the name they were asked by.
    QHash<QString, int> priceDecimals_;
    std::optional<ApiKeyPair> keyPair_;
    // Bumped by every change of the pair, so a slow store read cannot undo a newer one.
    quint64 keyGeneration_ = 0;
    std::shared_ptr<BackendAPI> backend_;
    std::shared_ptr<HttpClient> client_;
    User user_;
    KrakenOptions options_;
};
