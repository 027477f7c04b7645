/*
 * Renders the best bid and ask with their quantities as one line of text, which the debug operator
 * prints without quotes or added spaces.
 */
#include "model/ticker_price.h"

#include "model/model_support.h"

QString TickerPrice::toString() const
{
    using ModelText::real;
    return QStringLiteral("TickerPrice{bid: ") + real(bid) + QStringLiteral(", bidQty: ") + real(bidQty)
           + QStringLiteral(", ask: ") + real(ask) + QStringLiteral(", askQty: ") + real(askQty) + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const TickerPrice &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
