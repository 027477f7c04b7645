/*
 * Connects one user to Binance over two routes. Account and order requests are signed here and
 * handed to relay, while prices and candles go through getPublic without a key or signature.
 * BinanceSigner builds and signs the query texts and BinanceReader turns the JSON answers into
 * model types, so the methods here mostly order the steps. Buying and selling both end in
 * addOrder.
 */
#include "api/exchanges/binance_api.h"

#include "api/exchanges/binance_reader.h"
#include "api/exchanges/binance_signer.h"
#include "api/exchanges/exchange_reading.h"
#include "app_config.h"
#include "core/exceptions.h"
#include "core/money_format.h"
#include "core/number_format.h"

std::shared_ptr<BinanceAPI> BinanceAPI::create(User user, ExchangeConnectorOptions options)
{
    auto api = std::make_shared<BinanceAPI>(std::move(user), std::move(options));
    // Runs after make_shared because shared_from_this does not work inside a constructor; by now
    // the object has its owner.
    api->readApiKey();
    return api;
}

BinanceAPI::BinanceAPI(User user, ExchangeConnectorOptions options)
    : SignedExchangeAPI(std::move(user), std::move(options), QStringLiteral("binance"), &KeyStorage::getBinance, AppConfig::binanceUrl,
                        AppConfig::binanceOrdersPage)
{
}

QString BinanceAPI::sign(const QString &text) const
{
    return BinanceSigner::sign(requireKeyPair().apiSecret, text);
}

QString BinanceAPI::bytesToHex(const QByteArray &bytes)
{
    return BinanceSigner::bytesToHex(bytes);
}

QCoro::Task<AmountMap> BinanceAPI::getAccountBalanceMap()
{
    // Keeps the connector alive while the coroutine is suspended, even if its owner drops it. This
    // needs an object held by a shared_ptr, as create returns; otherwise shared_from_this throws.
    auto self = shared_from_this();
    // One copy of the pair supplies both the secret for signing and the key that is sent, so the
    // two always belong together.
    const ApiKeyPair pair = requireKeyPair();
    // The query holds the timestamp, so it is built once and the same text is signed and sent.
    // Building it again could change the time and make the signature invalid.
    const QString query = BinanceSigner::accountQuery(timestamp());
    const QString signature = BinanceSigner::sign(pair.apiSecret, query);
    // The -1 says that this request concerns no position or ticker.
    const HttpResponse response = co_await relay(QStringLiteral("/api/v3/account"),
                                                 BinanceSigner::signedData(query, signature), pair.apiKey, signature,
                                                 QStringLiteral("GET"), -1);
    co_return BinanceReader::balances(response.json());
}

QCoro::Task<HttpResponse> BinanceAPI::addOrder(QString symbol, QString side, qint64 entityId, QString quantity)
{
    auto self = shared_from_this();
    const ApiKeyPair pair = requireKeyPair();
    const QString query = BinanceSigner::orderQuery(symbol, side, quantity, timestamp());
    const QString signature = BinanceSigner::sign(pair.apiSecret, query);
    HttpResponse response = co_await relay(QStringLiteral("/api/v3/order"), BinanceSigner::signedData(query, signature),
                                           pair.apiKey, signature, QStringLiteral("POST"), entityId);
    // A refusal may reach us with a success status (the relay hands Binance's answer on): only an
    // order id means the order was placed.
    const QString orderId = ExchangeReading::confirmation(QStringLiteral("Binance order"),
                                                          [&response] { return BinanceReader::orderId(response.json()); });
    // Only the successful reading of the id matters; the caller gets the whole answer.
    Q_UNUSED(orderId);
    co_return response;
}

// The optional price is ignored. The quantity and symbol are both settled before addOrder, so a
// ticker without altname throws with nothing sent.
QCoro::Task<HttpResponse> BinanceAPI::buy(TickerInfo ticker, QString amount, std::optional<double>)
{
    auto self = shared_from_this();
    const QString value = wireQuantity(amount, lotDecimals(ticker.tradingPair), WireForm::shortestForm);
    if (!ticker.altname)
        throw AppException(QStringLiteral("The ticker has no Binance symbol"));
    HttpResponse response = co_await addOrder(*ticker.altname, QStringLiteral("BUY"), ticker.id, value);
    co_return response;
}

QCoro::Task<HttpResponse> BinanceAPI::sell(Order order, QString amount)
{
    auto self = shared_from_this();
    const QString value = wireQuantity(amount, lotDecimals(order.tradingPair), WireForm::shortestForm);
    if (!order.tradingPair.altname)
        throw AppException(QStringLiteral("The position has no Binance symbol"));
    // Passes the position's id as the entity, where buy passes the ticker's.
    HttpResponse response = co_await addOrder(*order.tradingPair.altname, QStringLiteral("SELL"), order.id, value);
    co_return response;
}

QCoro::Task<TickerPrice> BinanceAPI::getTicker(QString pair)
{
    auto self = shared_from_this();
    // True for a null as well as an empty string, so neither reaches the exchange.
    if (pair.isEmpty())
        throw AppException(QStringLiteral("tradingPair cannot be null"));
    const Json answer = co_await getPublic(QStringLiteral("/api/v3/ticker/bookTicker"), QStringLiteral("symbol=") + pair);
    co_return BinanceReader::ticker(answer);
}

QCoro::Task<QList<OHLCData>> BinanceAPI::getOHLC(QString pair, int intervalMinutes)
{
    auto self = shared_from_this();
    // The pair goes into the query unchanged, and BinanceReader::interval translates the minutes
    // into the exchange's interval word.
    const Json answer = co_await getPublic(QStringLiteral("/api/v3/klines"),
                                           QStringLiteral("symbol=") + pair + QStringLiteral("&interval=")
                                               + BinanceReader::interval(intervalMinutes));
    co_return BinanceReader::candles(answer);
}

// Sends no request and ignores its argument; the result is the empty fees value for every pair.
QCoro::Task<OrderFees> BinanceAPI::getFees(QString)
{
    co_return OrderFees::empty();
}
