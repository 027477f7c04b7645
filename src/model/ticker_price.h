#pragma once
// The best prices of a pair, as each connector's ticker request builds them.
#include <QDebug>
#include <QString>

class TickerPrice
{
public:
    double bid = 0.0;
    double bidQty = 0.0; // 0.0 when the exchange does not give it
    double ask = 0.0;
    double askQty = 0.0; // 0.0 when the exchange does not give it

    QString toString() const;
};

QDebug operator<<(QDebug debug, const TickerPrice &value);
