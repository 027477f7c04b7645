#pragma once
// The connector for Coinbase, on two hosts: public market data (ticker, candles) straight from the
// market-data host, and private requests to the brokerage host through the backend relay under
// "coinbase".
//
// Private requests carry no keyed hash. Each gets a fresh ES256 web token from the user's Coinbase key
// (key name in the API key, EC P-256 private key as PEM in the API secret), bound to its method, the
// brokerage host and its path for one minute; the token travels in the relay's "jwtToken" field and
// "sign" stays empty. The private key never leaves the device.
//
// A market buy pauses before its follow-up order query so that Coinbase has filled the order; a sell
// queries at once. An order Coinbase gave an id counts as placed even when its query fails (the
// failure is logged). Fees are a fixed table, closed trades come back empty, and operations Coinbase has
// no settled request for keep the interface's failing defaults.
#include "api/backend_api.h"
#include "api/exchanges/exchange_key_pair.h"
#include "api/i_exchange_api.h"
#include "app_config.h"
#include "model/user.h"
#include "storage/api_key_pair.h"
#include "storage/secure_store.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Addresses and platform services of the connector; tests replace any of them.
struct CoinbaseOptions
{
    QString brokerageUrl = QString::fromUtf8(AppConfig::coinbaseUrl);
    QString marketUrl = QString::fromUtf8(AppConfig::coinbaseMarketUrl);
    // A request to the market-data host that gets no answer ends with a time-out failure.
    HttpTimeouts timeouts{5000, 10000, 5000};
    // The connector's own backend client; empty: BackendAPI::create for the user with backendOptions.
    std::shared_ptr<BackendAPI> backend{};
    BackendOptions backendOptions{};
    // Where key pairs are stored; empty: the process-wide secure store.
    std::shared_ptr<SecureStore> keyStore{};
    // Milliseconds since the epoch for the tokens' times; empty: the system clock.
    std::function<qint64()> clockMs{};
    // n random lower-case hex digits (token nonce, client order id); empty: the system's
    // cryptographic random source.
    std::function<QString(int n)> randomHex{};
    // The pause before a market buy's order query; empty: a real timer.
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> delay{};
};

class CoinbaseAPI : public IExchangeAPI
{
public:
    // The pause between a market buy and its order query; a sell does not pause.
    static constexpr std::chrono::milliseconds kBuyQueryPause{750};

    using Options = CoinbaseOptions;

    // Builds the connector, its own backend client (which signs in by itself) and starts reading the
    // stored key pair. Returns at once.
    static std::shared_ptr<CoinbaseAPI> create(User user, Options options = {});
    ~CoinbaseAPI() override;

    QString getExchangeName() const override { return QStringLiteral("Coinbase"); }
    QString getBaseCurrency() const override { return QStringLiteral("EUR"); }
    QString getBaseCurrencySymbol() const override;
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("EUR"); }

    QCoro::Task<bool> isApiKeySetup() override;
    void readApiKey() override;
    QCoro::Task<bool> testApiKey(QString apiKey, QString apiSecret) override;

    // Balances of at most 150 accounts; no further page is asked for.
    QCoro::Task<AmountMap> getAccountBalanceMap() override;
    QCoro::Task<TickerPrice> getTicker(QString productId) override;
    // Oldest first.
    QCoro::Task<QList<OHLCData>> getOHLC(QString productId, int intervalMinutes) override;
    QCoro::Task<OrderFees> getFees(QString pair) override;

    // A market buy of amount * price in the quote currency; the price is required.
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price = {}) override;
    // A market sell of amount units of the asset.
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override;
    // The entity id sent is always -1 and the symbol is not used.
    QCoro::Task<HttpResponse> getOrderInfo(QString orderId, qint64 entityId = -1, QString symbol = {}) override;
    // The fills, Coinbase's answer unchanged.
    QCoro::Task<Json> getTradeHistory() override;
    // Always empty, without a request.
    QCoro::Task<QList<ClosedTrade>> getClosedTrades(QString pairPrefix, int offset) override;
    // Coinbase has no page to open.
    void openTxInBrowser(QString txid) override;

    // The web token of one private request (method, path without query). Throws KeyNotSetException
    // while no key pair has been read and FormatException when the secret is no EC P-256 key in PEM.
    QString es256(const QString &method, const QString &path) const;
    // n random lower-case hex digits from the connector's random source.
    QString randomHexString(int n) const;
    // Places a market order; answers the relay's response to it.
    QCoro::Task<HttpResponse> addOrder(QString productId, QString side, qint64 entityId, double amount);

    // The host name bound into every token ("api.coinbase.com").
    QString brokerageHost() const { return brokerageHost_; }
    // The key pair in use; nothing until the first read from the secure store has completed.
    const std::optional<ApiKeyPair> &keyPair() const { return keyPair_.pair(); }
    const std::shared_ptr<BackendAPI> &velmoraAPI() const { return velmoraAPI_; }

private:
    CoinbaseAPI(User user, Options options);

    qint64 nowMs() const;
    QString es256(const ApiKeyPair &pair, const QString &method, const QString &path) const;
    QCoro::Task<HttpResponse> relayed(QString method, QString path, QString data, qint64 entityId);
    QCoro::Task<void> pauseFor(std::chrono::milliseconds duration);
    // The follow-up query of a placed order (after the buy pause when pauseFirst); its failure is logged.
    QCoro::Task<void> queryPlacedOrder(QString orderId, bool pauseFirst);
    static QCoro::Task<void> loadKeyPair(std::shared_ptr<CoinbaseAPI> self);

    User user_;
    Options options_;
    QString brokerageHost_;
    std::shared_ptr<HttpClient> marketClient_;
    std::shared_ptr<BackendAPI> velmoraAPI_;
    ExchangeKeyPair keyPair_;
};
