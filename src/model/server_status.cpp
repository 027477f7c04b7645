/*
 * Reads the backend's notices, singly or as a list, and prints them. fromJsonList calls fromJson
 * for each entry without catching anything, so one malformed notice fails the whole list.
 */
#include "model/server_status.h"

#include "core/exceptions.h"
#include "model/json_read.h"
#include "model/model_text.h"

ServerStatus ServerStatus::fromJson(const Json &json)
{
    ModelText::requireObject(json, "ServerStatus");
    ServerStatus s;
    // A notice without an id is accepted and gets -1, the same value a default-constructed one
    // carries.
    s.id = JsonRead::int64OrNull(json, "id").value_or(-1);
    s.dateFrom = ModelText::lenientDate(json, "dateFrom");
    s.dateTo = ModelText::lenientDate(json, "dateTo");
    s.message = JsonRead::stringOrNull(json, "message");
    // The backend sends this flag as a text; a real JSON boolean is as wrong as any other text.
    const QString dismissible = JsonRead::stringOr(json, "isDismissible", QStringLiteral("true"));
    // The comparison is exact and case-sensitive: "false" clears the flag, a missing member leaves
    // it set through the default text, and "False" throws.
    if (dismissible == QLatin1String("true"))
        s.isDismissible = true;
    else if (dismissible == QLatin1String("false"))
        s.isDismissible = false;
    else
        throw FormatException(QStringLiteral("Field \"isDismissible\": expected \"true\" or \"false\", got \"%1\"")
                                  .arg(dismissible));
    return s;
}

QList<ServerStatus> ServerStatus::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "ServerStatus list");
    QList<ServerStatus> list;
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

// The printed text leaves out isDismissible.
QString ServerStatus::toString() const
{
    using namespace ModelText;
    return QStringLiteral("ServerStatus{id: ") + integer(id) + QStringLiteral(", dateFrom: ") + dateTime(dateFrom)
        + QStringLiteral(", dateTo: ") + dateTime(dateTo) + QStringLiteral(", message: ") + text(message)
        + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const ServerStatus &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
