/*
 * Reads one required number from a JSON object and prints it with its label; a failed read throws,
 * so no default 0.0 passes for an answer.
 */
#include "model/market_data.h"

#include "model/json_read.h"
#include "model/model_support.h"

MarketData MarketData::fromJson(const Json &json)
{
    ModelText::requireObject(json, "MarketData");
    MarketData m;
    m.totalMarketCap = JsonRead::strictDouble(json, "totalMarketCap");
    return m;
}

QString MarketData::toString() const
{
    return QStringLiteral("MarketData{totalMarketCap: ") + ModelText::real(totalMarketCap) + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const MarketData &value)
{
    // Keeps noquote and nospace from leaking into the caller's stream.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
