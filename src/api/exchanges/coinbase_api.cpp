/*
 * Connects the program to Coinbase by two routes. Ticker and candle requests go directly to the
 * market host and need no key pair, while balances, orders, order queries and fills pass through
 * relayed(), which signs a new token for each request and hands it to the backend client. buy()
 * and sell() turn the amount into an order, send it through addOrder(), read the new id and then
 * query that order. Coroutines that wait on a request hold a shared pointer to the connector, so
 * it must be owned by a shared_ptr, as create() arranges.
 */
#include "api/exchanges/coinbase_api.h"

#include "api/exchanges/coinbase_jwt.h"
#include "api/exchanges/coinbase_wire.h"
#include "api/exchanges/es256_signer.h"
#include "api/exchanges/exchange_reading.h"
#include "core/calculation_util.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "storage/key_storage.h"

#include <QDateTime>

#include <QCoro/QCoroTimer>

namespace {

const QString kExchangeWord = QStringLiteral("coinbase");

} // namespace

std::shared_ptr<CoinbaseAPI> CoinbaseAPI::create(User user, Options options)
{
    // The constructor is private, so std::make_shared cannot reach it. The key read has to follow
    // as a separate step because shared_from_this() works only once a shared_ptr owns the object.
    std::shared_ptr<CoinbaseAPI> api(new CoinbaseAPI(std::move(user), std::move(options)));
    api->readApiKey();
    return api;
}

// Members are initialised in the order the class declares them, not the order written here. user_
// and options_ must stay declared ahead of the members that read them, or those would use
// unconstructed values.
CoinbaseAPI::CoinbaseAPI(User user, Options options)
    : user_(std::move(user)),
      options_(std::move(options)),
      brokerageHost_(QUrl(options_.brokerageUrl).host()),
      marketClient_(HttpClient::create(options_.marketUrl, options_.timeouts)),
      velmoraAPI_(options_.backend ? options_.backend : BackendAPI::create(user_, options_.backendOptions)),
      keyPair_(KeyStorage(options_.keyStore ? options_.keyStore : SecureStore::defaultStore()), kExchangeWord,
               &KeyStorage::getCoinbase)
{
}

CoinbaseAPI::~CoinbaseAPI() = default;

QString CoinbaseAPI::getBaseCurrencySymbol() const
{
    return setting().baseCurrency.currencySymbol.value_or(QStringLiteral("€"));
}

// ---- key pair ----

void CoinbaseAPI::readApiKey()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle. Until it has finished, requests that need the key pair can fail.
    loadKeyPair(std::static_pointer_cast<CoinbaseAPI>(shared_from_this()));
}

// Static with the pointer as a by-value parameter, so the coroutine's own frame keeps the
// connector alive until loading ends.
QCoro::Task<void> CoinbaseAPI::loadKeyPair(std::shared_ptr<CoinbaseAPI> self)
{
    // Runs detached: the holder logs a failure, so nothing escapes.
    co_await self->keyPair_.load();
}

QCoro::Task<bool> CoinbaseAPI::isApiKeySetup()
{
    // Held across the co_await: the caller may release the last other reference while this
    // coroutine is suspended, and keyPair_ would then be destroyed in use. The other coroutines
    // here take self for the same reason.
    auto self = shared_from_this();
    const bool stored = co_await keyPair_.isStored();
    co_return stored;
}

QCoro::Task<bool> CoinbaseAPI::testApiKey(QString apiKey, QString apiSecret)
{
    auto self = shared_from_this();
    const bool works =
        co_await keyPair_.test(ApiKeyPair(std::move(apiKey), std::move(apiSecret), getExchangeName()), *this);
    co_return works;
}

// ---- token and relayed requests ----

qint64 CoinbaseAPI::nowMs() const
{
    return options_.clockMs ? options_.clockMs() : QDateTime::currentMSecsSinceEpoch();
}

QString CoinbaseAPI::randomHexString(int n) const
{
    return options_.randomHex ? options_.randomHex(n) : CoinbaseJwt::randomHexString(n);
}

QString CoinbaseAPI::es256(const QString &method, const QString &path) const
{
    return es256(keyPair_.require(), method, path);
}

QString CoinbaseAPI::es256(const ApiKeyPair &pair, const QString &method, const QString &path) const
{
    const Es256Signer signer = Es256Signer::fromPem(pair.apiSecret);
    const qint64 ms = nowMs();
    // Whole seconds, rounded down also before 1970.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return CoinbaseJwt::build(signer, pair.apiKey, method, brokerageHost_, path, seconds,
                              randomHexString(CoinbaseJwt::kNonceDigits));
}

QCoro::Task<HttpResponse> CoinbaseAPI::relayed(QString method, QString path, QString data, qint64 entityId)
{
    auto self = shared_from_this();
    const ApiKeyPair pair = keyPair_.require();
    RelayOptions relay;
    relay.entityId = entityId;
    relay.exchange = kExchangeWord;
    relay.httpMethod = method;
    // Token and key from the one copy taken above.
    relay.jwtToken = es256(pair, method, path);
    // The path sent must be the one the token was built for, since the token names it. Query text
    // belongs in data, which the token does not cover. The empty string fills the signature's
    // place.
    HttpResponse response = co_await velmoraAPI_->submit(path, data, pair.apiKey, QString(), relay);
    co_return response;
}

QCoro::Task<void> CoinbaseAPI::pauseFor(std::chrono::milliseconds duration)
{
    auto self = shared_from_this();
    if (options_.delay)
        co_await options_.delay(duration);
    else
        co_await QCoro::sleepFor(duration);
}

QCoro::Task<AmountMap> CoinbaseAPI::getAccountBalanceMap()
{
    auto self = shared_from_this();
    // The account parameters travel as data, apart from the path, so the path bound into the token
    // stays free of a query.
    const HttpResponse response =
        co_await relayed(QStringLiteral("GET"), QString::fromLatin1(CoinbaseWire::kAccountsPath),
                         QString::fromLatin1(CoinbaseWire::kAccountsData), -1);
    co_return CoinbaseWire::balances(response.json());
}

QCoro::Task<HttpResponse> CoinbaseAPI::getOrderInfo(QString orderId, qint64, QString)
{
    auto self = shared_from_this();
    // The id becomes part of the path, so this token is valid for the query of this one order
    // only.
    HttpResponse response = co_await relayed(
        QStringLiteral("GET"), QString::fromLatin1(CoinbaseWire::kOrderInfoPathPrefix) + orderId, QString(), -1);
    co_return response;
}

QCoro::Task<Json> CoinbaseAPI::getTradeHistory()
{
    auto self = shared_from_this();
    const HttpResponse response =
        co_await relayed(QStringLiteral("GET"), QString::fromLatin1(CoinbaseWire::kFillsPath), QString(), -1);
    Json answer = response.json();
    if (!answer.is_object())
        throw FormatException(QStringLiteral("Coinbase fills: the answer is no object"));
    co_return answer;
}

// The meaning of amount depends on the side: buy() passes money in the quote currency, sell()
// passes units of the asset. Each call draws a new client order id of 8 hex digits.
QCoro::Task<HttpResponse> CoinbaseAPI::addOrder(QString productId, QString side, qint64 entityId, double amount)
{
    auto self = shared_from_this();
    amount = ExchangeReading::finiteAmount(amount); // never "nan" or "inf" on the wire
    const QString baseAltname = setting().baseCurrency.altname.value_or(QStringLiteral("EUR"));
    const Json body = CoinbaseWire::orderBody(randomHexString(8), productId, side, amount, baseAltname);
    HttpResponse response = co_await relayed(QStringLiteral("POST"), QString::fromLatin1(CoinbaseWire::kOrdersPath),
                                             JsonText::dumpString(body), entityId);
    co_return response;
}

QCoro::Task<HttpResponse> CoinbaseAPI::buy(TickerInfo ticker, QString amount, std::optional<double> price)
{
    auto self = shared_from_this();
    if (!price)
        throw AppException(QStringLiteral("A Coinbase market buy needs the unit price"));
    // The quantity's own digits, cut at the pair's lot decimals, and refused when not above 0.
    const double units = CoinbaseWire::parseDouble(wireQuantity(amount, lotDecimals(ticker.tradingPair), WireForm::shortestForm));
    const double unitPrice = ExchangeReading::finiteAmount(*price);
    const double quoteAmount = ExchangeReading::finiteAmount(
        CalculationUtil::baseAmountToQuote(ticker.tradingPair.base, ticker.tradingPair.quote, units, unitPrice));
    // Checked before addOrder(), so a ticker without a product fails with nothing sent.
    if (!ticker.altname)
        throw AppException(QStringLiteral("A Coinbase market buy needs the product"));
    HttpResponse response = co_await addOrder(*ticker.altname, QStringLiteral("BUY"), ticker.id, quoteAmount);
    // The id is read outside the try block of queryPlacedOrder(), so an exception from this step
    // reaches the caller, unlike a failure of the query that follows.
    const QString orderId = ExchangeReading::confirmation(QStringLiteral("Coinbase order"),
                                                          [&response] { return CoinbaseWire::orderId(response.json()); });
    co_await queryPlacedOrder(orderId, true);
    co_return response;
}

QCoro::Task<HttpResponse> CoinbaseAPI::sell(Order order, QString amount)
{
    auto self = shared_from_this();
    const double units = CoinbaseWire::parseDouble(wireQuantity(amount, lotDecimals(order.tradingPair), WireForm::shortestForm));
    // The trading pair's own altname wins over the order's pair name. With neither present the
    // sale stops before any request.
    const std::optional<QString> product = order.tradingPair.altname ? order.tradingPair.altname : order.tradingPairName;
    if (!product)
        throw AppException(QStringLiteral("A Coinbase market sell needs the product"));
    HttpResponse response = co_await addOrder(*product, QStringLiteral("SELL"), order.id, units);
    const QString orderId = ExchangeReading::confirmation(QStringLiteral("Coinbase order"),
                                                          [&response] { return CoinbaseWire::orderId(response.json()); });
    co_await queryPlacedOrder(orderId, false);
    co_return response;
}

QCoro::Task<void> CoinbaseAPI::queryPlacedOrder(QString orderId, bool pauseFirst)
{
    auto self = shared_from_this();
    // The order stands at Coinbase once it has an id: nothing after this point may report it as failed,
    // or the user would place it a second time.
    try {
        // The pause is inside the try block too, so a failing timer is logged like a failing query
        // and the placed order is still returned.
        if (pauseFirst)
            co_await pauseFor(kBuyQueryPause);
        const HttpResponse info = co_await getOrderInfo(orderId);
        Q_UNUSED(info);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Coinbase order ") + orderId + QStringLiteral(" was placed; its query failed: ")
                 + QString::fromUtf8(e.what()));
    }
}

// ---- public market data and fixed answers ----

QCoro::Task<TickerPrice> CoinbaseAPI::getTicker(QString productId)
{
    auto self = shared_from_this();
    const QString path = CoinbaseWire::tickerPath(QString::fromLatin1(HttpClient::percentEncode(productId)));
    // Sent without token or relay, so prices load even when the user has stored no key.
    const HttpResponse response = co_await marketClient_->get(path);
    co_return CoinbaseWire::ticker(response.json());
}

QCoro::Task<QList<OHLCData>> CoinbaseAPI::getOHLC(QString productId, int intervalMinutes)
{
    auto self = shared_from_this();
    HttpOptions options;
    options.query = HttpClient::encodeQuery(
        {{QStringLiteral("granularity"), CoinbaseWire::granularityFor(intervalMinutes)}});
    const QString path = CoinbaseWire::candlesPath(QString::fromLatin1(HttpClient::percentEncode(productId)));
    const HttpResponse response = co_await marketClient_->get(path, options);
    co_return CoinbaseWire::candles(response.json());
}

QCoro::Task<OrderFees> CoinbaseAPI::getFees(QString pair)
{
    co_return CoinbaseWire::fees(pair);
}

QCoro::Task<QList<ClosedTrade>> CoinbaseAPI::getClosedTrades(QString, int)
{
    co_return QList<ClosedTrade>{};
}

void CoinbaseAPI::openTxInBrowser(QString) {}
