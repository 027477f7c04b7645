/*
 * Signs account and order requests for KuCoin and hands them to relay(), while ticker and candle
 * data come through getPublic() without a key pair. A signed call copies the key pair, takes one
 * timestamp, signs the text built from time, method, path and, for orders, the body, and sends the
 * signed passphrase along. Buying and selling meet in addOrder(), which places the order, reads
 * its id and then queries it once. KucoinReader turns the answers for balances, prices and candles
 * into model types.
 */
#include "api/exchanges/kucoin_api.h"

#include "api/exchanges/exchange_reading.h"
#include "api/exchanges/kucoin_reader.h"
#include "api/exchanges/kucoin_signer.h"
#include "app_config.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "core/money_format.h"
#include "core/number_format.h"

namespace {

// Placing an order posts to this path; querying one appends "/" and the id, so id "abc" gives
// "/api/v1/orders/abc".
const QString kOrdersPath = QStringLiteral("/api/v1/orders");

} // namespace

std::shared_ptr<KucoinAPI> KucoinAPI::create(User user, ExchangeConnectorOptions options)
{
    auto api = std::make_shared<KucoinAPI>(std::move(user), std::move(options));
    // The read starts only after make_shared has returned: inside the constructor no shared_ptr
    // owns the object yet, and shared_from_this() would throw.
    api->readApiKey();
    return api;
}

KucoinAPI::KucoinAPI(User user, ExchangeConnectorOptions options)
    : SignedExchangeAPI(std::move(user), std::move(options), QStringLiteral("kucoin"), &KeyStorage::getKucoin, AppConfig::kucoinUrl,
                        AppConfig::kucoinOrdersPage),
      passphrase_(QString::fromUtf8(AppConfig::kucoinPassphrase))
{
}

QString KucoinAPI::sign(const QString &text) const
{
    return KucoinSigner::sign(requireKeyPair().apiSecret, text);
}

QCoro::Task<HttpResponse> KucoinAPI::relayedQuery(QString path, qint64 entityId)
{
    // Holds the connector alive while the coroutine is suspended, even if the caller drops its
    // last reference.
    auto self = shared_from_this();
    // A copy, so the signature, the passphrase and the API key sent all come from one pair even if
    // the stored pair changes during the wait.
    const ApiKeyPair pair = requireKeyPair();
    const QString t = timestamp();
    // The same t must go into the signed text and into queryData(), or the signature would not
    // match the time sent with it.
    const QString signature = KucoinSigner::sign(pair.apiSecret, KucoinSigner::prehash(t, QStringLiteral("GET"), path));
    const QString passphrase = KucoinSigner::signPassphrase(pair.apiSecret, passphrase_);
    HttpResponse response = co_await relay(path, KucoinSigner::queryData(t, signature), pair.apiKey, signature,
                                           QStringLiteral("GET"), entityId, passphrase);
    co_return response;
}

QCoro::Task<AmountMap> KucoinAPI::getAccountBalanceMap()
{
    auto self = shared_from_this();
    const HttpResponse response = co_await relayedQuery(QStringLiteral("/api/v1/accounts"), -1);
    co_return KucoinReader::balances(response.json());
}

QCoro::Task<HttpResponse> KucoinAPI::getOrderInfo(QString orderId, qint64 entityId, QString)
{
    auto self = shared_from_this();
    HttpResponse response = co_await relayedQuery(kOrdersPath + QLatin1Char('/') + orderId, entityId);
    co_return response;
}

QCoro::Task<HttpResponse> KucoinAPI::addOrder(QString symbol, QString side, qint64 entityId, QString quantity)
{
    auto self = shared_from_this();
    const ApiKeyPair pair = requireKeyPair();
    const QString t = timestamp();
    // Built once, because it holds a random id: the signature covers the text of this very object,
    // and a second body would carry another id and no longer match.
    const Json body = KucoinSigner::orderBody(getRandomOidString(), side, symbol, quantity);
    const QString signature = KucoinSigner::sign(
        pair.apiSecret, KucoinSigner::prehash(t, QStringLiteral("POST"), kOrdersPath, JsonText::dumpString(body)));
    const QString passphrase = KucoinSigner::signPassphrase(pair.apiSecret, passphrase_);
    HttpResponse response = co_await relay(kOrdersPath, KucoinSigner::orderData(t, signature, body), pair.apiKey,
                                           signature, QStringLiteral("POST"), entityId, passphrase);
    // Runs before the follow-up query, so an answer without a readable id ends the call here with
    // an exception.
    const QString orderId =
        ExchangeReading::confirmation(QStringLiteral("KuCoin order"), [&response] { return KucoinReader::orderId(response.json()); });
    // The backend records the order's state from this query; its answer is not needed here. The order
    // stands once KuCoin gave it an id: a failing query must not report it as failed, or the user would
    // place it a second time.
    try {
        const HttpResponse info = co_await getOrderInfo(orderId, entityId, {});
        Q_UNUSED(info);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("KuCoin order ") + orderId + QStringLiteral(" was placed; its query failed: ")
                 + QString::fromUtf8(e.what()));
    }
    // The caller gets the answer to the placement, whether or not the query succeeded.
    co_return response;
}

QCoro::Task<HttpResponse> KucoinAPI::buy(TickerInfo ticker, QString amount, std::optional<double>)
{
    auto self = shared_from_this();
    // The amount is converted and the symbol checked before addOrder(), so a failure in either
    // sends no order. The price argument is not used.
    const QString value = wireQuantity(amount, lotDecimals(ticker.tradingPair), WireForm::shortestForm);
    if (!ticker.altname)
        throw AppException(QStringLiteral("The ticker has no KuCoin symbol"));
    HttpResponse response = co_await addOrder(*ticker.altname, QStringLiteral("BUY"), ticker.id, value);
    co_return response;
}

QCoro::Task<HttpResponse> KucoinAPI::sell(Order order, QString amount)
{
    auto self = shared_from_this();
    const QString value = wireQuantity(amount, lotDecimals(order.tradingPair), WireForm::shortestForm);
    if (!order.tradingPair.altname)
        throw AppException(QStringLiteral("The position has no KuCoin symbol"));
    // The position's own id goes along as the entity id; the id KuCoin gives the new order is read
    // later, in addOrder().
    HttpResponse response = co_await addOrder(*order.tradingPair.altname, QStringLiteral("SELL"), order.id, value);
    co_return response;
}

QCoro::Task<TickerPrice> KucoinAPI::getTicker(QString pair)
{
    auto self = shared_from_this();
    const Json answer = co_await getPublic(QStringLiteral("/api/v1/market/stats"), QStringLiteral("symbol=") + pair);
    co_return KucoinReader::ticker(answer);
}

QCoro::Task<QList<OHLCData>> KucoinAPI::getOHLC(QString pair, int intervalMinutes)
{
    auto self = shared_from_this();
    const Json answer = co_await getPublic(QStringLiteral("/api/v1/market/candles"),
                                           QStringLiteral("symbol=") + pair + QStringLiteral("&type=")
                                               + KucoinReader::candleType(intervalMinutes));
    co_return KucoinReader::candles(answer);
}

QCoro::Task<OrderFees> KucoinAPI::getFees(QString)
{
    // Gives the empty fees for every pair without a request.
    co_return OrderFees::empty();
}
