#pragma once
// A tracked position: an asset bought on a date at a unit price, with its current value and profit and
// loss. The backend's field names are German and serve as JSON keys and field names alike.
#include "core/json.h"
#include "model/asset_metadata.h"
#include "model/ticker_info.h"
#include "model/trading_pair.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QList>

#include <optional>

class Order
{
public:
    qint64 id = -1;
    QDateTime kaufdatum; // purchase date, local time
    std::optional<QString> tradingPairName; // the pair's name at the exchange; absent only in the placeholder
    QString asset;
    double anzahl = 0.0; // amount of the asset held
    double stueckpreisZumKauf = 0.0; // unit price at purchase
    double gesamtwertZumKaufdatum = 0.0; // total value at the purchase date
    double botAutoSellThreshold = 0.0;
    double stueckpreisAktuell = 0.0; // current unit price
    double gesamtwertAktuell = 0.0; // current total value
    QString txid; // the exchange's transaction id of the purchase
    QString tag; // the user's marker: "eye", "flag" or "star"
    double fee = 0.0;
    TradingPair tradingPair = TradingPair::empty();
    TickerInfo tickerInfo = TickerInfo::empty();
    AssetMetadata assetMetadata = AssetMetadata::empty();
    double pnl = 1.0; // profit ratio, 1.0 is break-even
    double pnlEuro = 0.0; // profit or loss in the base currency
    QString notes;

    // Throws FormatException on the first field that breaks its reading rule. Amounts are lenient
    // numbers; "fee" a strict real (default 0.0); "kaufdatum" a required ISO date-time; "tradingPair",
    // "tickerInfo" and "cmcAssetMetadata" required objects; "lastSync" (date or null) and
    // "takeProfitTxId" (text or null) are checked and dropped.
    static Order fromJson(const Json &json);

    // The positions of an array in order. An entry that fails to read is skipped with the debug line
    // "Error with order: " and the entry's JSON text, so one bad position cannot hide all the others.
    static QList<Order> fromJsonList(const Json &json);
    static QCoro::Task<QList<Order>> fromJsonListAsync(Json json);

    // The placeholder: id -1, bought now, no tradingPairName, zeros, pnl 1.0, empty texts and placeholders.
    static Order empty();
    // 15 placeholders.
    static QList<Order> emptyList();

    // botAutoSellThreshold is not printed.
    QString toString() const;

    // Orders are the same position when their ids are equal; nothing else is compared.
    bool operator==(const Order &other) const { return id == other.id; }
};

QDebug operator<<(QDebug debug, const Order &value);
