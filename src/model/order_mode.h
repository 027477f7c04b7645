#pragma once
// The direction that an order summary card shows.
#include <QDebug>
#include <QString>

enum class OrderMode { buy, sell };

// "OrderMode.buy" / "OrderMode.sell"
QString toString(OrderMode value);
QDebug operator<<(QDebug debug, OrderMode value);
