#pragma once
// Raw JSON texts of backend records for the model tests. Members are replaced by raw JSON text too, so a
// case can tell the integer token 5 from the real 5.0.
#include "core/json.h"

namespace Fixtures {

inline const char *kMetadata = R"({"id":1,"logo":"https://img.example/1.png","name":"Bitcoin","symbol":"BTC","slug":"bitcoin"})";

inline const char *kPair =
    R"({"id":3,"altname":"XBTEUR","wsname":"XBT/EUR","base":"XXBT","quote":"ZEUR","lot_decimals":8,"ordermin":0.0001,"costmin":0.5})";

inline QByteArray ticker()
{
    return QByteArray(R"({"id":7,"altname":"XBTEUR","price":42000.5,"open":41000.0,"change":1.02,"volume":12.5,)"
                      R"("volumeCounter":500000.0,"trades":1234,"cmcAssetMetadata":)")
           + kMetadata + R"(,"tradingPair":)" + kPair + "}";
}

inline QByteArray order()
{
    return QByteArray(R"({"id":9007199254740993,"kaufdatum":"2024-01-05T10:00:00Z","tradingPairName":"XBTEUR","asset":"BTC",)"
                      R"("anzahl":"0.5","stueckpreisZumKauf":40000,"gesamtwertZumKaufdatum":20000.0,"botAutoSellThreshold":null,)"
                      R"("stueckpreisAktuell":42000.5,"gesamtwertAktuell":21000.25,"txid":"OABC-123","tag":"star","fee":0.52,)"
                      R"("tradingPair":)")
           + kPair + R"(,"tickerInfo":)" + ticker() + R"(,"cmcAssetMetadata":)" + kMetadata
           + R"(,"pnl":1.05,"pnlEuro":"1000.25","notes":"long hold","lastSync":"2024-02-01T00:00:00Z","takeProfitTxId":null})";
}

inline QByteArray history()
{
    return QByteArray(R"({"id":12,"kaufdatum":"2023-03-01T08:00:00Z","asset":"ETH","anzahlVerkauft":2.0,)"
                      R"("stueckpreisZumKauf":1500.0,"stueckpreisZumVerkauf":1800.0,"pnleuro":600.0,"gesamtwertZumKauf":3000.0,)"
                      R"("gesamtwertZumVerkauf":3600.0,"pnl":1.2,"verkaufsdatum":"2023-09-01T12:30:00Z","tag":"flag",)"
                      R"("krakenOrderID":5,"krakenBuyOrderTxid":"OB-1","krakenSellOrderTxid":"OS-1","buyOrderFee":1.5,)"
                      R"("sellOrderFee":1.8,"notes":"n","email":"a@b.c","tradingPair":)")
           + kPair + R"(,"cmcAssetMetadata":)" + kMetadata + "}";
}

// base with member key set to the parsed raw text (added at the end when absent).
inline Json with(const QByteArray &base, const char *key, const char *rawValue)
{
    Json j = JsonText::parse(base);
    j[key] = JsonText::parse(QByteArray(rawValue));
    return j;
}

inline Json without(const QByteArray &base, const char *key)
{
    Json j = JsonText::parse(base);
    j.erase(key);
    return j;
}

} // namespace Fixtures
