/*
 * Reads a flag and a nested Order from a JSON object and prints both on one line. An exception
 * from any of the readers reaches the caller, who then gets no half-filled value.
 */
#include "model/history_detail.h"

#include "model/json_read.h"
#include "model/model_support.h"

HistoryDetail HistoryDetail::fromJson(const Json &json)
{
    ModelText::requireObject(json, "HistoryDetail");
    HistoryDetail d;
    d.initialOrderStillActive = JsonRead::boolean(json, "initialOrderStillActive");
    d.initialOrder = Order::fromJson(ModelRead::object(json, "initialOrder"));
    return d;
}

QString HistoryDetail::toString() const
{
    return QStringLiteral("HistoryDetail{initialOrderStillActive: ") + ModelText::flag(initialOrderStillActive)
           + QStringLiteral(", initialOrder: ") + initialOrder.toString() + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const HistoryDetail &value)
{
    // Puts the caller's quoting and spacing settings back on return.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
