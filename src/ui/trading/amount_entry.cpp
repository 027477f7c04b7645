#include "ui/trading/amount_entry.h"

#include "api/i_exchange_api.h"
#include "core/calculation_util.h"
#include "core/formatter.h"
#include "core/json.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "model/order.h"
#include "model/ticker_info.h"

#include <cmath>

namespace AmountEntry {

namespace {

std::optional<TradingPair> pairOf(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker)
{
    if (order)
        return order->tradingPair;
    if (ticker)
        return ticker->tradingPair;
    return std::nullopt;
}

int lotDecimals(const TradingPair &pair)
{
    if (!pair.lot_decimals)
        return kMissingLotDecimals;
    // The backend sends a 64-bit number; anything outside what a double can hold is cut at the bound.
    return static_cast<int>(std::clamp<qint64>(*pair.lot_decimals, -formatter::kMaxPrecisionDecimals,
                                               formatter::kMaxPrecisionDecimals));
}

double readNumber(const QString &text)
{
    try {
        return formatter::doubleOrStringValue(Json(text.toStdString()));
    } catch (const std::exception &) {
        return 0.0;
    }
}

} // namespace

Names namesFor(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker,
               const QString &connectorQuoteName)
{
    Names names;
    const std::optional<TradingPair> pair = pairOf(order, ticker);
    if (!pair) {
        if (order)
            names.base = order->assetMetadata.symbol;
        else if (ticker && ticker->assetMetadata)
            names.base = ticker->assetMetadata->symbol;
        names.quote = connectorQuoteName;
        return names;
    }
    names.hasPair = true;
    names.decimals = lotDecimals(*pair);
    names.base = pair->base.value_or(QString());
    names.quote = pair->getHumanReadableQuoteName().value_or(pair->toString());
    return names;
}

int baseDecimals(const Names &names)
{
    return names.hasPair ? names.decimals : kPairlessBaseDecimals;
}

bool isKraken(const IExchangeAPI &connector)
{
    return connector.getExchangeName().compare(QLatin1String("kraken"), Qt::CaseInsensitive) == 0;
}

CryptoAmountObject compute(const QString &text, bool inBase, const Names &names, double price, bool kraken)
{
    const double v = readNumber(text);
    double q = inBase ? v : CalculationUtil::quoteAmountToBase(names.quote, names.base, v, price);
    if (!std::isfinite(q) || q <= 0.0) {
        q = 0.0;
    } else if (kraken) {
        q = readNumber(NumberFormat::plainFormat().format(q));
    } else {
        try {
            q = formatter::floorToPrecision(names.decimals, q);
        } catch (const std::exception &) {
            q = 0.0;
        }
    }
    return exact(q, inBase, price);
}

CryptoAmountObject exact(double quantity, bool inBase, double price)
{
    CryptoAmountObject result;
    result.anzahlBase = quantity;
    result.totalCost = quantity * price;
    result.isBaseInput = inBase;
    return result;
}

int exchangeDecimals(const Names &names, bool kraken)
{
    return kraken ? kKrakenDecimals : names.decimals;
}

int fiatDecimals(const Names &names)
{
    return MoneyFormat::currencyDecimals(names.quote);
}

QString quantityText(double quantity, bool inBase, const Names &names, double price, bool kraken)
{
    if (inBase)
        return MoneyFormat::plain(quantity, std::max(0, exchangeDecimals(names, kraken)));
    return MoneyFormat::plain(quantity * price, fiatDecimals(names));
}

} // namespace AmountEntry
