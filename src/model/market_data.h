#pragma once
// The total market capitalisation that the backend's market request answers.
#include "core/json.h"

#include <QDebug>
#include <QString>

class MarketData
{
public:
    double totalMarketCap = 0.0;

    // "totalMarketCap" strict real, required (an integer token fails). Throws FormatException.
    static MarketData fromJson(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const MarketData &value);
