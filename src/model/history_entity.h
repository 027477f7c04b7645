#pragma once
// A closed trade: a position sold, with both dates, both prices, the realized profit and loss and fees.
#include "core/json.h"
#include "model/asset_metadata.h"
#include "model/trading_pair.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QList>

class HistoryEntity
{
public:
    qint64 id = -1;
    QDateTime kaufdatum; // purchase date, local time
    QString asset;
    double anzahlVerkauft = 0.0; // amount sold
    double stueckpreisZumKauf = 0.0;
    double stueckpreisZumVerkauf = 0.0;
    double pnleuro = 0.0; // realized profit or loss in the base currency
    double gesamtwertZumKauf = 0.0;
    double gesamtwertZumVerkauf = 0.0;
    double pnl = 0.0; // profit ratio, 1.0 is break-even
    QDateTime verkaufsdatum; // sale date, local time
    QString tag;
    qint64 krakenOrderId = 0; // JSON key "krakenOrderID"
    QString krakenBuyOrderTxid;
    QString krakenSellOrderTxid;
    double buyOrderFee = 0.0;
    double sellOrderFee = 0.0;
    QString notes;
    QString email; // the address that the backend stores with the trade
    TradingPair tradingPair = TradingPair::empty(); // never read from JSON: always the placeholder
    AssetMetadata assetMetadata = AssetMetadata::empty();

    // The seven amounts are required strict reals (an integer token fails); both dates required ISO
    // date-times; "cmcAssetMetadata" a required object. Throws FormatException.
    static HistoryEntity fromJson(const Json &json);
    // One bad entry fails the whole list.
    static QList<HistoryEntity> fromJsonList(const Json &json);
    static QCoro::Task<QList<HistoryEntity>> fromJsonListAsync(Json json);

    // The placeholder: id -1, both dates now, amounts 0.0 (pnl too), empty texts, placeholders.
    static HistoryEntity empty();
    // 10 placeholders.
    static QList<HistoryEntity> emptyList();

    QString toString() const;
};

QDebug operator<<(QDebug debug, const HistoryEntity &value);
