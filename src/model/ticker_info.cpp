/*
 * Reads assets with their price figures from JSON and supplies placeholder entries. The
 * asynchronous list reader runs the plain one on a worker, and both end in fromJson, which leaves
 * metadata and trading pair to their own classes. Exceptions are not caught here, so a failure in
 * a nested object also fails the asset and its list.
 */
#include "model/ticker_info.h"

#include "model/json_read.h"
#include "model/model_support.h"
#include "model/worker.h"

TickerInfo TickerInfo::fromJson(const Json &json)
{
    ModelText::requireObject(json, "TickerInfo");
    TickerInfo t;
    t.id = JsonRead::int64(json, "id");
    t.altname = JsonRead::stringOrNull(json, "altname");
    // value_or turns an absent figure into 0.0, so a price of 0.0 can also mean that none was
    // sent.
    t.price = JsonRead::strictDoubleOrNull(json, "price").value_or(0.0);
    t.open = JsonRead::strictDoubleOrNull(json, "open").value_or(0.0);
    t.change = JsonRead::strictDoubleOrNull(json, "change").value_or(0.0);
    t.volume = JsonRead::strictDoubleOrNull(json, "volume").value_or(0.0);
    t.volumeCounter = JsonRead::strictDoubleOrNull(json, "volumeCounter").value_or(0.0);
    t.trades = JsonRead::int64OrNull(json, "trades").value_or(0);
    t.assetMetadata = AssetMetadata::fromJson(ModelRead::object(json, "cmcAssetMetadata"));
    const Json &pair = JsonRead::member(json, "tradingPair");
    // Null is swapped for an empty object before TradingPair::fromJson sees it; the pair's own
    // reader then decides how absent members are treated.
    t.tradingPair = TradingPair::fromJson(pair.is_null() ? Json::object() : pair);
    return t;
}

QList<TickerInfo> TickerInfo::fromJsonList(const Json &json)
{
    return ModelRead::listOf<TickerInfo>(json, [](const Json &e) { return fromJson(e); });
}

QCoro::Task<QList<TickerInfo>> TickerInfo::fromJsonListAsync(Json json)
{
    return Worker::run([json = std::move(json)] { return fromJsonList(json); });
}

TickerInfo TickerInfo::empty() { return TickerInfo(); }

// empty() runs once and the list holds 15 copies of its result.
QList<TickerInfo> TickerInfo::emptyList() { return QList<TickerInfo>(15, empty()); }

QString TickerInfo::toString() const
{
    using namespace ModelText;
    return QStringLiteral("TickerInfo{id: ") + integer(id) + QStringLiteral(", altname: ") + text(altname)
           + QStringLiteral(", price: ") + real(price) + QStringLiteral(", open: ") + real(open)
           + QStringLiteral(", change: ") + real(change) + QStringLiteral(", volume: ") + real(volume)
           + QStringLiteral(", volumeCounter: ") + real(volumeCounter) + QStringLiteral(", trades: ") + integer(trades)
           + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const TickerInfo &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
