/*
 * Turns the exchange's map of open orders into typed values and prints them. fromKrakenMap walks
 * the map, hands each member value to fromJson and then adds the member name as the order id,
 * which fromJson does not set. fromJson reads two levels: times, status and amounts come from the
 * order object, while pair, type and price come from its nested descr object. Reading failures
 * travel as exceptions: fromJson lets them out, fromKrakenMap stops them at the single order.
 */
#include "model/open_kraken_order.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "model/json_read.h"
#include "model/model_text.h"

namespace {

// A member that must be a text holding a decimal number; a text that is no number reads 0.0, but a
// JSON number, null or a missing member fails.
double decimalText(const Json &obj, const char *key)
{
    const Json &v = JsonRead::member(obj, key);
    // The kind is tested before the lenient reading, which alone would not insist on a text. For
    // example "0.26" gives 0.26, while the JSON number 0.26 ends in the exception.
    if (!v.is_string())
        throw FormatException(QStringLiteral("Field \"%1\": expected a decimal text, got %2")
                                  .arg(QString::fromUtf8(key), QString::fromUtf8(v.type_name())));
    return JsonRead::lenientDouble(v);
}

} // namespace

OpenKrakenOrder OpenKrakenOrder::fromJson(const Json &json)
{
    ModelText::requireObject(json, "OpenKrakenOrder");
    OpenKrakenOrder o;
    o.opentm = JsonRead::strictDoubleOrNull(json, "opentm");
    o.status = JsonRead::stringOrNull(json, "status");
    o.cost = JsonRead::lenientDouble(json, "cost");
    o.vol = JsonRead::lenientDouble(json, "vol");
    o.stopprice = JsonRead::lenientDouble(json, "stopprice");
    o.limitprice = JsonRead::lenientDouble(json, "limitprice");
    o.expiretm = JsonRead::int64OrNull(json, "expiretm");
    o.starttm = JsonRead::int64OrNull(json, "starttm");
    o.fee = decimalText(json, "fee");
    o.vol_exec = decimalText(json, "vol_exec");
    // A reference into json, valid only while the caller's object lives. It is checked to be an
    // object before the reads below look up members in it.
    const Json &descr = JsonRead::member(json, "descr");
    ModelText::requireObject(descr, "OpenKrakenOrder.descr");
    o.descr = descr;
    o.leverage = JsonRead::stringOrNull(descr, "leverage");
    o.price = JsonRead::lenientDouble(descr, "price");
    o.type = JsonRead::stringOrNull(descr, "type");
    o.pair = JsonRead::stringOrNull(descr, "pair");
    o.ordertype = JsonRead::stringOrNull(descr, "ordertype");
    o.order = JsonRead::stringOrNull(descr, "order");
    return o;
}

QList<OpenKrakenOrder> OpenKrakenOrder::fromKrakenMap(const Json &json)
{
    // Stands outside the try block: an answer that is no object throws to the caller, whereas a
    // bad order inside a good map costs only that order.
    ModelText::requireObject(json, "OpenKrakenOrder map");
    QList<OpenKrakenOrder> orders;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QString id = QString::fromStdString(it.key());
        try {
            OpenKrakenOrder order = fromJson(it.value());
            order.orderId = id;
            orders.append(std::move(order));
        } catch (const std::exception &) {
            debugLog(QStringLiteral("Error with order: ") + id + QStringLiteral(": ") + JsonText::dumpString(it.value()));
        }
    }
    return orders;
}

QList<OpenKrakenOrder> OpenKrakenOrder::emptyList() { return QList<OpenKrakenOrder>(placeholderCount); }

// Tests vol_exec first, since reading an empty optional is undefined, and then vol, since it is
// the divisor. With vol 2.0 and vol_exec 0.5 the result is 0.25.
double OpenKrakenOrder::getExekutionProgress() const
{
    if (!vol_exec || vol == 0.0)
        return 0.0;
    return *vol_exec / vol;
}

QString OpenKrakenOrder::toString() const
{
    using namespace ModelText;
    return QStringLiteral("OpenKrakenOrder{orderId: ") + text(orderId) + QStringLiteral(", opentm: ") + real(opentm)
        + QStringLiteral(", status: ") + text(status) + QStringLiteral(", cost: ") + real(cost)
        + QStringLiteral(", vol: ") + real(vol) + QStringLiteral(", stopprice: ") + real(stopprice)
        + QStringLiteral(", limitprice: ") + real(limitprice) + QStringLiteral(", expiretm: ") + integer(expiretm)
        + QStringLiteral(", starttm: ") + integer(starttm) + QStringLiteral(", fee: ") + real(fee)
        + QStringLiteral(", vol_exec: ") + real(vol_exec) + QStringLiteral(", descr: ")
        + (descr ? json(*descr) : QStringLiteral("null")) + QStringLiteral(", leverage: ") + text(leverage)
        + QStringLiteral(", price: ") + real(price) + QStringLiteral(", type: ") + text(type)
        + QStringLiteral(", pair: ") + text(pair) + QStringLiteral(", ordertype: ") + text(ordertype)
        + QStringLiteral(", order: ") + text(order) + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const OpenKrakenOrder &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
