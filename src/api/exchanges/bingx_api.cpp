/*
 * Talks to BingX in two ways: ticker and candles are public requests, while balances, orders and
 * order queries go through signedRequest, which signs a query text and relays it with the key. buy
 * and sell settle quantity and symbol and hand over to marketOrder, which sends the order, takes
 * its id from the answer and then queries it. BingXSigner writes the signed texts and BingXReader
 * reads the answers. Each coroutine holds a shared pointer to its own object while it waits, so
 * the connector must be owned by a shared_ptr, as create arranges.
 */
#include "api/exchanges/bingx_api.h"

#include "api/exchanges/bingx_reader.h"
#include "api/exchanges/hex_query_signer.h"
#include "api/exchanges/exchange_reading.h"
#include "app_config.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "core/number_format.h"

std::shared_ptr<BingXAPI> BingXAPI::create(User user, ExchangeConnectorOptions options)
{
    auto api = std::make_shared<BingXAPI>(std::move(user), std::move(options));
    // The key read starts only after make_shared has returned, because shared_from_this works only
    // once a shared_ptr owns the object.
    api->readApiKey();
    return api;
}

BingXAPI::BingXAPI(User user, ExchangeConnectorOptions options)
    : SignedExchangeAPI(std::move(user), std::move(options), QStringLiteral("bingx"), &KeyStorage::getBingx, AppConfig::bingxUrl,
                        AppConfig::bingxSpotPage)
{
}

QString BingXAPI::sign(const QString &text) const
{
    return BingXSigner::sign(requireKeyPair().apiSecret, text);
}

QCoro::Task<HttpResponse> BingXAPI::signedRequest(QString path, QString query, QString method, qint64 entityId)
{
    auto self = shared_from_this();
    // One copy of the pair supplies both the secret for the signature and the key sent with it, so
    // the two belong together. That is why sign(), which gives back only the signature, is not
    // used here.
    const ApiKeyPair pair = requireKeyPair();
    const QString signature = BingXSigner::sign(pair.apiSecret, query);
    // query is passed as a copy of the very text signed above; it must not be altered between the
    // two lines.
    HttpResponse response = co_await relay(std::move(path), query, pair.apiKey, signature, std::move(method), entityId);
    co_return response;
}

QCoro::Task<AmountMap> BingXAPI::getAccountBalanceMap()
{
    auto self = shared_from_this();
    const HttpResponse response = co_await signedRequest(QStringLiteral("/openApi/spot/v1/account/balance"),
                                                         BingXSigner::balanceQuery(timestamp()), QStringLiteral("GET"), -1);
    co_return BingXReader::balances(response.json());
}

QCoro::Task<HttpResponse> BingXAPI::getOrderInfo(QString orderId, qint64 entityId, QString symbol)
{
    auto self = shared_from_this();
    HttpResponse response = co_await signedRequest(QStringLiteral("/openApi/spot/v1/trade/query"),
                                                   BingXSigner::orderInfoQuery(symbol, orderId, timestamp()),
                                                   QStringLiteral("GET"), entityId);
    co_return response;
}

// The two entity ids differ by caller: buy passes the ticker's id for the order and -1 for the
// query, sell passes the order's id for both.
QCoro::Task<HttpResponse> BingXAPI::marketOrder(QString symbol, QString side, QString quantity, qint64 orderEntityId,
                                                qint64 queryEntityId)
{
    auto self = shared_from_this();
    const QString query = BingXSigner::orderQuery(symbol, side, quantity, timestamp());
    HttpResponse response = co_await signedRequest(QStringLiteral("/openApi/spot/v1/trade/order"), query,
                                                   QStringLiteral("POST"), orderEntityId);
    // The id is read before the query because the query needs it. This stands outside the try
    // block, so a failure to read it reaches the caller instead of being logged as a failed query.
    const QString orderId =
        ExchangeReading::confirmation(QStringLiteral("BingX order"), [&response] { return BingXReader::orderId(response.json()); });
    // The backend records the order's state from this query; its answer is not needed here. The order
    // stands once BingX gave it an id: a failing query must not report it as failed, or the user would
    // place it a second time.
    try {
        const HttpResponse info = co_await getOrderInfo(orderId, queryEntityId, symbol);
        Q_UNUSED(info);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("BingX order ") + orderId + QStringLiteral(" was placed; its query failed: ")
                 + QString::fromUtf8(e.what()));
    }
    co_return response;
}

QCoro::Task<HttpResponse> BingXAPI::buy(TickerInfo ticker, QString amount, std::optional<double>)
{
    auto self = shared_from_this();
    const QString value = wireQuantity(amount, lotDecimals(ticker.tradingPair), WireForm::amountPattern);
    // altname wins over wsname when both are set. The check below comes before marketOrder, so a
    // ticker with neither fails with no order sent.
    const std::optional<QString> symbol = ticker.altname ? ticker.altname : ticker.tradingPair.wsname;
    if (!symbol)
        throw AppException(QStringLiteral("The ticker has no BingX symbol"));
    HttpResponse response = co_await marketOrder(*symbol, QStringLiteral("BUY"), value, ticker.id, -1);
    co_return response;
}

QCoro::Task<HttpResponse> BingXAPI::sell(Order order, QString amount)
{
    auto self = shared_from_this();
    const QString value = wireQuantity(amount, lotDecimals(order.tradingPair), WireForm::amountPattern);
    if (!order.tradingPairName)
        throw AppException(QStringLiteral("The position has no BingX symbol"));
    HttpResponse response = co_await marketOrder(*order.tradingPairName, QStringLiteral("SELL"), value, order.id, order.id);
    co_return response;
}

QCoro::Task<TickerPrice> BingXAPI::getTicker(QString pair)
{
    auto self = shared_from_this();
    // The public ticker takes whole seconds, unlike the signed requests.
    const QString seconds = QString::number(nowMs() / 1000);
    const Json answer = co_await getPublic(QStringLiteral("/openApi/spot/v1/ticker/24hr"),
                                           QStringLiteral("symbol=") + pair + QStringLiteral("&timestamp=") + seconds);
    co_return BingXReader::ticker(answer);
}

QCoro::Task<QList<OHLCData>> BingXAPI::getOHLC(QString pair, int intervalMinutes)
{
    auto self = shared_from_this();
    // The width sent is the step that interval() picks, so the candles can be narrower than asked
    // for: 45 minutes requests "30m".
    const Json answer = co_await getPublic(QStringLiteral("/openApi/market/his/v1/kline"),
                                           QStringLiteral("symbol=") + pair + QStringLiteral("&interval=")
                                               + BingXReader::interval(intervalMinutes));
    co_return BingXReader::candles(answer);
}
