#include "ui/trading/amount_entry.h"

#include "api/i_exchange_api.h"
#include "core/calculation_util.h"
#include "core/decimal_text.h"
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

// The quantity one unit of its last kept place smaller, worked out in decimal digits.
double oneStepLess(double quantity, int places)
{
    const std::optional<DecimalText::Digits> digits = DecimalText::ofDouble(quantity);
    const std::optional<qint64> units = digits ? DecimalText::toUnits(*digits, places) : std::nullopt;
    if (!units || *units <= 0)
        return 0.0;
    return DecimalText::toDouble(DecimalText::fromUnits(*units - 1, places));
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
    if (!std::isfinite(q) || q <= 0.0)
        return exact(0.0, inBase, price);
    const int places = exchangeDecimals(names, kraken);
    try {
        // Cut, never rounded: a quantity rounded up costs a hair more than the fiat typed, and an amount
        // of exactly the balance or the cap would then be refused.
        q = formatter::floorToPrecision(places, q);
    } catch (const std::exception &) {
        // Too large to scale: such a number has no fraction left to cut. Kraken takes it as it is, for
        // the checks to refuse its total.
        if (!kraken)
            return exact(0.0, inBase, price);
    }
    // The cut quantity times the price, in doubles, can still land a hair above the amount typed; one
    // step of the last place less keeps the total within it.
    for (int step = 0; step < 3 && !inBase && q > 0.0 && q * price > v; ++step)
        q = oneStepLess(q, places);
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
        return DecimalText::plainFloor(quantity, std::max(0, exchangeDecimals(names, kraken)));
    return MoneyFormat::plain(quantity * price, fiatDecimals(names));
}

} // namespace AmountEntry
