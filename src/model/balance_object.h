#pragma once
// One asset's entry in the exchange's extended balance.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QPair>
#include <QString>

class BalanceObject;
// Asset code to entry, in the exchange's order.
using BalanceMap = QList<QPair<QString, BalanceObject>>;

class BalanceObject
{
public:
    double balance = 0.0;
    double credit = 0.0;
    double creditUsed = 0.0;
    double holdTrade = 0.0; // held by open orders

    static BalanceObject fromJson(const Json &json);
    // The exchange's balance object (asset code -> entry); one entry that is not an object fails it all.
    static BalanceMap fromJsonToMap(const Json &json);
    // The entry of an asset code, or nullptr.
    static const BalanceObject *find(const BalanceMap &map, const QString &asset);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const BalanceObject &value);
