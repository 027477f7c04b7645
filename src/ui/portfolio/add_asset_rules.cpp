/*
 * Holds the decisions behind the two add-asset pages as functions without state. rows() turns
 * balances and tracked amounts into display rows by way of trackedAmount(), status(), getStatus()
 * and colourOf(); the placeholder maps feed the same path while data is loading. The remaining
 * functions serve the form: they choose the trading pair, check trades and prices, and work out
 * the purchase date and its candle.
 */
#include "ui/portfolio/add_asset_rules.h"

#include "core/number_format.h"
#include "core/pnl_format.h"
#include "ui/kit/portfolio_texts.h"

#include <cmath>

using PortfolioTexts::pick;

namespace AddAssetRules {

// Sorts held minus tracked into the three states. For 1.00001 held and 1.0 tracked, the raw
// difference of about 1.0000000000066e-5 rounds to 1e-5, which equals the tolerance, so the row is
// in sync.
RowStatus status(double difference)
{
    if (difference < 0)
        return RowStatus::unbacked;
    // Held minus tracked carries the binary error of both amounts (1.00001 - 1.0 is a hair above 1e-5);
    // exchanges give amounts to at most 10 decimals, so the difference is compared at that precision.
    // NaN compares false everywhere: it counts as untracked, so the row is never silently hidden.
    const double atExchangePrecision = std::round(difference * 1e10) / 1e10;
    // Written as a negated "<=" on purpose: with a plain ">" a NaN would fall through to in sync.
    if (!(atExchangePrecision <= kTolerance))
        return RowStatus::untracked;
    return RowStatus::inSync;
}

QString getStatus(double difference)
{
    switch (status(difference)) {
    case RowStatus::unbacked:
        return QStringLiteral("(Unbacked)");
    case RowStatus::untracked:
        return QStringLiteral("(Diff: ") + PnlFormat::formatCurrency(difference) + QLatin1Char(')');
    case RowStatus::inSync:
        break;
    }
    return QStringLiteral("(In Sync)");
}

// The values are 0xAARRGGBB, fully opaque: red, grey and, after the switch, green.
QRgb colourOf(RowStatus status)
{
    switch (status) {
    case RowStatus::unbacked:
        return 0xFFFF3B30;
    case RowStatus::untracked:
        return 0xFF999999;
    case RowStatus::inSync:
        break;
    }
    return 0xFF34C759;
}

// Names and amounts match getEmptyDonutSeries(), so each placeholder has a difference of 0. The
// rows survive only because rows() drops nothing while trackedLoaded is false.
AmountMap getEmptyBalanceMap()
{
    AmountMap map;
    for (int i = 0; i < kPlaceholderEntries; ++i)
        map.append({QString::number(i), 10.0});
    return map;
}

AssetBalanceMap getEmptyDonutSeries()
{
    AssetBalanceMap map;
    for (int i = 0; i < kPlaceholderEntries; ++i) {
        AssetBalance balance;
        balance.anzahl = 10.0;
        balance.eurValue = 10;
        balance.logo = QString();
        balance.colorHex = QString();
        balance.averageBuyPrice = 0.0;
        balance.stueckpreisAktuell = 0.0;
        map.append({QString::number(i), balance});
    }
    return map;
}

// The names are compared exactly and the first match decides. An entry without an amount counts as
// 0, so the whole holding then reads as untracked.
double trackedAmount(const AssetBalanceMap &tracked, const QString &asset)
{
    for (const auto &[name, balance] : tracked) {
        if (name == asset)
            return balance.anzahl.value_or(0.0);
    }
    return 0.0;
}

// For example, 1.5 held against 1.0 tracked gives a difference of 0.5 and an untracked row, while
// 0.5 against 0.5 gives a row only until the tracked amounts have arrived.
QList<Row> rows(const AmountMap &balances, const AssetBalanceMap &tracked, const QString &baseCurrency, bool trackedLoaded,
                bool hideAmounts)
{
    QList<Row> result;
    for (const auto &[asset, held] : balances) {
        if (asset == baseCurrency)
            continue;
        Row row;
        row.asset = asset;
        row.held = held;
        row.tracked = trackedAmount(tracked, asset);
        row.difference = held - row.tracked;
        row.status = status(row.difference);
        // A zero balance is dropped whatever its status: 0 held with 2 tracked would be unbacked,
        // but gets no row.
        if (trackedLoaded && (held == 0.0 || row.status == RowStatus::inSync))
            continue;
        // Only the untracked status text contains an amount, so it alone needs the hidden form.
        // This local name hides the function status() from here on, which is why the call above
        // comes first.
        const QString status = hideAmounts && row.status == RowStatus::untracked
                                   ? QStringLiteral("(Diff: ") + PortfolioTexts::kHidden + QLatin1Char(')')
                                   : getStatus(row.difference);
        row.text = (hideAmounts ? PortfolioTexts::kHidden : PnlFormat::formatCurrency(held)) + QLatin1Char(' ') + asset
                   + QLatin1Char(' ') + status;
        row.colour = colourOf(row.status);
        result.append(row);
    }
    return result;
}

// All comparisons are exact and case-sensitive. For "ETH" with "ZEUR" and "EUR", the hits ETHW/EUR
// and ETH/USD are passed over and ETH/EUR is taken.
std::optional<TickerInfo> pairFor(const QList<TickerInfo> &hits, const QString &asset, const QStringList &quoteNames)
{
    // Either name of the quote is enough. An empty name is refused before the lookup, so it cannot
    // match an empty entry in quoteNames.
    const auto quotedInBase = [&quoteNames](const TradingPair &pair) {
        const auto named = [&quoteNames](const std::optional<QString> &name) {
            return name && !name->isEmpty() && quoteNames.contains(*name);
        };
        return named(pair.quote) || named(pair.getHumanReadableQuoteName());
    };
    for (const TickerInfo &hit : hits) {
        const TradingPair &pair = hit.tradingPair;
        if (pair.base && *pair.base == asset && pair.altname && !pair.altname->isEmpty() && quotedInBase(pair))
            return hit;
    }
    return std::nullopt;
}

bool tradeOfPair(const ClosedTrade &trade, const TradingPair &pair)
{
    if (trade.pair.isEmpty())
        return false;
    QStringList names;
    if (pair.altname)
        names << *pair.altname;
    if (pair.base && pair.quote)
        names << *pair.base + *pair.quote;
    // A dash is taken out as well as a slash, so "XBT/EUR" and "XBT-EUR" both give "XBTEUR".
    if (pair.wsname)
        names << QString(*pair.wsname).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    names.removeAll(QString());
    return names.contains(trade.pair);
}

std::optional<double> unitPrice(const QString &priceText)
{
    bool ok = false;
    const double value = priceText.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

bool canAdd(const QString &priceText, bool busy, bool pairFound)
{
    return !busy && pairFound && unitPrice(priceText).has_value();
}

// Both ends are open: for a pick at midnight, candles starting at the midnights before and after
// lie exactly one day off and are excluded, leaving the one of the day itself.
std::optional<OHLCData> candleFor(const QList<OHLCData> &candles, const QDateTime &purchaseDate)
{
    const QDateTime from = purchaseDate.addDays(-1);
    const QDateTime to = purchaseDate.addDays(1);
    for (const OHLCData &candle : candles) {
        if (candle.x > from && candle.x < to)
            return candle;
    }
    return std::nullopt;
}

// Where a clock change skips midnight, startOfDay() gives the first moment that exists on that
// day.
QDateTime startOfPickedDay(const QDate &date)
{
    return date.startOfDay(Qt::LocalTime);
}

// A trade without a time leaves the date already chosen as it is.
QDateTime purchaseDateOf(const ClosedTrade &trade, const QDateTime &fallback)
{
    if (!trade.dateTime)
        return fallback;
    return trade.dateTime->toUTC();
}

QString title(double amount, const QString &asset, bool hideAmount)
{
    return pick(QStringLiteral("Add"), QStringLiteral("Hinzufügen")) + QLatin1Char(' ')
           + (hideAmount ? PortfolioTexts::kHidden : NumberFormat::shortest(amount)) + QLatin1Char(' ') + asset;
}

} // namespace AddAssetRules
