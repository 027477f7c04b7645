#pragma once
// One asset that an exchange offers for deposit. Deliberately without operator==: the deposit pickers
// tell assets apart by which entry was chosen, not by their values.
#include "core/json.h"

#include <QDebug>
#include <QString>

class ExchangeAsset
{
public:
    ExchangeAsset() = default;
    ExchangeAsset(QString aclass, QString altname, qint64 decimals, qint64 displayDecimals, QString status)
        : aclass(std::move(aclass)), altname(std::move(altname)), decimals(decimals),
          displayDecimals(displayDecimals), status(std::move(status))
    {
    }

    QString aclass;
    QString altname;
    qint64 decimals = 0;
    qint64 displayDecimals = 0;
    QString status;

    // One entry of Kraken's asset list: "aclass", "altname", "status" texts and "decimals",
    // "display_decimals" integers, all required.
    static ExchangeAsset fromJson(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const ExchangeAsset &value);
