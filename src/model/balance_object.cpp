/*
 * Reads the exchange's balances into a list of code and entry pairs, finds entries in that list
 * and prints them. The map read lets the single read convert each value. Lookup works on the
 * finished list and copies nothing.
 */
#include "model/balance_object.h"

#include "model/json_read.h"
#include "model/model_text.h"

BalanceObject BalanceObject::fromJson(const Json &json)
{
    ModelText::requireObject(json, "BalanceObject");
    BalanceObject b;
    b.balance = JsonRead::lenientDouble(json, "balance");
    b.credit = JsonRead::lenientDouble(json, "credit");
    b.creditUsed = JsonRead::lenientDouble(json, "credit_used");
    b.holdTrade = JsonRead::lenientDouble(json, "hold_trade");
    return b;
}

BalanceMap BalanceObject::fromJsonToMap(const Json &json)
{
    ModelText::requireObject(json, "BalanceObject map");
    BalanceMap map;
    map.reserve(qsizetype(json.size()));
    for (auto it = json.begin(); it != json.end(); ++it)
        map.append({QString::fromStdString(it.key()), fromJson(it.value())});
    return map;
}

// The result points into map's own storage, so the map must stay alive and unchanged for as long
// as the pointer is used.
const BalanceObject *BalanceObject::find(const BalanceMap &map, const QString &asset)
{
    // A scan from the front with exact, case-sensitive comparison: "xbt" does not find "XBT", and
    // the first of two equal codes wins.
    for (const auto &entry : map)
        if (entry.first == asset)
            return &entry.second;
    return nullptr;
}

QString BalanceObject::toString() const
{
    using namespace ModelText;
    return QStringLiteral("BalanceObject{balance: ") + real(balance) + QStringLiteral(", credit: ") + real(credit)
        + QStringLiteral(", creditUsed: ") + real(creditUsed) + QStringLiteral(", holdTrade: ") + real(holdTrade)
        + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const BalanceObject &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
