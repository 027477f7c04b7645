/*
 * Turns JSON into trade records and renders a record as one line of text. The list reader runs the
 * single-record reader on each element, and the asynchronous one hands that list reader to Worker,
 * so the three share one set of rules for what is accepted. A reader that meets bad input throws
 * and the record under construction is dropped. The placeholder builders need no input and leave
 * most fields at their defaults.
 */
#include "model/history_entity.h"

#include "model/json_read.h"
#include "model/model_support.h"
#include "model/worker.h"

HistoryEntity HistoryEntity::fromJson(const Json &json)
{
    ModelText::requireObject(json, "HistoryEntity");
    HistoryEntity h;
    h.id = JsonRead::int64(json, "id");
    h.kaufdatum = ModelRead::strictDate(json, "kaufdatum");
    // A missing or null asset becomes an empty text, but a value of another type, such as 5, still
    // throws.
    h.asset = JsonRead::stringOr(json, "asset", QString());
    h.anzahlVerkauft = JsonRead::strictDouble(json, "anzahlVerkauft");
    h.stueckpreisZumKauf = JsonRead::strictDouble(json, "stueckpreisZumKauf");
    h.stueckpreisZumVerkauf = JsonRead::strictDouble(json, "stueckpreisZumVerkauf");
    h.pnleuro = JsonRead::strictDouble(json, "pnleuro");
    h.gesamtwertZumKauf = JsonRead::strictDouble(json, "gesamtwertZumKauf");
    h.gesamtwertZumVerkauf = JsonRead::strictDouble(json, "gesamtwertZumVerkauf");
    h.pnl = JsonRead::strictDouble(json, "pnl");
    h.verkaufsdatum = ModelRead::strictDate(json, "verkaufsdatum");
    h.tag = JsonRead::stringOr(json, "tag", QString());
    // value_or covers only a missing or null id, which ends up as 0; an id sent as text throws.
    h.krakenOrderId = JsonRead::int64OrNull(json, "krakenOrderID").value_or(0);
    h.krakenBuyOrderTxid = JsonRead::stringOr(json, "krakenBuyOrderTxid", QString());
    h.krakenSellOrderTxid = JsonRead::stringOr(json, "krakenSellOrderTxid", QString());
    // Afterwards a missing fee can't be told from a fee of 0.0. The integer token 0 is neither
    // null nor a real, so it throws.
    h.buyOrderFee = JsonRead::strictDoubleOrNull(json, "buyOrderFee").value_or(0.0);
    h.sellOrderFee = JsonRead::strictDoubleOrNull(json, "sellOrderFee").value_or(0.0);
    h.notes = JsonRead::stringOr(json, "notes", QString());
    h.email = JsonRead::stringOr(json, "email", QString());
    h.assetMetadata = AssetMetadata::fromJson(ModelRead::object(json, "cmcAssetMetadata"));
    return h;
}

QList<HistoryEntity> HistoryEntity::fromJsonList(const Json &json)
{
    // The element type is spelled out because it can't be deduced from a lambda.
    return ModelRead::listOf<HistoryEntity>(json, [](const Json &e) { return fromJson(e); });
}

QCoro::Task<QList<HistoryEntity>> HistoryEntity::fromJsonListAsync(Json json)
{
    // The closure owns the document, moved in from the by-value parameter, so the work doesn't
    // depend on the caller's JSON staying alive.
    return Worker::run([json = std::move(json)] { return fromJsonList(json); });
}

HistoryEntity HistoryEntity::empty()
{
    HistoryEntity h;
    h.kaufdatum = QDateTime::currentDateTime();
    // Copied instead of reading the clock again, so both dates are exactly equal.
    h.verkaufsdatum = h.kaufdatum;
    return h;
}

QList<HistoryEntity> HistoryEntity::emptyList()
{
    QList<HistoryEntity> out;
    // Each pass reads the clock anew, so dates can differ slightly between entries, while the id
    // is -1 throughout and can't serve as a key.
    for (int i = 0; i < 10; ++i)
        out.append(empty());
    return out;
}

QString HistoryEntity::toString() const
{
    using namespace ModelText;
    return QStringLiteral("HistoryEntity{id: ") + integer(id) + QStringLiteral(", kaufdatum: ") + dateTime(kaufdatum)
           + QStringLiteral(", asset: ") + asset + QStringLiteral(", anzahlVerkauft: ") + real(anzahlVerkauft)
           + QStringLiteral(", stueckpreisZumKauf: ") + real(stueckpreisZumKauf)
           + QStringLiteral(", stueckpreisZumVerkauf: ") + real(stueckpreisZumVerkauf)
           + QStringLiteral(", pnleuro: ") + real(pnleuro) + QStringLiteral(", gesamtwertZumKauf: ")
           + real(gesamtwertZumKauf) + QStringLiteral(", gesamtwertZumVerkauf: ") + real(gesamtwertZumVerkauf)
           + QStringLiteral(", pnl: ") + real(pnl) + QStringLiteral(", verkaufsdatum: ") + dateTime(verkaufsdatum)
           + QStringLiteral(", tag: ") + tag + QStringLiteral(", krakenOrderId: ") + integer(krakenOrderId)
           + QStringLiteral(", krakenBuyOrderTxid: ") + krakenBuyOrderTxid
           + QStringLiteral(", krakenSellOrderTxid: ") + krakenSellOrderTxid + QStringLiteral(", buyOrderFee: ")
           + real(buyOrderFee) + QStringLiteral(", sellOrderFee: ") + real(sellOrderFee) + QStringLiteral(", notes: ")
           + notes + QStringLiteral(", email: ") + email + QStringLiteral(", tradingPair: ") + tradingPair.toString()
           + QStringLiteral(", assetMetadata: ") + assetMetadata.toString() + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const HistoryEntity &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
