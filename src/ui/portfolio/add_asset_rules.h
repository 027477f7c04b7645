#pragma once
// The decisions of the screens that add a held asset as a tracked position, without widgets: which
// holdings get a row and how it reads, when the add button may send, what the purchase date is after
// a picked day or a picked trade, and the candle that prices a picked day.
#include "api/i_exchange_api.h"
#include "model/account_asset_info.h"
#include "model/closed_trade.h"
#include "model/ohlc_data.h"
#include "model/ticker_info.h"

#include <QDateTime>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace AddAssetRules {

// A surplus up to this much is rounding, not an untracked holding.
inline constexpr double kTolerance = 0.00001;
inline constexpr int kPlaceholderEntries = 15;
// The date picker offers the last five years.
inline constexpr int kPickableDays = 1825;
inline constexpr int kDailyCandleMinutes = 1440;

enum class RowStatus { unbacked, untracked, inSync };

struct Row
{
    QString asset;
    double held = 0.0;
    double tracked = 0.0;
    double difference = 0.0;
    RowStatus status = RowStatus::inSync;
    QString text;
    QRgb colour = 0;
    // Only a holding with nothing missing can be added.
    bool opens() const { return status != RowStatus::unbacked; }
};

RowStatus status(double difference);
// "(Unbacked)", "(Diff: <amount>)" or "(In Sync)".
QString getStatus(double difference);
QRgb colourOf(RowStatus status);

// The placeholders shown (covered) while the data is out: "0" to "14".
AmountMap getEmptyBalanceMap();
AssetBalanceMap getEmptyDonutSeries();

// The tracked amount of an asset: its "anzahl" in the series, 0 when absent.
double trackedAmount(const AssetBalanceMap &tracked, const QString &asset);

// One row per balance, in the balance map's order, without the base currency. Once the tracked amounts
// have arrived (trackedLoaded), holdings of exactly 0 and those in sync within the tolerance are left out.
// hideAmounts: the user closed the eye; the texts carry the hidden mark instead of the amounts.
QList<Row> rows(const AmountMap &balances, const AssetBalanceMap &tracked, const QString &baseCurrency, bool trackedLoaded,
                bool hideAmounts = false);

// The search hit that trades exactly this asset against the session's base currency: the first whose
// pair's base is the asset, whose quote is one of quoteNames (the exchange's code, "ZEUR", or the
// readable one, "EUR", also read from the pair's display name) and that has a pair name. A hit that
// merely matches the search ("ETH" finds "ETHW") would price the position as another coin; one quoted
// in another currency would make a dollar price the unit price of a euro position. None when no hit fits.
std::optional<TickerInfo> pairFor(const QList<TickerInfo> &hits, const QString &asset, const QStringList &quoteNames);

// Whether an exchange trade was made in this pair: its pair is the pair's name, its exchange name
// (base and quote joined: "XXBTZEUR") or its display name without the slash ("XBTEUR"). Only such a
// trade's price is a unit price of the position.
bool tradeOfPair(const ClosedTrade &trade, const TradingPair &pair);

// The price field as a number; none when it is empty or does not read as a positive finite number.
std::optional<double> unitPrice(const QString &priceText);
// Whether a press of the add button sends the creation request.
bool canAdd(const QString &priceText, bool busy, bool pairFound);

// The first daily candle, in list order, that starts strictly within one day of the picked moment.
std::optional<OHLCData> candleFor(const QList<OHLCData> &candles, const QDateTime &purchaseDate);

// The start of a picked day, in local time (sent without a zone).
QDateTime startOfPickedDay(const QDate &date);
// A picked trade's time: UTC, so it is sent with "Z".
QDateTime purchaseDateOf(const ClosedTrade &trade, const QDateTime &fallback);

// "Add 0.5 XXBT" / "Hinzufügen 0.5 XXBT"; with hidden amounts the mark stands for the amount.
QString title(double amount, const QString &asset, bool hideAmount = false);


} // namespace AddAssetRules
