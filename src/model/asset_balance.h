#pragma once
// The balance of one asset inside an account summary's doughnut series.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class AssetBalance;
// Asset name to balance, in the order the backend sent them (the chart's slice order).
using AssetBalanceMap = QList<QPair<QString, AssetBalance>>;

class AssetBalance
{
public:
    std::optional<double> anzahl; // amount; a strict real, so an amount sent as the integer 2 fails
    double eurValue = 0.0;
    std::optional<QString> logo;
    std::optional<QString> colorHex;
    std::optional<double> averageBuyPrice;
    std::optional<double> stueckpreisAktuell; // current unit price

    static AssetBalance fromJson(const Json &json);
    // Every member of the object, in order, becomes one entry; one failing member fails the whole map.
    static AssetBalanceMap fromMap(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const AssetBalance &value);
