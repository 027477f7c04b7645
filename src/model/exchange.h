#pragma once
// One entry of the exchange selector. Unlike ExchangeModel (the same backend list read leniently),
// every value is required with its exact type. keyAvailable is not from the backend: the selector sets
// it from the connector's key check.
#include "core/json.h"

#include <QColor>
#include <QDebug>
#include <QList>
#include <QString>

class Exchange
{
public:
    qint64 id = 0;
    QString exchangeName;
    QString websiteUrl;
    QString logo;
    QString colorHex;
    bool keyAvailable = false;

    // Fails with FormatException when a value is missing, null or of another type; other keys are ignored.
    static Exchange fromJson(const Json &json);
    static QList<Exchange> fromJsonList(const Json &json);

    // The exchange's colour read from colorHex.
    QColor getColor() const;

    QString toString() const;
};

QDebug operator<<(QDebug debug, const Exchange &value);
