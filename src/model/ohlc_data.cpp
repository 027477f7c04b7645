#include "model/ohlc_data.h"

#include "model/model_support.h"

QString OHLCData::toString() const
{
    using ModelText::num;
    return QStringLiteral("OHLCData{x: ") + ModelText::date(x.isValid() ? x.toLocalTime() : x) + QStringLiteral(", open: ")
           + num(open) + QStringLiteral(", close: ") + num(close) + QStringLiteral(", low: ") + num(low)
           + QStringLiteral(", high: ") + num(high) + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const OHLCData &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
