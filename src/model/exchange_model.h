#pragma once
// One exchange as the backend service lists it. Every field may be missing; a present value of the
// wrong kind fails the read. hasApiKey is not part of the backend's record: API-key management fills it
// from the connector's key check.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QString>

#include <optional>

class ExchangeModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> exchangeName;
    std::optional<QString> websiteUrl;
    std::optional<QString> logo; // an image file name under the exchange-logo assets
    std::optional<QString> colorHex;
    std::optional<bool> disabled;
    bool hasApiKey = false;

    // The placeholder shown before the backend answers: no values at all.
    static ExchangeModel empty() { return ExchangeModel(); }
    static ExchangeModel fromJson(const Json &json);
    static QList<ExchangeModel> fromJsonList(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const ExchangeModel &value);
