#pragma once
// What travels between the Coinbase connector and Coinbase, apart from the web token (CoinbaseJwt):
// the paths of both hosts, the candle granularity of a width in minutes, the order body and the
// readers of Coinbase's answers.
#include "core/json.h"
#include "model/ohlc_data.h"
#include "model/order_fees.h"
#include "model/ticker_price.h"

#include <QList>
#include <QPair>
#include <QString>

class CoinbaseWire
{
public:
    // Asset name to amount, in the order of the answer.
    using Amounts = QList<QPair<QString, double>>;

    // Brokerage host (relayed; the token binds method and path, never a query).
    static constexpr const char *kAccountsPath = "/api/v3/brokerage/accounts";
    static constexpr const char *kAccountsData = "limit=150";
    static constexpr const char *kOrdersPath = "/api/v3/brokerage/orders";
    static constexpr const char *kOrderInfoPathPrefix = "/api/v3/brokerage/orders/historical/";
    static constexpr const char *kFillsPath = "/api/v3/brokerage/orders/historical/fills";

    // Market-data host.
    static QString tickerPath(const QString &productId);  // "/products/<id>/ticker"
    static QString candlesPath(const QString &productId); // "/products/<id>/candles"

    // Granularity in seconds of the first width the candle width reaches: "86400" from 1440 minutes,
    // "21600", "3600", "900", "300", "60" from 1 minute. Nothing asks for less than a minute; such a
    // width gets the finest granularity, "60".
    static QString granularityFor(int minutes);

    // Amounts and balance texts, read as every connector reads them (ExchangeReading::parseDouble): one
    // plain finite decimal. Anything else fails with FormatException, message "Invalid double", source
    // the text.
    static double parseDouble(const QString &text);

    // "accounts": "currency" -> "available_balance"."value". A currency listed twice keeps its first
    // place and takes the later value. Throws FormatException when "accounts" is no list, and
    // "Invalid double" when a value is no number (one bad value fails the whole map).
    static Amounts balances(const Json &answer);

    // "bid" and "ask" of the market-data ticker, numbers or numeric texts; no quantities.
    static TickerPrice ticker(const Json &answer);

    // Rows [time s, low, high, open, close, ...] sorted oldest first (the host answers newest first).
    // Element 0 absent counts as 0 and anything but an integer fails; prices that are neither number
    // nor numeric text count as 0.
    static QList<OHLCData> candles(const Json &answer);

    // The placed order's id: "success_response"."order_id", which must be a text. An answer with
    // "success" false is Coinbase's refusal (ExchangeRefusalException with "error_response"'s message).
    static QString orderId(const Json &answer);

    // The quote amount of a market buy. When the product is quoted in the base currency (its id ends
    // with baseAltname) it is a plain decimal with exactly two decimals, cut and never rounded up, and no
    // grouping ("1234.50");
    // otherwise its shortest decimal text ("50.0").
    static QString quoteSize(double amount, const QString &productId, const QString &baseAltname);

    // The order body, members in this order: "client_order_id", "product_id", "side" (as passed),
    // "order_configuration": {"market_market_ioc": {"quote_size"}} for a buy, {"base_size": shortest
    // text} for a sell (sides compared in lower case), none for any other side.
    static Json orderBody(const QString &clientOrderId, const QString &productId, const QString &side,
                          double amount, const QString &baseAltname);

    // The fixed schedule: nine tiers from 0 to 10,000,000 of 0.8 percent each, named after the pair.
    static OrderFees fees(const QString &pair);
};
