#include "api/exchanges/kraken_api.h"

#include "api/exchanges/exchange_reading.h"
#include "api/exchanges/kraken_signer.h"
#include "core/app_constants.h"
#include "core/async_mutex.h"
#include "core/checked_number.h"
#include "core/debug_log.h"
#include "core/decimal_text.h"
#include "core/exceptions.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "model/json_read.h"

#include <QDateTime>
#include <QHash>
#include <QDesktopServices>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cmath>
#include <atomic>

namespace {

const QString kKrakenWord = QStringLiteral("kraken");

// User-chosen texts (withdrawal keys, assets, pairs, order ids) go into the form percent-encoded before
// the form is hashed and signed, so an "&", "=" or "+" in them cannot add or change a field.
QString formValue(const QString &text)
{
    return QString::fromLatin1(HttpClient::percentEncode(text));
}

// The value of the first member of Kraken's "result" object (results keyed by the pair name).
const Json &firstResultValue(const Json &answer, const QString &operation)
{
    KrakenAPI::throwIfRefused(answer, operation);
    const Json &result = JsonRead::member(answer, "result");
    if (!result.is_object() || result.empty())
        throw FormatException(operation + QStringLiteral(": the answer has no result"));
    return result.begin().value();
}

const Json &resultOf(const Json &answer, const QString &operation)
{
    KrakenAPI::throwIfRefused(answer, operation);
    const Json &result = JsonRead::member(answer, "result");
    if (result.is_null())
        throw FormatException(operation + QStringLiteral(": the answer has no result"));
    return result;
}

// A time of Kraken's answers, in whole seconds since 1970, as a date-time. Garbage from outside (NaN,
// 1e300, an integer past 64 bits) must not reach an integer conversion, and seconds past what a
// millisecond date-time holds would overflow inside it: both make the answer malformed.
QDateTime dateTimeOfSeconds(std::optional<qint64> seconds, Qt::TimeSpec spec, const QString &operation)
{
    if (!seconds || !CheckedNumber::isEpochSeconds(*seconds))
        throw FormatException(operation + QStringLiteral(": a time out of range"));
    // Near the ends of the range the local zone's offset can carry the moment past what a date-time
    // holds; such a time names no moment either.
    QDateTime dateTime = QDateTime::fromSecsSinceEpoch(*seconds, spec);
    if (!dateTime.isValid())
        throw FormatException(operation + QStringLiteral(": a time out of range"));
    return dateTime;
}

// The result of a money action's answer (an order placed or cancelled, a withdrawal): Kraken's refusal
// throws, and so does an answer that confirms nothing, an empty one included. Such an action must
// not pass for done on a silent answer.
const Json &confirmedResult(const Json &answer, const QString &operation)
{
    KrakenAPI::throwIfRefused(answer, operation);
    const Json &result = JsonRead::member(answer, "result");
    if (!result.is_object())
        throw FormatException(operation + QStringLiteral(": the answer confirms nothing"));
    return result;
}

// A number of Kraken's answers: a JSON number or a numeric text; anything else reads as 0.0.
double lenientNumber(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        return ExchangeReading::doubleOrZero(QString::fromStdString(value.get<std::string>()));
    }
    return 0.0;
}

// A trade's moment in seconds: a JSON number, or a text that is one whole finite number. Anything else
// (a word, an empty text, null, a missing time, true, "1e400", which overflows) is a malformed answer:
// read as 0 it would date the trade at the epoch, a wrong purchase date nobody would notice.
double tradeSeconds(const Json &value)
{
    if (value.is_number()) {
        const double seconds = value.get<double>();
        if (std::isfinite(seconds))
            return seconds;
        throw FormatException(QStringLiteral("Invalid trade time"), QString::fromStdString(value.dump()));
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        // Qt answers an infinity for a number too large, with ok false, and 0 for what is no number.
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        if (ok && std::isfinite(seconds))
            return seconds;
        throw FormatException(QStringLiteral("Invalid trade time"), text);
    }
    throw FormatException(QStringLiteral("Invalid trade time"), QString::fromStdString(value.dump()));
}

double lenientElement(const Json &row, size_t index)
{
    return row.is_array() && index < row.size() ? lenientNumber(row.at(index)) : 0.0;
}

std::atomic<qint64> lastNonce{0};

// What the requests waiting for a key's turn learn from the one ahead of them: how many of the key's
// requests ran into their deadline so far, and the last one's error.
struct KeyTimeouts
{
    quint64 count = 0;
    QString lastMessage;
};

KeyTimeouts &timeoutsOfKey(const QString &lockName)
{
    static QHash<QString, KeyTimeouts> timeouts;
    return timeouts[lockName];
}

} // namespace

// ---- construction ----

std::shared_ptr<KrakenAPI> KrakenAPI::create(User user, KrakenOptions options)
{
    std::shared_ptr<KrakenAPI> api(new KrakenAPI(std::move(user), std::move(options)));
    api->readApiKey();
    return api;
}

KrakenAPI::KrakenAPI(User user, KrakenOptions options)
    : keyStorage_(options.keyStore ? options.keyStore : SecureStore::defaultStore()),
      client_(HttpClient::create(options.baseUrl, options.timeouts)), user_(std::move(user)),
      options_(std::move(options))
{
    backend_ = options_.backend ? options_.backend : BackendAPI::create(user_, options_.backendOptions);
}

KrakenAPI::~KrakenAPI() = default;

std::shared_ptr<KrakenAPI> KrakenAPI::selfPtr()
{
    return std::static_pointer_cast<KrakenAPI>(shared_from_this());
}

// ---- fixed texts ----

QString KrakenAPI::getBaseCurrency() const
{
    return setting().baseCurrency.altname.value_or(QStringLiteral("ZEUR"));
}

QString KrakenAPI::getBaseCurrencySymbol() const
{
    return setting().baseCurrency.currencySymbol.value_or(QStringLiteral("€"));
}

QString KrakenAPI::getBaseCurrencyTradingPairName() const
{
    return setting().baseCurrency.code.value_or(QStringLiteral("EUR"));
}

// ---- key handling ----

void KrakenAPI::setKeyPair(ApiKeyPair pair)
{
    // A second line of defence: the secret is masked should it ever reach a log line.
    DebugLog::registerSecret(pair.apiSecret);
    keyPair_ = std::move(pair);
    ++keyGeneration_;
}

QCoro::Task<void> KrakenAPI::loadKeyPair(std::shared_ptr<KrakenAPI> self, quint64 generation)
{
    // Detached: nobody awaits this task, so nothing may escape it.
    try {
        ApiKeyPair pair = co_await self->keyStorage_.getKraken();
        // A pair set meanwhile (a successful key test) is newer than what the store held when we asked.
        if (self->keyGeneration_ == generation)
            self->setKeyPair(std::move(pair));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Could not read the Kraken key pair: ") + QString::fromUtf8(e.what()));
    }
}

void KrakenAPI::readApiKey()
{
    loadKeyPair(selfPtr(), keyGeneration_);
}

QCoro::Task<bool> KrakenAPI::isApiKeySetup()
{
    auto self = shared_from_this();
    const ApiKeyPair pair = co_await keyStorage_.getKraken();
    co_return pair.isSetup();
}

QCoro::Task<bool> KrakenAPI::testApiKey(QString apiKey, QString apiSecret)
{
    auto self = shared_from_this();
    const std::optional<ApiKeyPair> previous = keyPair_;
    setKeyPair(ApiKeyPair(std::move(apiKey), std::move(apiSecret), QStringLiteral("Kraken")));
    const quint64 tested = keyGeneration_;
    try {
        co_await getAccountBalanceMap();
        co_return true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("API key test failed: ") + QString::fromUtf8(e.what()));
    }
    // Only undo our own change: a pair set by someone else meanwhile stays.
    if (keyGeneration_ == tested) {
        keyPair_ = previous;
        ++keyGeneration_;
    }
    co_return false;
}

QCoro::Task<QString> KrakenAPI::sign(QString nonce, QString data, QString path)
{
    auto self = shared_from_this();
    if (!keyPair_)
        throw KeyNotSetException(kKrakenWord);
    // Decoded first: a malformed secret fails before any request.
    const QByteArray key = KrakenSigner::decodeSecret(keyPair_->apiSecret);
    const QString signature = co_await signWith(key, nonce, data, path);
    co_return signature;
}

QCoro::Task<QString> KrakenAPI::signWith(QByteArray secretKey, QString nonce, QString data, QString path)
{
    auto self = shared_from_this();
    std::shared_ptr<BackendAPI> backend = backend_;
    const QString digest = co_await backend->velmoraHashSha256(KrakenSigner::hashInput(nonce, data));
    co_return KrakenSigner::sign(secretKey, path, KrakenSigner::decodeDigest(digest));
}

// ---- shared pieces ----

QString KrakenAPI::ohlcInterval(int minutes)
{
    static const int widths[] = {21600, 10080, 1440, 240, 60, 30, 15, 1};
    for (int width : widths) {
        if (minutes >= width)
            return QString::number(width);
    }
    return QStringLiteral("240");
}

qint64 KrakenAPI::nextNonce(qint64 nowMs)
{
    qint64 last = lastNonce.load();
    qint64 next = 0;
    do {
        next = std::max(nowMs, last + 1);
    } while (!lastNonce.compare_exchange_weak(last, next));
    return next;
}

QString KrakenAPI::makeNonce() const
{
    const qint64 now = options_.clockMs ? options_.clockMs() : QDateTime::currentMSecsSinceEpoch();
    return QString::number(nextNonce(now));
}

double KrakenAPI::parseAmount(const QString &text)
{
    // The reader every connector uses: the C locale would take "1,000" as a thousand, and Qt takes
    // "nan" and "inf".
    return ExchangeReading::parseDouble(text);
}

void KrakenAPI::throwIfRefused(const Json &answer, const QString &operation)
{
    if (!answer.is_object())
        return;
    const Json &errors = JsonRead::member(answer, "error");
    if (!errors.is_array() || errors.empty())
        return;
    // Kraken marks each text with its severity: "E..." refuses, "W..." only warns. Anything else (no
    // text, an unknown mark) counts as a refusal: a money action must not pass on a reason we cannot read.
    QStringList texts;
    bool refused = false;
    for (const Json &error : errors) {
        const QString text =
            error.is_string() ? QString::fromStdString(error.get<std::string>()) : JsonText::dumpString(error);
        refused = refused || !error.is_string() || !text.startsWith(QLatin1Char('W'));
        texts.append(text);
    }
    if (refused)
        throw KrakenRefusalException(operation, texts);
    debugLog(operation + QStringLiteral(": Kraken warns: ") + texts.join(QStringLiteral("; ")));
}

ClosedTrade KrakenAPI::closedTradeFromJson(const Json &trade)
{
    ClosedTrade t;
    t.ordertxid = JsonRead::string(trade, "ordertxid");
    t.pair = JsonRead::string(trade, "pair");
    // The side decides whether the trade's price can be a purchase price.
    t.type = JsonRead::stringOr(trade, "type", QString());
    t.price = lenientNumber(JsonRead::member(trade, "price"));
    t.cost = lenientNumber(JsonRead::member(trade, "cost"));
    t.vol = lenientNumber(JsonRead::member(trade, "vol"));
    const double time = tradeSeconds(JsonRead::member(trade, "time"));
    t.dateTime = dateTimeOfSeconds(CheckedNumber::toInt64(time), Qt::UTC, QStringLiteral("TradesHistory"));
    return t;
}

QCoro::Task<void> KrakenAPI::pause(std::chrono::milliseconds duration)
{
    if (options_.delay) {
        QCoro::Task<void> wait = options_.delay(duration);
        co_await std::move(wait);
    } else {
        co_await QCoro::sleepFor(duration);
    }
}

QCoro::Task<Json> KrakenAPI::publicGet(QString path, QByteArray query)
{
    auto self = shared_from_this();
    std::shared_ptr<HttpClient> client = client_;
    HttpOptions options;
    options.query = std::move(query);
    const HttpResponse response = co_await client->get(path, std::move(options));
    co_return response.json();
}

QString KrakenAPI::PrivateData::withNonce(const QString &nonce) const
{
    if (jsonFields) {
        Json body{{"nonce", nonce.toStdString()}};
        for (const auto &field : jsonFields->items())
            body[field.key()] = field.value();
        return JsonText::dumpString(body);
    }
    const QString nonceField = QStringLiteral("nonce=") + nonce;
    return formFields.isEmpty() ? nonceField : nonceField + QLatin1Char('&') + formFields;
}

KrakenAPI::PrivateData KrakenAPI::PrivateData::form(QString fields)
{
    PrivateData data;
    data.formFields = std::move(fields);
    return data;
}

KrakenAPI::PrivateData KrakenAPI::PrivateData::json(Json fields)
{
    PrivateData data;
    data.jsonFields = std::move(fields);
    return data;
}

QCoro::Task<HttpResponse> KrakenAPI::privateRequest(QString path, PrivateData fields, qint64 entityId)
{
    auto self = shared_from_this();
    // One copy of the pair for the whole request, taken before anything is awaited: a key test swaps
    // keyPair_ meanwhile, and the key sent must be the one whose secret signed.
    std::optional<ApiKeyPair> pair = keyPair_;
    if (!pair) {
        // The first read from the store has not arrived yet: read it now rather than fail.
        const quint64 generation = keyGeneration_;
        ApiKeyPair stored = co_await keyStorage_.getKraken();
        if (!keyPair_ && keyGeneration_ == generation)
            setKeyPair(stored);
        pair = std::move(stored);
    }
    // Decoded first: a malformed secret fails before any request.
    const QByteArray secretKey = KrakenSigner::decodeSecret(pair->apiSecret);

    // Kraken refuses a nonce that is not above the last one it saw for the key, and of two requests in
    // flight the later one can arrive first (its digest or relay answered sooner). So the requests of a
    // key go out one after the other, across every connector of the process, and each makes its nonce
    // only once its turn has come. Released however the request ends.
    const QString lockName = QStringLiteral("kraken ") + pair->apiKey;
    AsyncMutex keyLock = AsyncMutex::forKey(lockName);
    // A wait lasts no longer than the request ahead may take: once that one timed out, the requests
    // queued behind it end unsent with the same time-out rather than wait for the slow service again.
    const quint64 timeoutsBefore = timeoutsOfKey(lockName).count;
    AsyncMutex::Lock turn = co_await keyLock.lock();
    if (timeoutsOfKey(lockName).count != timeoutsBefore) {
        throw HttpException(0, {},
                            QStringLiteral("Not sent: an earlier request of this Kraken key timed out (%1): %2")
                                .arg(timeoutsOfKey(lockName).lastMessage, path),
                            {}, HttpDelivery::NotSent);
    }
    HttpResponse response;
    try {
        const QString nonce = makeNonce();
        const QString data = fields.withNonce(nonce);
        QString signature;
        try {
            signature = co_await signWith(secretKey, nonce, data, path);
        } catch (const HttpException &error) {
            // Only the hash of the request was asked for: the request itself never left, whatever
            // became of that question.
            throw HttpException(0, {}, QStringLiteral("Not sent: its signature failed: ") + error.message(), error.url(),
                                HttpDelivery::NotSent);
        }
        RelayOptions relay;
        relay.entityId = entityId;
        std::shared_ptr<BackendAPI> backend = backend_;
        response = co_await backend->submit(path, data, pair->apiKey, signature, relay);
    } catch (const HttpException &error) {
        if (error.timedOut()) {
            KeyTimeouts &timeouts = timeoutsOfKey(lockName);
            ++timeouts.count;
            timeouts.lastMessage = error.message();
        }
        throw;
    }
    co_return response;
}

QCoro::Task<Json> KrakenAPI::privateJson(QString path, PrivateData fields, qint64 entityId)
{
    auto self = shared_from_this();
    const HttpResponse response = co_await privateRequest(path, std::move(fields), entityId);
    co_return response.json();
}

// ---- market data ----

QCoro::Task<TickerPrice> KrakenAPI::getTicker(QString pair)
{
    auto self = shared_from_this();
    const Json answer = co_await publicGet(QStringLiteral("/0/public/Ticker"), "pair=" + HttpClient::percentEncode(pair));
    const Json &ticker = firstResultValue(answer, QStringLiteral("Ticker"));
    TickerPrice price;
    price.ask = lenientElement(JsonRead::member(ticker, "a"), 0);
    price.bid = lenientElement(JsonRead::member(ticker, "b"), 0);
    co_return price;
}

QCoro::Task<QList<OHLCData>> KrakenAPI::getOHLC(QString pair, int intervalMinutes)
{
    auto self = shared_from_this();
    const Json answer = co_await publicGet(QStringLiteral("/0/public/OHLC"), "pair=" + HttpClient::percentEncode(pair)
                                                                                 + "&interval="
                                                                                 + ohlcInterval(intervalMinutes).toLatin1());
    const Json &rows = firstResultValue(answer, QStringLiteral("OHLC"));
    if (!rows.is_array())
        throw FormatException(QStringLiteral("OHLC: the candles are no list"));
    QList<OHLCData> candles;
    candles.reserve(qsizetype(rows.size()));
    for (const Json &row : rows) {
        if (!row.is_array() || row.empty() || !row.at(0).is_number())
            throw FormatException(QStringLiteral("OHLC: a candle without time"));
        OHLCData candle;
        candle.x = dateTimeOfSeconds(CheckedNumber::toInt64(row.at(0)), Qt::LocalTime, QStringLiteral("OHLC"));
        candle.open = lenientElement(row, 1);
        candle.high = lenientElement(row, 2);
        candle.low = lenientElement(row, 3);
        candle.close = lenientElement(row, 4);
        candles.append(candle);
    }
    co_return candles;
}

QCoro::Task<OrderFees> KrakenAPI::getFees(QString pair)
{
    auto self = shared_from_this();
    const Json answer = co_await publicGet(QStringLiteral("/0/public/AssetPairs"),
                                           "pair=" + HttpClient::percentEncode(pair) + "&info=fees");
    try {
        co_return OrderFees::fromJson(firstResultValue(answer, QStringLiteral("AssetPairs")));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error parsing OrderFees: ") + QString::fromUtf8(e.what()));
    }
    co_return OrderFees::empty();
}

QCoro::Task<QList<ExchangeAsset>> KrakenAPI::getAssets()
{
    auto self = shared_from_this();
    const Json answer = co_await publicGet(QStringLiteral("/0/public/Assets"), {});
    const Json &result = resultOf(answer, QStringLiteral("Assets"));
    if (!result.is_object())
        throw FormatException(QStringLiteral("Assets: the result is no object"));
    QList<ExchangeAsset> assets;
    for (const auto &entry : result.items()) {
        ExchangeAsset asset = ExchangeAsset::fromJson(entry.value());
        // Assets with a point (staked and opt-in variants such as "DOT.S") cannot be deposited.
        if (!asset.altname.contains(QLatin1Char('.')))
            assets.append(std::move(asset));
    }
    co_return assets;
}

QCoro::Task<bool> KrakenAPI::isTradingAvailable()
{
    auto self = shared_from_this();
    const Json answer = co_await publicGet(QStringLiteral("/0/public/SystemStatus"), {});
    const Json &result = resultOf(answer, QStringLiteral("SystemStatus"));
    const Json &status = JsonRead::member(result, "status");
    if (status.is_string() && status.get<std::string>() == "online")
        co_return true;
    debugLog(QStringLiteral("Response: ") + JsonText::dumpString(result));
    co_return false;
}

// ---- balances ----

QCoro::Task<AmountMap> KrakenAPI::getAccountBalanceMap()
{
    auto self = shared_from_this();
    const Json answer = co_await privateJson(QStringLiteral("/0/private/Balance"), PrivateData::form());
    const Json &result = resultOf(answer, QStringLiteral("Balance"));
    if (!result.is_object())
        throw FormatException(QStringLiteral("Balance: the result is no object"));
    AmountMap balances;
    for (const auto &entry : result.items()) {
        const Json &value = entry.value();
        double amount = 0.0;
        if (value.is_number())
            amount = value.get<double>();
        else if (value.is_string())
            amount = parseAmount(QString::fromStdString(value.get<std::string>()));
        else
            throw FormatException(QStringLiteral("Invalid double"));
        balances.append({QString::fromStdString(entry.key()), amount});
    }
    co_return balances;
}

QCoro::Task<BalanceMap> KrakenAPI::getAccountBalanceMapExtended()
{
    auto self = shared_from_this();
    const Json answer = co_await privateJson(QStringLiteral("/0/private/BalanceEx"), PrivateData::form());
    co_return BalanceObject::fromJsonToMap(resultOf(answer, QStringLiteral("BalanceEx")));
}

// ---- orders ----

QCoro::Task<HttpResponse> KrakenAPI::placeMarketOrder(QString type, QString amount, QString pair, qint64 entityId,
                                                      bool pauseFirst)
{
    auto self = shared_from_this();
    const QString volume = wireQuantity(amount, kWireDecimals, WireForm::amountPattern);
    const PrivateData data = PrivateData::form(QStringLiteral("ordertype=market&type=") + type + QStringLiteral("&volume=")
                                               + volume + QStringLiteral("&pair=") + formValue(pair));
    HttpResponse response = co_await privateRequest(QStringLiteral("/0/private/AddOrder"), data, entityId);

    const QString operation = type == QLatin1String("buy") ? QStringLiteral("Buy") : QStringLiteral("Sell");
    const QString txid = ExchangeReading::confirmation(operation, [&response, &operation] {
        const Json answer = response.json();
        const Json &txids = JsonRead::member(confirmedResult(answer, operation), "txid");
        if (!txids.is_array() || txids.empty() || !txids.at(0).is_string())
            throw FormatException(operation + QStringLiteral(": the answer has no transaction id"));
        return QString::fromStdString(txids.at(0).get<std::string>());
    });

    if (pauseFirst)
        co_await pause(kOrderQueryDelay);
    // The order stands once Kraken gave it an id. A failing query must not report it as failed: the
    // user would place it a second time.
    try {
        co_await getOrderInfo(txid);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Order ") + txid + QStringLiteral(" was placed; its query failed: ")
                 + QString::fromUtf8(e.what()));
    }
    co_return response;
}

QCoro::Task<HttpResponse> KrakenAPI::buy(TickerInfo ticker, QString amount, std::optional<double>)
{
    auto self = shared_from_this();
    const QString pair = ticker.altname.value_or(QString());
    HttpResponse response = co_await placeMarketOrder(QStringLiteral("buy"), amount, pair, ticker.id, true);
    co_return response;
}

QCoro::Task<HttpResponse> KrakenAPI::sell(Order order, QString amount)
{
    auto self = shared_from_this();
    const QString pair = order.tradingPairName.value_or(QString());
    HttpResponse response = co_await placeMarketOrder(QStringLiteral("sell"), amount, pair, order.id, false);
    co_return response;
}

QCoro::Task<HttpResponse> KrakenAPI::placeLimitOrder(QString operation, QString type, double volume, double price,
                                                     QString pair, qint64 entityId)
{
    auto self = shared_from_this();
    // The price at the pair's own decimals once they were asked for (the limit field asks on opening),
    // else at the finest step Kraken quotes; never in exponent form, which Kraken reads as no price.
    const auto known = priceDecimals_.constFind(pair);
    const int decimals = known != priceDecimals_.constEnd() ? *known : MoneyFormat::kPriceDecimals;
    const PrivateData data = PrivateData::form(QStringLiteral("ordertype=limit&type=") + type + QStringLiteral("&volume=")
                                               + wireQuantity(volume, kWireDecimals, WireForm::amountPattern)
                                               + QStringLiteral("&pair=") + formValue(pair) + QStringLiteral("&price=")
                                               + wirePrice(price, decimals));
    HttpResponse response = co_await privateRequest(QStringLiteral("/0/private/AddOrder"), data, entityId);
    ExchangeReading::confirmation(operation, [&response, &operation] { confirmedResult(response.json(), operation); });
    co_return response;
}

QCoro::Task<HttpResponse> KrakenAPI::buyLimit(TickerInfo ticker, double volume, double price)
{
    auto self = shared_from_this();
    const QString pair = ticker.altname.value_or(QString());
    HttpResponse response =
        co_await placeLimitOrder(QStringLiteral("Limit buy"), QStringLiteral("buy"), volume, price, pair, ticker.id);
    co_return response;
}

QCoro::Task<HttpResponse> KrakenAPI::sellLimit(Order order, double volume, double price)
{
    auto self = shared_from_this();
    const QString pair = order.tradingPairName.value_or(QString());
    HttpResponse response =
        co_await placeLimitOrder(QStringLiteral("Limit sell"), QStringLiteral("sell"), volume, price, pair, order.id);
    co_return response;
}

QCoro::Task<HttpResponse> KrakenAPI::getOrderInfo(QString txid, qint64, QString)
{
    auto self = shared_from_this();
    const PrivateData data = PrivateData::form(QStringLiteral("txid=") + formValue(txid));
    HttpResponse response = co_await privateRequest(QStringLiteral("/0/private/QueryOrders"), data);
    throwIfRefused(response.json(), QStringLiteral("Order query"));
    co_return response;
}

QCoro::Task<Json> KrakenAPI::cancelOrder(QString txid)
{
    auto self = shared_from_this();
    const PrivateData data = PrivateData::form(QStringLiteral("txid=") + formValue(txid));
    const HttpResponse response = co_await privateRequest(QStringLiteral("/0/private/CancelOrder"), data);
    Json answer = ExchangeReading::confirmation(QStringLiteral("Cancel"), [&response] {
        Json read = response.json();
        confirmedResult(read, QStringLiteral("Cancel"));
        return read;
    });
    co_return answer;
}

QCoro::Task<QList<OpenKrakenOrder>> KrakenAPI::getOpenOrders()
{
    auto self = shared_from_this();
    const Json answer = co_await privateJson(QStringLiteral("/0/private/OpenOrders"), PrivateData::form());
    // A refusal is no empty list: the screen would say "no open orders" and store a count of 0.
    throwIfRefused(answer, QStringLiteral("Open orders"));
    const Json &result = JsonRead::member(answer, "result");
    const Json &open = JsonRead::member(result, "open");
    QList<OpenKrakenOrder> orders = open.is_object() ? OpenKrakenOrder::fromKrakenMap(open) : QList<OpenKrakenOrder>{};
    for (const OpenKrakenOrder &order : orders) {
        if (!order.pair)
            throw FormatException(QStringLiteral("OpenOrders: an order without pair"));
    }
    std::stable_sort(orders.begin(), orders.end(),
                     [](const OpenKrakenOrder &a, const OpenKrakenOrder &b) { return *a.pair < *b.pair; });
    co_return orders;
}

QCoro::Task<Json> KrakenAPI::getTradeHistory()
{
    auto self = shared_from_this();
    Json answer = co_await privateJson(QStringLiteral("/0/private/TradesHistory"), PrivateData::form());
    throwIfRefused(answer, QStringLiteral("Trade history"));
    co_return answer;
}

QCoro::Task<QList<ClosedTrade>> KrakenAPI::getClosedTrades(QString pairPrefix, int offset)
{
    auto self = shared_from_this();
    QCoro::Task<ClosedTradePage> request = getClosedTradePage(pairPrefix, offset);
    ClosedTradePage page = co_await std::move(request);
    co_return std::move(page.trades);
}

QCoro::Task<ClosedTradePage> KrakenAPI::getClosedTradePage(QString pairPrefix, int offset)
{
    auto self = shared_from_this();
    const PrivateData data = PrivateData::form(QStringLiteral("ofs=") + QString::number(offset));
    const Json answer = co_await privateJson(QStringLiteral("/0/private/TradesHistory"), data);
    const Json &trades = JsonRead::member(resultOf(answer, QStringLiteral("Trade history")), "trades");
    if (!trades.is_object())
        throw FormatException(QStringLiteral("TradesHistory: the trades are no object"));
    QList<ClosedTrade> all;
    bool unknownPair = false;
    for (const auto &entry : trades.items()) {
        ClosedTrade trade = closedTradeFromJson(entry.value());
        unknownPair = unknownPair || !pairBases_.contains(trade.pair);
        all.append(std::move(trade));
    }
    if (unknownPair) {
        QCoro::Task<void> load = loadPairBases();
        co_await std::move(load);
        // Pairs Kraken does not list (any more) are remembered without a base, so they are not asked
        // for again on every page.
        for (const ClosedTrade &trade : all) {
            if (!pairBases_.contains(trade.pair))
                pairBases_.insert(trade.pair, QString());
        }
    }
    // A trade is of the asked pair when its pair's name (Kraken's key, or the altname the backend
    // uses) starts with the text, or when its base is the text itself: "XXBTZEUR" and "XBTEUR" find the
    // euro pair's trades, "XETH" every pair based on ether. Telling "ETH" from "ETHW" is the caller's.
    ClosedTradePage page;
    page.received = int(all.size());
    for (ClosedTrade &trade : all) {
        const QString altname = pairAltnames_.value(trade.pair);
        const bool named = trade.pair.startsWith(pairPrefix) || (!altname.isEmpty() && altname.startsWith(pairPrefix));
        if (!pairPrefix.isEmpty() && (named || pairBases_.value(trade.pair) == pairPrefix))
            page.trades.append(std::move(trade));
    }
    co_return page;
}

QCoro::Task<int> KrakenAPI::getPriceDecimals(QString pair)
{
    auto self = shared_from_this();
    if (const auto known = priceDecimals_.constFind(pair); known != priceDecimals_.constEnd())
        co_return *known;
    const Json answer = co_await publicGet(QStringLiteral("/0/public/AssetPairs"), "pair=" + HttpClient::percentEncode(pair));
    const Json &entry = firstResultValue(answer, QStringLiteral("AssetPairs"));
    const Json *decimals = entry.is_object() && entry.contains("pair_decimals") ? &entry.at("pair_decimals") : nullptr;
    if (!decimals || !decimals->is_number_integer() || decimals->get<qint64>() < 0 || decimals->get<qint64>() > 18)
        throw FormatException(QStringLiteral("AssetPairs: no pair_decimals for ") + pair);
    const int value = static_cast<int>(decimals->get<qint64>());
    priceDecimals_.insert(pair, value);
    co_return value;
}

QCoro::Task<void> KrakenAPI::loadPairBases()
{
    auto self = shared_from_this();
    const Json answer = co_await publicGet(QStringLiteral("/0/public/AssetPairs"), QByteArray());
    const Json &result = resultOf(answer, QStringLiteral("AssetPairs"));
    if (!result.is_object())
        throw FormatException(QStringLiteral("AssetPairs: the result is no object"));
    for (const auto &entry : result.items()) {
        const Json &pair = entry.value();
        if (!pair.is_object())
            continue;
        const QString base = JsonRead::stringOr(pair, "base", QString());
        if (base.isEmpty())
            continue;
        pairBases_.insert(QString::fromStdString(entry.key()), base);
        const QString altname = JsonRead::stringOr(pair, "altname", QString());
        if (!altname.isEmpty()) {
            pairBases_.insert(altname, base);
            pairAltnames_.insert(QString::fromStdString(entry.key()), altname);
        }
    }
}

void KrakenAPI::openTxInBrowser(QString txid)
{
    const QUrl url(options_.webAppUrl + QStringLiteral("/app/history/trades#dialog/history/trade/") + txid,
                   QUrl::TolerantMode);
    if (options_.urlOpener)
        options_.urlOpener(url);
    else
        QDesktopServices::openUrl(url);
}

// ---- funding ----

QCoro::Task<QList<DepositMethod>> KrakenAPI::getDepositMethods(QString asset)
{
    auto self = shared_from_this();
    const PrivateData data = PrivateData::form(QStringLiteral("asset=") + formValue(asset));
    const Json answer = co_await privateJson(QStringLiteral("/0/private/DepositMethods"), data);
    co_return DepositMethod::fromJsonList(resultOf(answer, QStringLiteral("Deposit methods")));
}

QCoro::Task<QList<DepositAddress>> KrakenAPI::getDepositAddresses(QString asset, QString method, bool generateNew)
{
    auto self = shared_from_this();
    // This one request sends JSON: the nonce goes in as its first member.
    const PrivateData data = PrivateData::json(
        Json{{"asset", asset.toStdString()}, {"method", method.toStdString()}, {"new", generateNew}});
    const Json answer = co_await privateJson(QStringLiteral("/0/private/DepositAddresses"), data);
    co_return DepositAddress::fromJsonList(resultOf(answer, QStringLiteral("Deposit addresses")));
}

QCoro::Task<QList<WithdrawalAddress>> KrakenAPI::getWithdrawalAddresses()
{
    auto self = shared_from_this();
    const PrivateData data =
        PrivateData::form(QStringLiteral("asset=") + QLatin1String(kWithdrawalAsset) + QStringLiteral("&verified=true"));
    const Json answer = co_await privateJson(QStringLiteral("/0/private/WithdrawAddresses"), data);
    co_return WithdrawalAddress::fromJsonList(resultOf(answer, QStringLiteral("Withdrawal addresses")));
}

QCoro::Task<double> KrakenAPI::getWithdrawalFee(QString withdrawalKey, double amount)
{
    auto self = shared_from_this();
    const PrivateData data = PrivateData::form(QStringLiteral("asset=") + QLatin1String(kWithdrawalAsset)
                                               + QStringLiteral("&key=") + formValue(withdrawalKey)
                                               + QStringLiteral("&amount=") + NumberFormat::shortest(ExchangeReading::finiteAmount(amount)));
    const Json answer = co_await privateJson(QStringLiteral("/0/private/WithdrawInfo"), data);
    co_return lenientNumber(JsonRead::member(resultOf(answer, QStringLiteral("Withdrawal fee")), "fee"));
}

bool KrakenAPI::isWithdrawalSupported() const
{
    return !AppConstants::isTesterAccount(user_.email);
}

QCoro::Task<HttpResponse> KrakenAPI::withdrawFunds(QString amount, QString withdrawalKey)
{
    auto self = shared_from_this();
    const QString volume = wireQuantity(amount, kWireDecimals, WireForm::amountPattern);
    const PrivateData data = PrivateData::form(QStringLiteral("asset=") + QLatin1String(kWithdrawalAsset)
                                               + QStringLiteral("&key=") + formValue(withdrawalKey)
                                               + QStringLiteral("&amount=") + volume);
    HttpResponse response = co_await privateRequest(QStringLiteral("/0/private/Withdraw"), data);
    ExchangeReading::confirmation(QStringLiteral("Withdrawal"),
                                  [&response] { confirmedResult(response.json(), QStringLiteral("Withdrawal")); });
    co_return response;
}
