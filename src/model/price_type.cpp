/*
 * Gives the price side its printed name, testing for ask and printing bid otherwise.
 */
#include "model/price_type.h"

QString toString(PriceType value)
{
    return value == PriceType::ask ? QStringLiteral("PriceType.ask") : QStringLiteral("PriceType.bid");
}

QDebug operator<<(QDebug debug, PriceType value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << toString(value);
    return debug;
}
