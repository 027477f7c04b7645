#pragma once
// An address to which the user can send one asset by one deposit method.
#include "core/json.h"

#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QString>

#include <optional>

class DepositAddress
{
public:
    QString address;
    std::optional<QDateTime> expiretm; // the exchange sends "0" for addresses that do not expire
    bool newAddress = false;           // "new"
    QString tag;                       // memo or tag that some assets need

    static DepositAddress fromJson(const Json &json);
    // One failing element fails the list.
    static QList<DepositAddress> fromJsonList(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const DepositAddress &value);
