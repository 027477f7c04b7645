#pragma once
// A fiat currency that an exchange trades against. Read from the backend every field is required; the
// placeholder that connectors hold until their setting has loaded has only num and d (0), which is why
// the other fields are optional here and connectors fall back to their own defaults while absent.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QString>

#include <optional>

class FiatCurrency
{
public:
    std::optional<qint64> id;
    std::optional<QString> code;
    qint64 num = 0;
    qint64 d = 0;
    std::optional<QString> name;
    std::optional<QString> altname;
    std::optional<QString> currencySymbol; // shown beside amounts; not part of the printed form

    static FiatCurrency empty() { return FiatCurrency(); }
    static FiatCurrency fromJson(const Json &json);
    static QList<FiatCurrency> fromJsonList(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const FiatCurrency &value);
