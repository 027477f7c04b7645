/*
 * Reads a trading pair from a JSON object, with a fallback for each field that yields nothing, and
 * derives the quote name shown to users. The debug operator prints the same text that toString()
 * builds.
 */
#include "model/trading_pair.h"

#include "model/json_read.h"
#include "model/model_support.h"

TradingPair TradingPair::fromJson(const Json &json)
{
    ModelText::requireObject(json, "TradingPair");
    TradingPair p;
    p.id = JsonRead::int64OrNull(json, "id").value_or(-1);
    p.altname = JsonRead::stringOrNull(json, "altname");
    p.wsname = JsonRead::stringOrNull(json, "wsname");
    p.base = JsonRead::stringOrNull(json, "base");
    p.quote = JsonRead::stringOrNull(json, "quote");
    // A parsed pair always holds a number here, whereas empty() leaves the field unset.
    p.lot_decimals = JsonRead::int64OrNull(json, "lot_decimals").value_or(6);
    p.ordermin = JsonRead::strictDoubleOrNull(json, "ordermin").value_or(0.0);
    p.costmin = JsonRead::strictDoubleOrNull(json, "costmin").value_or(0.0);
    return p;
}

TradingPair TradingPair::empty()
{
    TradingPair p;
    // Assigning a QString, even an empty one, makes the optional hold a value, so altname and base
    // test as present while wsname and quote do not.
    p.altname = QString();
    p.base = QString();
    return p;
}

std::optional<QString> TradingPair::getHumanReadableQuoteName() const
{
    if (!wsname)
        return quote;
    // The separator was just found, so the split has at least two pieces and at(1) is valid:
    // "XBT/EUR" gives "EUR", and "A/B-C" gives "B-C".
    if (wsname->contains(QLatin1Char('/')))
        return wsname->split(QLatin1Char('/')).at(1);
    if (wsname->contains(QLatin1Char('-')))
        return wsname->split(QLatin1Char('-')).at(1);
    return quote;
}

QString TradingPair::toString() const
{
    using namespace ModelText;
    return QStringLiteral("TradingPair{id: ") + integer(id) + QStringLiteral(", altname: ") + text(altname)
           + QStringLiteral(", wsname: ") + text(wsname) + QStringLiteral(", base: ") + text(base)
           + QStringLiteral(", quote: ") + text(quote) + QStringLiteral(", lot_decimals: ") + integer(lot_decimals)
           + QStringLiteral(", ordermin: ") + real(ordermin) + QStringLiteral(", costmin: ") + real(costmin)
           + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const TradingPair &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
