/*
 * Reads one balance, or an object of balances keyed by asset name, and prints a balance. The map
 * read passes each member's value to the single read, so an exception from one balance drops
 * everything collected so far. Collecting into a list of pairs keeps the order of iteration, which
 * a sorted map would lose.
 */
#include "model/asset_balance.h"

#include "model/json_read.h"
#include "model/model_text.h"

AssetBalance AssetBalance::fromJson(const Json &json)
{
    ModelText::requireObject(json, "AssetBalance");
    AssetBalance b;
    b.anzahl = JsonRead::strictDoubleOrNull(json, "anzahl");
    // This number has no unset state and takes the lenient reader; the optional numbers around it
    // take the strict one.
    b.eurValue = JsonRead::lenientDouble(json, "eurValue");
    b.logo = JsonRead::stringOrNull(json, "logo");
    b.colorHex = JsonRead::stringOrNull(json, "colorHex");
    b.averageBuyPrice = JsonRead::strictDoubleOrNull(json, "averageBuyPrice");
    b.stueckpreisAktuell = JsonRead::strictDoubleOrNull(json, "stueckpreisAktuell");
    return b;
}

AssetBalanceMap AssetBalance::fromMap(const Json &json)
{
    ModelText::requireObject(json, "AssetBalance map");
    AssetBalanceMap map;
    map.reserve(qsizetype(json.size()));
    // An iterator loop, because a range loop over the object would yield the values without their
    // keys.
    for (auto it = json.begin(); it != json.end(); ++it)
        map.append({QString::fromStdString(it.key()), fromJson(it.value())});
    return map;
}

QString AssetBalance::toString() const
{
    using namespace ModelText;
    return QStringLiteral("AssetBalance{anzahl: ") + real(anzahl) + QStringLiteral(", eurValue: ") + real(eurValue)
        + QStringLiteral(", logo: ") + text(logo) + QStringLiteral(", colorHex: ") + text(colorHex)
        + QStringLiteral(", averageBuyPrice: ") + real(averageBuyPrice) + QStringLiteral(", stueckpreisAktuell: ")
        + real(stueckpreisAktuell) + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const AssetBalance &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
