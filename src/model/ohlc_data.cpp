/*
 * Prints one candle on a single line, with the prices in the order open, close, low, high.
 */
#include "model/ohlc_data.h"

#include "model/model_support.h"

QString OHLCData::toString() const
{
    using ModelText::real;
    // An invalid x skips the conversion and prints as null.
    return QStringLiteral("OHLCData{x: ") + ModelText::dateTime(x.isValid() ? x.toLocalTime() : x) + QStringLiteral(", open: ")
           + real(open) + QStringLiteral(", close: ") + real(close) + QStringLiteral(", low: ") + real(low)
           + QStringLiteral(", high: ") + real(high) + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const OHLCData &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
