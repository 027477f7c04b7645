/*
 * Connects to Bitrue: public ticker and candles go out through client_, while balances, orders and
 * order queries go through relayed, which encodes, signs and submits a query to the backend with
 * the key from keyPair_. BitrueSigner writes the signed texts and BitrueWire holds the paths and
 * reads the answers. buy and sell prepare the quantity for marketOrder, which places the order,
 * reads its id and then queries it. The coroutines keep the connector alive while they wait, so it
 * has to be owned by a shared_ptr.
 */
#include "api/exchanges/bitrue_api.h"

#include "api/exchanges/hex_query_signer.h"
#include "api/exchanges/bitrue_wire.h"
#include "api/exchanges/exchange_reading.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "storage/key_storage.h"

#include <QDateTime>
#include <QDesktopServices>

namespace {

// The same word names the key pair's holder and the exchange in each relayed request.
const QString kExchangeWord = QStringLiteral("bitrue");

} // namespace

std::shared_ptr<BitrueAPI> BitrueAPI::create(User user, Options options)
{
    std::shared_ptr<BitrueAPI> api(new BitrueAPI(std::move(user), std::move(options)));
    // Has to follow the construction above: readApiKey calls shared_from_this, which throws while
    // no shared_ptr owns the object yet, as in the constructor.
    api->readApiKey();
    return api;
}

// The parameters are moved from first, so the later initializers read user_ and options_ instead.
// Members are initialized in the order the class declares them, not in the order of this list, so
// those two must stay declared ahead of client_, velmoraAPI_ and keyPair_. A backend or key store
// given in the options is used as it is; otherwise a backend is created for this user and the
// default store is taken.
BitrueAPI::BitrueAPI(User user, Options options)
    : user_(std::move(user)),
      options_(std::move(options)),
      client_(HttpClient::create(options_.baseUrl, options_.timeouts)),
      velmoraAPI_(options_.backend ? options_.backend : BackendAPI::create(user_, options_.backendOptions)),
      keyPair_(KeyStorage(options_.keyStore ? options_.keyStore : SecureStore::defaultStore()), kExchangeWord,
               &KeyStorage::getBitrue)
{
}

BitrueAPI::~BitrueAPI() = default;

QString BitrueAPI::getBaseCurrencySymbol() const
{
    // "$" stands in when the setting's base currency has no symbol.
    return setting().baseCurrency.currencySymbol.value_or(QStringLiteral("$"));
}

// ---- key pair ----

void BitrueAPI::readApiKey()
{
    // The task is dropped, not awaited. A QCoro task starts at once and runs on without its
    // handle, and the pointer passed here lives in its frame, so the connector lasts until the
    // load ends. The cast is needed because shared_from_this gives a pointer to the base type.
    loadKeyPair(std::static_pointer_cast<BitrueAPI>(shared_from_this()));
}

QCoro::Task<void> BitrueAPI::loadKeyPair(std::shared_ptr<BitrueAPI> self)
{
    // Runs detached: the holder logs a failure, so nothing escapes.
    co_await self->keyPair_.load();
}

QCoro::Task<bool> BitrueAPI::isApiKeySetup()
{
    auto self = shared_from_this();
    const bool stored = co_await keyPair_.isStored();
    co_return stored;
}

QCoro::Task<bool> BitrueAPI::testApiKey(QString apiKey, QString apiSecret)
{
    auto self = shared_from_this();
    // The holder receives the candidate pair and a reference to this connector; self keeps that
    // reference valid until the test is over.
    const bool works =
        co_await keyPair_.test(ApiKeyPair(std::move(apiKey), std::move(apiSecret), getExchangeName()), *this);
    co_return works;
}

// Signs the text exactly as given, without the percent-encoding that relayed applies first. For a
// text with non-ASCII characters the two therefore give different signatures.
QString BitrueAPI::sign(const QString &text) const
{
    return BitrueSigner::sign(keyPair_.require().apiSecret, text);
}

QString BitrueAPI::timestamp() const
{
    // A clock from the options replaces the system clock, which makes signed texts repeatable.
    // Both count milliseconds since the epoch, such as 1700000000000.
    const qint64 ms = options_.clockMs ? options_.clockMs() : QDateTime::currentMSecsSinceEpoch();
    return QString::number(ms);
}

// ---- relayed requests ----

QCoro::Task<HttpResponse> BitrueAPI::relayed(QString path, QString rawQuery, QString method, qint64 entityId)
{
    auto self = shared_from_this();
    const ApiKeyPair pair = keyPair_.require();
    // Bitrue checks the signature against the query as it travels: non-ASCII percent-encoded.
    const QString query = BitrueSigner::percentEncodeNonAscii(rawQuery);
    // Encoding comes before signing, and the encoded text is also what is submitted. Signing
    // rawQuery instead would break every request whose symbol is not plain ASCII.
    const QString signature = BitrueSigner::sign(pair.apiSecret, query);
    RelayOptions relay;
    relay.entityId = entityId;
    relay.exchange = kExchangeWord;
    relay.httpMethod = method;
    HttpResponse response = co_await velmoraAPI_->submit(path, query, pair.apiKey, signature, relay);
    co_return response;
}

QCoro::Task<AmountMap> BitrueAPI::getAccountBalanceMap()
{
    auto self = shared_from_this();
    const HttpResponse response = co_await relayed(QString::fromLatin1(BitrueWire::kAccountPath),
                                                   BitrueSigner::balanceQuery(timestamp()), QStringLiteral("GET"), -1);
    co_return BitrueWire::balances(response.json());
}

QCoro::Task<HttpResponse> BitrueAPI::getOrderInfo(QString orderId, qint64 entityId, QString symbol)
{
    auto self = shared_from_this();
    HttpResponse response = co_await relayed(QString::fromLatin1(BitrueWire::kOrderPath),
                                             BitrueSigner::orderInfoQuery(symbol, orderId, timestamp()),
                                             QStringLiteral("GET"), entityId);
    co_return response;
}

QCoro::Task<HttpResponse> BitrueAPI::marketOrder(std::optional<QString> symbol, QString side, QString quantity,
                                                 qint64 orderEntityId, qint64 queryEntityId)
{
    auto self = shared_from_this();
    // This check serves both buy and sell, which pass their optional symbol on unchecked. It comes
    // before the request, so nothing has been sent when it throws.
    if (!symbol)
        throw AppException(QStringLiteral("Bitrue order without a symbol"));
    const QString query = BitrueSigner::orderQuery(*symbol, side, quantity, timestamp());
    HttpResponse response =
        co_await relayed(QString::fromLatin1(BitrueWire::kOrderPath), query, QStringLiteral("POST"), orderEntityId);
    // The order stands at Bitrue once it has an id: a failing query must not report it as failed, or
    // the user would place it a second time.
    const QString orderId =
        ExchangeReading::confirmation(QStringLiteral("Bitrue order"), [&response] { return BitrueWire::orderId(response.json()); });
    try {
        // The answer is dropped, as only the order's own response goes back to the caller. Reading
        // the id stays outside this try block, so an answer without a usable id is not mistaken
        // for a failed query.
        co_await getOrderInfo(orderId, queryEntityId, *symbol);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Bitrue order ") + orderId + QStringLiteral(" was placed; its query failed: ")
                 + QString::fromUtf8(e.what()));
    }
    co_return response;
}

QCoro::Task<HttpResponse> BitrueAPI::buy(TickerInfo ticker, QString amount, std::optional<double>)
{
    auto self = shared_from_this();
    // A text that is no finite number above 0 fails before anything is sent.
    const QString quantity = wireQuantity(amount, lotDecimals(ticker.tradingPair), WireForm::amountPattern);
    // altname is preferred and wsname is the fallback; if both are missing, the empty symbol makes
    // marketOrder throw.
    const std::optional<QString> symbol = ticker.altname ? ticker.altname : ticker.tradingPair.wsname;
    HttpResponse response = co_await marketOrder(symbol, QStringLiteral("BUY"), quantity, ticker.id, -1);
    co_return response;
}

QCoro::Task<HttpResponse> BitrueAPI::sell(Order order, QString amount)
{
    auto self = shared_from_this();
    const QString quantity = wireQuantity(amount, lotDecimals(order.tradingPair), WireForm::amountPattern);
    HttpResponse response =
        co_await marketOrder(order.tradingPairName, QStringLiteral("SELL"), quantity, order.id, order.id);
    co_return response;
}

// ---- public market data ----

QCoro::Task<TickerPrice> BitrueAPI::getTicker(QString pair)
{
    auto self = shared_from_this();
    HttpOptions options;
    // Public requests carry no signature, so encodeQuery can build their query; the signed ones
    // need the exact text from BitrueSigner.
    options.query = HttpClient::encodeQuery({{QStringLiteral("symbol"), pair}});
    const HttpResponse response = co_await client_->get(QString::fromLatin1(BitrueWire::kTickerPath), options);
    co_return BitrueWire::ticker(response.json());
}

QCoro::Task<QList<OHLCData>> BitrueAPI::getOHLC(QString pair, int intervalMinutes)
{
    auto self = shared_from_this();
    HttpOptions options;
    // Bitrue calls the candle width "scale", and scaleFor translates the minutes into its wording.
    options.query = HttpClient::encodeQuery(
        {{QStringLiteral("symbol"), pair}, {QStringLiteral("scale"), BitrueWire::scaleFor(intervalMinutes)}});
    const HttpResponse response = co_await client_->get(QString::fromLatin1(BitrueWire::kKlinePath), options);
    co_return BitrueWire::candles(response.json());
}

void BitrueAPI::openTxInBrowser(QString)
{
    // The transaction id is ignored: the same orders page opens for every order. An opener from
    // the options takes the place of the desktop's browser.
    const QUrl page(options_.ordersPageUrl);
    if (options_.urlOpener)
        options_.urlOpener(page);
    else
        QDesktopServices::openUrl(page);
}
