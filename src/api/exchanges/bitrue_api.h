#pragma once
// The connector for Bitrue's spot open API.
//
// Public market data (24-hour ticker, candles) is read straight from Bitrue's host. Balances, market
// orders and order queries are signed here with the user's key pair (hex HMAC-SHA256 of the query
// text, non-ASCII in it percent-encoded as it travels) and relayed through the backend service under
// "bitrue": only the API key and the signature leave the device, the signature in the relay's "sign"
// field and never inside the data text.
//
// Every market order is followed at once by a relayed query of that order, which is how the backend
// service learns the order's outcome. An order Bitrue gave an id counts as placed even when that query
// fails (the failure is logged). Operations Bitrue has no settled request for keep the
// interface's failing defaults.
#include "api/backend_api.h"
#include "api/exchanges/exchange_key_pair.h"
#include "api/i_exchange_api.h"
#include "app_config.h"
#include "model/user.h"
#include "storage/api_key_pair.h"
#include "storage/secure_store.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Addresses and platform services of the connector; tests replace any of them.
struct BitrueOptions
{
    QString baseUrl = QString::fromUtf8(AppConfig::bitrueUrl);
    QString ordersPageUrl = QString::fromUtf8(AppConfig::bitrueOrdersPage);
    // A request to Bitrue's host that gets no answer ends with a time-out failure.
    HttpTimeouts timeouts{5000, 10000, 5000};
    // The connector's own backend client; empty: BackendAPI::create for the user with backendOptions.
    std::shared_ptr<BackendAPI> backend{};
    BackendOptions backendOptions{};
    // Where key pairs are stored; empty: the process-wide secure store.
    std::shared_ptr<SecureStore> keyStore{};
    // Milliseconds since the epoch for request time stamps; empty: the system clock.
    std::function<qint64()> clockMs{};
    // Opens a web page in an external application; empty: the desktop's browser.
    std::function<void(const QUrl &)> urlOpener{};
};

class BitrueAPI : public IExchangeAPI
{
public:
    using Options = BitrueOptions;

    // Builds the connector, its own backend client (which signs in by itself) and starts reading the
    // stored key pair. Returns at once.
    static std::shared_ptr<BitrueAPI> create(User user, Options options = {});
    ~BitrueAPI() override;

    QString getExchangeName() const override { return QStringLiteral("Bitrue"); }
    QString getBaseCurrency() const override { return QStringLiteral("USDT"); }
    QString getBaseCurrencySymbol() const override;
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("USDT"); }

    QCoro::Task<bool> isApiKeySetup() override;
    void readApiKey() override;
    QCoro::Task<bool> testApiKey(QString apiKey, QString apiSecret) override;

    QCoro::Task<AmountMap> getAccountBalanceMap() override;
    QCoro::Task<TickerPrice> getTicker(QString pair) override;
    QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int intervalMinutes) override;

    // Market orders; the price is not used.
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price = {}) override;
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override;
    QCoro::Task<HttpResponse> getOrderInfo(QString orderId, qint64 entityId = -1, QString symbol = {}) override;

    // Opens the spot order history on Bitrue's web site; the id is not used.
    void openTxInBrowser(QString txid) override;

    // 64 lower-case hex digits of HMAC-SHA256 of text under the key pair's secret. Throws
    // KeyNotSetException while no key pair has been read yet.
    QString sign(const QString &text) const;
    // The request time stamp: whole milliseconds since the epoch as decimal text.
    QString timestamp() const;

    // The key pair in use; nothing until the first read from the secure store has completed.
    const std::optional<ApiKeyPair> &keyPair() const { return keyPair_.pair(); }
    const std::shared_ptr<BackendAPI> &velmoraAPI() const { return velmoraAPI_; }

private:
    BitrueAPI(User user, Options options);

    QCoro::Task<HttpResponse> relayed(QString path, QString query, QString method, qint64 entityId);
    QCoro::Task<HttpResponse> marketOrder(std::optional<QString> symbol, QString side, QString quantity,
                                          qint64 orderEntityId, qint64 queryEntityId);
    static QCoro::Task<void> loadKeyPair(std::shared_ptr<BitrueAPI> self);

    User user_;
    Options options_;
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<BackendAPI> velmoraAPI_;
    ExchangeKeyPair keyPair_;
};
