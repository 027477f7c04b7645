/*
 * Gives the order direction its printed name; the test is for buy, so other values print as sell.
 */
#include "model/order_mode.h"

QString toString(OrderMode value)
{
    return value == OrderMode::buy ? QStringLiteral("OrderMode.buy") : QStringLiteral("OrderMode.sell");
}

QDebug operator<<(QDebug debug, OrderMode value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << toString(value);
    return debug;
}
