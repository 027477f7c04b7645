#pragma once
// A withdrawal destination that the user has set up at the exchange; a withdrawal names it by key.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QString>

class WithdrawalAddress
{
public:
    WithdrawalAddress() = default;
    WithdrawalAddress(QString address, bool verified, QString asset, QString key)
        : address(std::move(address)), verified(verified), asset(std::move(asset)), key(std::move(key))
    {
    }

    QString address;
    bool verified = false;
    QString asset;
    QString key; // the destination's name at the exchange

    static WithdrawalAddress fromJson(const Json &json);
    // An element without "key" fails the whole list.
    static QList<WithdrawalAddress> fromJsonList(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const WithdrawalAddress &value);
