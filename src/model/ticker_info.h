#pragma once
// A tradable asset at the current exchange with its price statistics, trading pair and coin metadata.
#include "core/json.h"
#include "model/asset_metadata.h"
#include "model/trading_pair.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QList>

#include <optional>

class TickerInfo
{
public:
    qint64 id = -1;
    std::optional<QString> altname;
    double price = 0.0; // last price
    double open = 0.0; // opening price
    double change = 0.0;
    double volume = 0.0;
    double volumeCounter = 0.0;
    qint64 trades = 0;
    std::optional<AssetMetadata> assetMetadata; // required in JSON; absent only in the placeholder
    TradingPair tradingPair = TradingPair::empty();

    // "id" integer; "altname" optional text; the five reals strict with default 0.0 ("price": 42 fails,
    // 42.0 reads); "trades" integer default 0; "cmcAssetMetadata" required object; "tradingPair" object,
    // a missing one or null read as {}. Throws FormatException.
    static TickerInfo fromJson(const Json &json);
    // An array of ticker objects in array order; one bad entry fails the list.
    static QList<TickerInfo> fromJsonList(const Json &json);
    // fromJsonList on a worker thread, for the long ticker page and the search.
    static QCoro::Task<QList<TickerInfo>> fromJsonListAsync(Json json);

    // The placeholder: id -1, no altname, zeros, no metadata, the placeholder pair.
    static TickerInfo empty();
    // 15 placeholders.
    static QList<TickerInfo> emptyList();

    // The metadata and the pair are not printed.
    QString toString() const;
};

QDebug operator<<(QDebug debug, const TickerInfo &value);
