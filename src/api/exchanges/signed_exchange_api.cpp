#include "api/exchanges/signed_exchange_api.h"

#include "core/debug_log.h"
#include "core/exceptions.h"

#include <QDateTime>
#include <QDesktopServices>

SignedExchangeAPI::SignedExchangeAPI(User user, ExchangeConnectorOptions options, QString exchangeWord,
                                     const char *defaultHost, const char *defaultWebPage)
    : user_(std::move(user)),
      exchangeWord_(std::move(exchangeWord)),
      keyStorage_(options.keyStorage ? *options.keyStorage : KeyStorage()),
      http_(HttpClient::create(options.exchangeUrl.isEmpty() ? QString::fromUtf8(defaultHost) : options.exchangeUrl,
                               options.timeouts)),
      backend_(BackendAPI::create(user_, std::move(options.backend))),
      clockMs_(options.clockMs ? std::move(options.clockMs) : std::function<qint64()>([] {
          return QDateTime::currentMSecsSinceEpoch();
      })),
      webPage_(options.webPage.isEmpty() ? QString::fromUtf8(defaultWebPage) : options.webPage),
      openUrl_(options.openUrl ? std::move(options.openUrl) : std::function<void(const QUrl &)>([](const QUrl &url) {
          QDesktopServices::openUrl(url);
      }))
{
}

SignedExchangeAPI::~SignedExchangeAPI() = default;

QString SignedExchangeAPI::getBaseCurrencySymbol() const
{
    return setting().baseCurrency.currencySymbol.value_or(QStringLiteral("$"));
}

QCoro::Task<bool> SignedExchangeAPI::isApiKeySetup()
{
    auto self = shared_from_this();
    const ApiKeyPair stored = co_await readStoredPair(keyStorage_);
    co_return stored.isSetup();
}

void SignedExchangeAPI::readApiKey()
{
    loadKeyPair(std::static_pointer_cast<SignedExchangeAPI>(shared_from_this()));
}

QCoro::Task<void> SignedExchangeAPI::loadKeyPair(std::shared_ptr<SignedExchangeAPI> self)
{
    // Runs detached: nothing awaits it, so nothing may escape.
    try {
        ApiKeyPair stored = co_await self->readStoredPair(self->keyStorage_);
        self->keyPair_ = std::move(stored);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Reading the ") + self->exchangeWord_ + QStringLiteral(" key pair failed: ")
                 + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<bool> SignedExchangeAPI::testApiKey(QString apiKey, QString apiSecret)
{
    auto self = shared_from_this();
    const ApiKeyPair previous = requireKeyPair();
    bool works = false;
    try {
        keyPair_ = ApiKeyPair(std::move(apiKey), std::move(apiSecret), getExchangeName());
        const AmountMap balances = co_await getAccountBalanceMap();
        Q_UNUSED(balances);
        works = true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Key test for ") + exchangeWord_ + QStringLiteral(" failed: ")
                 + QString::fromUtf8(e.what()));
    }
    if (!works)
        keyPair_ = previous;
    co_return works;
}

void SignedExchangeAPI::openTxInBrowser(QString)
{
    openUrl_(QUrl(webPage_));
}

ApiKeyPair SignedExchangeAPI::requireKeyPair() const
{
    if (!keyPair_)
        throw KeyNotSetException(exchangeWord_);
    return *keyPair_;
}

qint64 SignedExchangeAPI::nowMs() const
{
    return clockMs_();
}

QCoro::Task<Json> SignedExchangeAPI::getPublic(QString path, QString query)
{
    auto self = shared_from_this();
    auto http = http_;
    HttpOptions options;
    options.query = query.toUtf8();
    const HttpResponse response = co_await http->get(std::move(path), std::move(options));
    co_return response.json();
}

QCoro::Task<HttpResponse> SignedExchangeAPI::relay(QString path, QString data, QString key, QString sign,
                                                   QString method, qint64 entityId, QString passphrase)
{
    auto self = shared_from_this();
    auto backend = backend_;
    RelayOptions options;
    options.entityId = entityId;
    options.exchange = exchangeWord_;
    options.httpMethod = std::move(method);
    options.passphrase = std::move(passphrase);
    HttpResponse response = co_await backend->submit(std::move(path), std::move(data), std::move(key),
                                                     std::move(sign), std::move(options));
    co_return response;
}
