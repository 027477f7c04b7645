/*
 * Reads one entry of an exchange's asset list and prints it. There is no list read here: the
 * caller walks the list and passes in one entry at a time.
 */
#include "model/exchange_asset.h"

#include "model/json_read.h"
#include "model/model_text.h"

ExchangeAsset ExchangeAsset::fromJson(const Json &json)
{
    ModelText::requireObject(json, "ExchangeAsset");
    // Starts from the defaults and is returned only after all five reads succeed, so zero decimals
    // in a result were really sent.
    ExchangeAsset a;
    a.aclass = JsonRead::string(json, "aclass");
    a.altname = JsonRead::string(json, "altname");
    a.decimals = JsonRead::int64(json, "decimals");
    a.displayDecimals = JsonRead::int64(json, "display_decimals");
    a.status = JsonRead::string(json, "status");
    return a;
}

QString ExchangeAsset::toString() const
{
    using namespace ModelText;
    // integer() turns the two counts into text; the other fields are texts already.
    return QStringLiteral("ExchangeAsset{aclass: ") + aclass + QStringLiteral(", altname: ") + altname
        + QStringLiteral(", decimals: ") + integer(decimals) + QStringLiteral(", displayDecimals: ")
        + integer(displayDecimals) + QStringLiteral(", status: ") + status + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const ExchangeAsset &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
