#include "model/ticker_price.h"

#include "model/model_support.h"

QString TickerPrice::toString() const
{
    using ModelText::num;
    return QStringLiteral("TickerPrice{bid: ") + num(bid) + QStringLiteral(", bidQty: ") + num(bidQty)
           + QStringLiteral(", ask: ") + num(ask) + QStringLiteral(", askQty: ") + num(askQty) + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const TickerPrice &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
