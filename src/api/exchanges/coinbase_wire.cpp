/*
 * Builds the paths, granularity and order body sent to Coinbase and turns its answers into
 * balances, prices, candles or an order id. All of it works on the arguments alone, so calls need
 * no order and share only constants. Balance, ticker and candle answers of the wrong outer shape
 * throw FormatException; inside them tolerance differs, as one unreadable balance fails the whole
 * call while an unreadable candle price becomes 0. An order goes out through orderBody, which gets
 * a buy's amount text from quoteSize, and its answer comes back through orderId, which returns the
 * id or throws the refusal.
 */
#include "api/exchanges/coinbase_wire.h"

#include "api/exchanges/exchange_reading.h"
#include "core/decimal_text.h"
#include "core/exceptions.h"
#include "core/formatter.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "model/json_read.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <optional>
#include <limits>
#include <utility>

namespace {

// A number or a numeric text; anything else (a text that is no number, null, a list) reads as 0.
double numberOrZero(const Json &value)
{
    if (value.is_number() || value.is_string())
        return formatter::doubleOrStringValue(value);
    return 0.0;
}

const Json &element(const Json &row, std::size_t index)
{
    // Static because a reference to it is returned and must outlive the call. Indexing a const
    // Json list past its end is undefined, hence the size check.
    static const Json null;
    return index < row.size() ? row[index] : null;
}

// Coinbase quotes in plain decimals: two places, no thousands separator. Cut, never rounded up: a buy
// of exactly the balance must not ask for a cent more.
QString twoPlaces(double amount)
{
    const std::optional<DecimalText::Digits> digits = DecimalText::ofDouble(amount);
    if (!digits)
        return NumberFormat::shortest(amount);
    const DecimalText::Digits cut = DecimalText::floored(*digits, 2);
    // An empty integer part becomes "0" and a short fraction is padded on the right, so 1234.5
    // gives "1234.50".
    return (cut.negative ? QStringLiteral("-") : QString()) + (cut.integer.isEmpty() ? QStringLiteral("0") : cut.integer)
           + u'.' + cut.fraction.leftJustified(2, u'0');
}

} // namespace

QString CoinbaseWire::tickerPath(const QString &productId)
{
    return QStringLiteral("/products/") + productId + QStringLiteral("/ticker");
}

QString CoinbaseWire::candlesPath(const QString &productId)
{
    return QStringLiteral("/products/") + productId + QStringLiteral("/candles");
}

QString CoinbaseWire::granularityFor(int minutes)
{
    static const std::array<std::pair<int, const char *>, 6> granularities{{
        {1440, "86400"},
        {360, "21600"},
        {60, "3600"},
        {15, "900"},
        {5, "300"},
        {1, "60"},
    }};
    // The first match wins, so the table must stay sorted from widest to narrowest. A width of 30
    // fails 1440, 360 and 60 and stops at 15, giving "900".
    for (const auto &[from, seconds] : granularities) {
        if (minutes >= from)
            return QString::fromLatin1(seconds);
    }
    return QStringLiteral("60");
}

double CoinbaseWire::parseDouble(const QString &text)
{
    return ExchangeReading::parseDouble(text);
}

CoinbaseWire::Amounts CoinbaseWire::balances(const Json &answer)
{
    const Json &accounts = JsonRead::member(answer, "accounts");
    if (!accounts.is_array())
        throw FormatException(QStringLiteral("Coinbase balances: \"accounts\" is no list"));
    Amounts result;
    for (const Json &account : accounts) {
        const QString currency = JsonRead::string(account, "currency");
        const Json &value = JsonRead::member(JsonRead::member(account, "available_balance"), "value");
        double amount = 0.0;
        // Texts go through the strict reader, so "1,000" or "nan" throws; null or a missing value
        // ends in the throw below instead of passing as a zero balance.
        if (value.is_string())
            amount = parseDouble(QString::fromStdString(value.get<std::string>()));
        else if (value.is_number())
            amount = value.get<double>();
        else
            throw FormatException(QStringLiteral("Invalid double"), JsonText::dumpString(value));
        // A linear search in a list keeps the order of the answer, which a hash would lose. BTC 1,
        // EUR 5, BTC 2 becomes BTC 2, EUR 5.
        auto it = std::find_if(result.begin(), result.end(),
                               [&currency](const QPair<QString, double> &e) { return e.first == currency; });
        if (it != result.end())
            it->second = amount;
        else
            result.append({currency, amount});
    }
    return result;
}

TickerPrice CoinbaseWire::ticker(const Json &answer)
{
    if (!answer.is_object())
        throw FormatException(QStringLiteral("Coinbase ticker: the answer is no object"));
    TickerPrice price;
    // No numberOrZero stands in front here, so a missing bid or ask is left to the formatter.
    price.bid = formatter::doubleOrStringValue(JsonRead::member(answer, "bid"));
    price.ask = formatter::doubleOrStringValue(JsonRead::member(answer, "ask"));
    return price;
}

QList<OHLCData> CoinbaseWire::candles(const Json &answer)
{
    if (!answer.is_array())
        throw FormatException(QStringLiteral("Coinbase candles: the answer is no list"));
    QList<OHLCData> result;
    result.reserve(qsizetype(answer.size()));
    for (const Json &row : answer) {
        if (!row.is_array())
            throw FormatException(QStringLiteral("Coinbase candles: a row is no list"));
        const Json &start = element(row, 0);
        qint64 seconds = 0;
        // The JSON library keeps signed and unsigned integers apart, and is_number_integer is true
        // for both. An unsigned value above the qint64 maximum therefore has to miss both branches
        // and reach the throw, or it would wrap to a negative time. A fraction such as 1.5 throws
        // too; null keeps 0.
        if (start.is_number_unsigned() && start.get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
            seconds = qint64(start.get<quint64>());
        else if (start.is_number_integer() && !start.is_number_unsigned())
            seconds = start.get<qint64>();
        else if (!start.is_null())
            throw FormatException(QStringLiteral("Coinbase candles: a start time is no integer: ")
                                  + JsonText::dumpString(start));
        OHLCData candle;
        candle.x = QDateTime::fromSecsSinceEpoch(seconds);
        // Low and high come before open here, unlike the rows
        // ExchangeReading::millisOpenHighLowCloseRows reads, and times are seconds, not
        // milliseconds.
        candle.low = numberOrZero(element(row, 1));
        candle.high = numberOrZero(element(row, 2));
        candle.open = numberOrZero(element(row, 3));
        candle.close = numberOrZero(element(row, 4));
        result.append(candle);
    }
    // Stable, so rows with the same start time stay in the order of the answer.
    std::stable_sort(result.begin(), result.end(), [](const OHLCData &a, const OHLCData &b) { return a.x < b.x; });
    return result;
}

QString CoinbaseWire::orderId(const Json &answer)
{
    // Coinbase refuses an order with a success status: {"success": false, "failure_reason": ...,
    // "error_response": {"error": ..., "message": ..., "preview_failure_reason": ...}}.
    const Json &success = JsonRead::member(answer, "success");
    // Only a real boolean false counts as a refusal; an absent or non-boolean "success" goes on to
    // the order id.
    if (success.is_boolean() && !success.get<bool>()) {
        const Json &error = JsonRead::member(answer, "error_response");
        QString message;
        for (const char *key : {"message", "error_details", "preview_failure_reason"}) {
            message = ExchangeReading::codeText(JsonRead::member(error, key)).trimmed();
            if (!message.isEmpty())
                break;
        }
        // The code falls back to "failure_reason", and a missing message falls back to the code.
        // The exception type matters: ExchangeReading::confirmation lets a refusal through but
        // turns other failures into an unconfirmed answer.
        QString code = ExchangeReading::codeText(JsonRead::member(error, "error"));
        if (code.isEmpty())
            code = ExchangeReading::codeText(JsonRead::member(answer, "failure_reason"));
        if (message.isEmpty())
            message = code;
        throw ExchangeReading::refusal(QStringLiteral("Coinbase"), code, message);
    }
    return JsonRead::string(JsonRead::member(answer, "success_response"), "order_id");
}

QString CoinbaseWire::quoteSize(double amount, const QString &productId, const QString &baseAltname)
{
    // With "EUR" as baseAltname, "BTC-EUR" gets two places and "BTC-USDC" the shortest text.
    if (productId.endsWith(baseAltname))
        return twoPlaces(amount);
    return MoneyFormat::shortestPlain(amount);
}

Json CoinbaseWire::orderBody(const QString &clientOrderId, const QString &productId, const QString &side,
                             double amount, const QString &baseAltname)
{
    Json body = Json::object();
    body["client_order_id"] = JsonText::toStd(clientOrderId);
    body["product_id"] = JsonText::toStd(productId);
    body["side"] = JsonText::toStd(side);
    const QString lower = side.toLower();
    if (lower == QLatin1String("buy")) {
        // Each level needs its double braces: the JSON library makes an object only from a list of
        // key and value pairs. The amount of a buy is money to spend, that of a sell below a
        // quantity of the asset.
        body["order_configuration"] = {
            {"market_market_ioc", {{"quote_size", JsonText::toStd(quoteSize(amount, productId, baseAltname))}}}};
    } else if (lower == QLatin1String("sell")) {
        body["order_configuration"] = {
            {"market_market_ioc", {{"base_size", JsonText::toStd(MoneyFormat::shortestPlain(amount))}}}};
    }
    return body;
}

OrderFees CoinbaseWire::fees(const QString &pair)
{
    static const std::array<double, 9> volumes{0, 50000, 100000, 250000, 500000, 1000000, 2500000, 5000000, 10000000};
    QList<OrderFees::Tier> tiers;
    // Every tier carries the same rate, so the volume reached does not change it.
    for (double volume : volumes)
        tiers.append({volume, 0.8});
    return OrderFees(pair, tiers);
}
