#pragma once
// A notice of the backend service for all users (maintenance, news), valid between two dates.
#include "core/json.h"

#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QString>

#include <optional>

class ServerStatus
{
public:
    qint64 id = -1;
    std::optional<QDateTime> dateFrom;
    std::optional<QDateTime> dateTo;
    std::optional<QString> message;
    bool isDismissible = true;

    static ServerStatus fromJson(const Json &json);
    static QList<ServerStatus> fromJsonList(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const ServerStatus &value);
