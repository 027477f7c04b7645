/*
 * Gives the signed connectors their common plumbing: defaults for whatever the options leave
 * empty, access to the key pair, and two ways out. Public reads go through the HTTP client and
 * come back decoded, while signed requests go through the backend client and come back as raw
 * responses. The coroutines hold a shared pointer to the connector while they are suspended, so it
 * must be owned by one before they are called, which rules out calling them from a constructor.
 */
#include "api/exchanges/signed_exchange_api.h"

#include <QDateTime>
#include <QDesktopServices>

// Members are initialised in the order the class declares them, so user_ is already filled when
// the backend client is created from it; the parameter has been moved from by then.
SignedExchangeAPI::SignedExchangeAPI(User user, ExchangeConnectorOptions options, QString exchangeWord,
                                     ExchangeKeyPair::StoredPair storedPair, const char *defaultHost,
                                     const char *defaultWebPage)
    : user_(std::move(user)),
      keyPair_(options.keyStorage ? *options.keyStorage : KeyStorage(), std::move(exchangeWord), storedPair),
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
    const bool stored = co_await keyPair_.isStored();
    co_return stored;
}

void SignedExchangeAPI::readApiKey()
{
    // The task is dropped, not awaited: the coroutine runs on by itself, and the pointer passed to
    // it keeps the connector alive until the load ends.
    loadKeyPair(std::static_pointer_cast<SignedExchangeAPI>(shared_from_this()));
}

QCoro::Task<void> SignedExchangeAPI::loadKeyPair(std::shared_ptr<SignedExchangeAPI> self)
{
    // Runs detached: the holder logs a failure, so nothing escapes.
    co_await self->keyPair_.load();
}

QCoro::Task<bool> SignedExchangeAPI::testApiKey(QString apiKey, QString apiSecret)
{
    auto self = shared_from_this();
    const bool works =
        co_await keyPair_.test(ApiKeyPair(std::move(apiKey), std::move(apiSecret), getExchangeName()), *this);
    co_return works;
}

void SignedExchangeAPI::openTxInBrowser(QString)
{
    // The same page opens whatever transaction id is given.
    openUrl_(QUrl(webPage_));
}

// Returned by value, so a caller that holds the result across a suspension keeps a matching key
// and secret even if testApiKey swaps the pair meanwhile.
ApiKeyPair SignedExchangeAPI::requireKeyPair() const
{
    return keyPair_.require();
}

qint64 SignedExchangeAPI::nowMs() const
{
    // Each call reads the clock again. A request that puts its time in both the signed text and
    // the data must take it once and use it twice, or the two may differ.
    return clockMs_();
}

QCoro::Task<Json> SignedExchangeAPI::getPublic(QString path, QString query)
{
    auto self = shared_from_this();
    auto http = http_;
    HttpOptions options;
    // Appended to the address as raw bytes, so it must arrive percent-encoded and without a
    // leading "?": "symbol=BTC-USDT" on "/a" becomes "/a?symbol=BTC-USDT".
    options.query = query.toUtf8();
    const HttpResponse response = co_await http->get(std::move(path), std::move(options));
    // Reached only for a status from 200 to 299, as the client throws on others. An empty body
    // yields an empty JSON text, not an error.
    co_return response.json();
}

// Nothing is signed here: the caller must have made the signature over the same path and method it
// passes in.
QCoro::Task<HttpResponse> SignedExchangeAPI::relay(QString path, QString data, QString key, QString sign,
                                                   QString method, qint64 entityId, QString passphrase)
{
    auto self = shared_from_this();
    auto backend = backend_;
    RelayOptions options;
    options.entityId = entityId;
    options.exchange = exchangeWord();
    options.httpMethod = std::move(method);
    options.passphrase = std::move(passphrase);
    HttpResponse response = co_await backend->submit(std::move(path), std::move(data), std::move(key),
                                                     std::move(sign), std::move(options));
    co_return response;
}
