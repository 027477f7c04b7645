#pragma once
// Which side of the book a live price follows: ask takes the ask of a TickerPrice, bid its bid.
#include <QDebug>
#include <QString>

enum class PriceType { ask, bid };

// "PriceType.ask" / "PriceType.bid"
QString toString(PriceType value);
QDebug operator<<(QDebug debug, PriceType value);
