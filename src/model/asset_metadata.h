#pragma once
// A coin's presentation data from the backend's market-data source.
#include "core/json.h"

#include <QDebug>
#include <QString>

#include <optional>

class AssetMetadata
{
public:
    qint64 id = -1;
    std::optional<QString> logo; // address of the coin's logo image; absent only in the placeholder
    QString name;
    QString symbol;
    QString slug; // the coin's path word on the market-data web site

    // All five keys are required: "id" integer, the others texts. Throws FormatException.
    static AssetMetadata fromJson(const Json &json);

    // The placeholder: id -1, texts empty, no logo.
    static AssetMetadata empty();

    QString toString() const;
};

QDebug operator<<(QDebug debug, const AssetMetadata &value);
