/*
 * Reads tracked positions from the backend's JSON and builds placeholder positions.
 * fromJsonListAsync hands the array to a worker that runs fromJsonList, which in turn calls
 * fromJson per entry; nested pair, ticker and metadata objects are read by their own classes.
 * fromJson throws on a bad field and fromJsonList catches that, so a caller of the list sees fewer
 * positions instead of an error.
 */
#include "model/order.h"

#include "core/debug_log.h"
#include "model/json_read.h"
#include "model/model_support.h"
#include "model/worker.h"

Order Order::fromJson(const Json &json)
{
    ModelText::requireObject(json, "Order");
    Order o;
    o.id = JsonRead::int64(json, "id");
    o.kaufdatum = ModelRead::strictDate(json, "kaufdatum");
    o.tradingPairName = JsonRead::string(json, "tradingPairName");
    o.asset = JsonRead::string(json, "asset");
    o.anzahl = JsonRead::lenientDouble(json, "anzahl");
    o.stueckpreisZumKauf = JsonRead::lenientDouble(json, "stueckpreisZumKauf");
    o.gesamtwertZumKaufdatum = JsonRead::lenientDouble(json, "gesamtwertZumKaufdatum");
    o.botAutoSellThreshold = JsonRead::lenientDouble(json, "botAutoSellThreshold");
    o.stueckpreisAktuell = JsonRead::lenientDouble(json, "stueckpreisAktuell");
    o.gesamtwertAktuell = JsonRead::lenientDouble(json, "gesamtwertAktuell");
    // A missing txid, tag or notes becomes an empty text and a missing fee 0.0, so later code
    // cannot tell an absent fee from a fee of zero.
    o.txid = JsonRead::stringOr(json, "txid", QString());
    o.tag = JsonRead::stringOr(json, "tag", QString());
    o.fee = JsonRead::strictDoubleOrNull(json, "fee").value_or(0.0);
    // The nested readers can throw as well, and such an exception discards the whole position, not
    // just its pair or ticker.
    o.tradingPair = TradingPair::fromJson(ModelRead::object(json, "tradingPair"));
    o.tickerInfo = TickerInfo::fromJson(ModelRead::object(json, "tickerInfo"));
    o.assetMetadata = AssetMetadata::fromJson(ModelRead::object(json, "cmcAssetMetadata"));
    o.pnl = JsonRead::lenientDouble(json, "pnl");
    o.pnlEuro = JsonRead::lenientDouble(json, "pnlEuro");
    o.notes = JsonRead::stringOr(json, "notes", QString());
    // Read only to hold them to their kinds: a position carrying a malformed one is not trusted.
    (void)ModelText::lenientDate(json, "lastSync");
    (void)JsonRead::stringOrNull(json, "takeProfitTxId");
    return o;
}

QList<Order> Order::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "the list of positions");
    QList<Order> out;
    out.reserve(qsizetype(json.size()));
    for (const auto &entry : json) {
        try {
            out.append(fromJson(entry));
        } catch (const std::exception &) {
            debugLog(QStringLiteral("Error with order: ") + JsonText::dumpString(entry));
        }
    }
    return out;
}

// Takes the JSON by value and moves it into the lambda, so the worker owns its input and does not
// depend on the caller's object staying alive.
QCoro::Task<QList<Order>> Order::fromJsonListAsync(Json json)
{
    return Worker::run([json = std::move(json)] { return fromJsonList(json); });
}

Order Order::empty()
{
    Order o;
    o.kaufdatum = QDateTime::currentDateTime();
    return o;
}

// Calls empty() for each entry, so the purchase times are taken one by one. All entries share the
// id -1 and therefore compare equal under operator==, so a search by equality finds the first of
// them.
QList<Order> Order::emptyList()
{
    QList<Order> out;
    for (int i = 0; i < 15; ++i)
        out.append(empty());
    return out;
}

QString Order::toString() const
{
    using namespace ModelText;
    return QStringLiteral("Order{id: ") + integer(id) + QStringLiteral(", kaufdatum: ") + dateTime(kaufdatum)
           + QStringLiteral(", tradingPairName: ") + text(tradingPairName) + QStringLiteral(", asset: ") + asset
           + QStringLiteral(", anzahl: ") + real(anzahl) + QStringLiteral(", stueckpreisZumKauf: ") + real(stueckpreisZumKauf)
           + QStringLiteral(", gesamtwertZumKaufdatum: ") + real(gesamtwertZumKaufdatum)
           + QStringLiteral(", stueckpreisAktuell: ") + real(stueckpreisAktuell)
           + QStringLiteral(", gesamtwertAktuell: ") + real(gesamtwertAktuell) + QStringLiteral(", txid: ") + txid
           + QStringLiteral(", tag: ") + tag + QStringLiteral(", fee: ") + real(fee)
           + QStringLiteral(", tradingPair: ") + tradingPair.toString() + QStringLiteral(", tickerInfo: ")
           + tickerInfo.toString() + QStringLiteral(", assetMetadata: ") + assetMetadata.toString()
           + QStringLiteral(", pnl: ") + real(pnl) + QStringLiteral(", pnlEuro: ") + real(pnlEuro)
           + QStringLiteral(", notes: ") + notes + QStringLiteral("}");
}

// The saver puts the stream's own quoting and spacing back on return; without it, noquote and
// nospace would stick to whatever the caller prints next.
QDebug operator<<(QDebug debug, const Order &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
