#pragma once
// The exchange order ids that the backend has not yet turned into tracked positions.
#include "core/json.h"

#include <QDebug>
#include <QStringList>

class UnsyncedOrdersObject
{
public:
    QStringList exchangeOrderIds;

    // "exchangeOrderIds": a required array of texts; one element of another kind fails the object.
    static UnsyncedOrdersObject fromJson(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const UnsyncedOrdersObject &value);
