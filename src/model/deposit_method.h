#pragma once
// One way to deposit an asset at the exchange.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QString>

class DepositMethod
{
public:
    QString method;
    double limit = 0.0; // the exchange sends false for "no limit", which reads as 0
    double fee = 0.0;
    QString addressSetupFee;
    bool genAddress = false; // the exchange can generate a new address for this method
    double minimum = 0.0;

    static DepositMethod fromJson(const Json &json);
    // One failing entry fails the list.
    static QList<DepositMethod> fromJsonList(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const DepositMethod &value);
