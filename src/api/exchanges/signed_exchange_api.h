#pragma once
// What the KuCoin, Binance and BingX connectors share: a key pair read from the secure store, the
// connector's own backend client for the relay, an HTTP client on the exchange's public host, the clock
// that time-stamps signed requests, the key test, and the exchange's web page.
//
// Public market data goes straight to the exchange; everything signed goes through BackendAPI::submit,
// which sends it on from the relay's fixed address. The API secret never leaves the device: only the
// key and the signature travel.
#include "api/backend_api.h"
#include "api/exchanges/exchange_key_pair.h"
#include "api/http_client.h"
#include "api/i_exchange_api.h"
#include "model/user.h"
#include "storage/api_key_pair.h"
#include "storage/key_storage.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Addresses and services of a connector; tests replace any of them.
struct ExchangeConnectorOptions
{
    QString exchangeUrl{};  // the exchange's public REST host; empty: the build-time setting
    QString webPage{};      // what openTxInBrowser opens; empty: the build-time setting
    BackendOptions backend{};
    std::optional<KeyStorage> keyStorage{}; // empty: the process-wide secure store
    std::function<qint64()> clockMs{};      // milliseconds since the epoch; empty: the system clock
    HttpTimeouts timeouts{5000, 10000, 5000};
    std::function<void(const QUrl &)> openUrl{}; // empty: the desktop's browser
};

class SignedExchangeAPI : public IExchangeAPI
{
public:
    ~SignedExchangeAPI() override;

    // The setting's currency symbol, "$" until a setting with one has loaded.
    QString getBaseCurrencySymbol() const override;

    QCoro::Task<bool> isApiKeySetup() override;
    void readApiKey() override;
    // Installs the pair and asks for the balances with it. Success keeps it installed; any failure puts
    // the previous pair back and answers false. Fails (KeyNotSetException) before the first read from
    // the store has completed, as there is no previous pair to go back to yet.
    QCoro::Task<bool> testApiKey(QString apiKey, QString apiSecret) override;

    void openTxInBrowser(QString txid) override;

    // The pair in use; nothing until the first read from the store has completed.
    const std::optional<ApiKeyPair> &keyPair() const { return keyPair_.pair(); }
    const std::shared_ptr<BackendAPI> &velmoraAPI() const { return backend_; }
    const User &user() const { return user_; }

protected:
    SignedExchangeAPI(User user, ExchangeConnectorOptions options, QString exchangeWord,
                      ExchangeKeyPair::StoredPair storedPair, const char *defaultHost, const char *defaultWebPage);

    // The pair to sign with; KeyNotSetException while none has been read yet.
    ApiKeyPair requireKeyPair() const;
    // Milliseconds since the epoch, as the signed requests carry them.
    qint64 nowMs() const;
    QString timestamp() const { return QString::number(nowMs()); }
    const QString &exchangeWord() const { return keyPair_.exchangeWord(); }

    // GET on the exchange's public host; the query is sent exactly as given. Answers the decoded JSON.
    QCoro::Task<Json> getPublic(QString path, QString query);

    // Hands a signed request to the backend relay under this exchange's word.
    QCoro::Task<HttpResponse> relay(QString path, QString data, QString key, QString sign, QString method,
                                    qint64 entityId, QString passphrase = {});

private:
    static QCoro::Task<void> loadKeyPair(std::shared_ptr<SignedExchangeAPI> self);

    User user_;
    ExchangeKeyPair keyPair_;
    std::shared_ptr<HttpClient> http_;
    std::shared_ptr<BackendAPI> backend_;
    std::function<qint64()> clockMs_;
    QString webPage_;
    std::function<void(const QUrl &)> openUrl_;
};
