/*
 * Turns a JSON object into the list of exchange order ids it carries, checking the object, then
 * the array, then each element. A wrong kind at any level ends the parse with an exception.
 */
#include "model/unsynced_orders_object.h"

#include "core/exceptions.h"
#include "model/json_read.h"
#include "model/model_support.h"

UnsyncedOrdersObject UnsyncedOrdersObject::fromJson(const Json &json)
{
    ModelText::requireObject(json, "UnsyncedOrdersObject");
    const Json &ids = JsonRead::member(json, "exchangeOrderIds");
    ModelText::requireArray(ids, "\"exchangeOrderIds\"");
    UnsyncedOrdersObject u;
    for (const auto &id : ids) {
        // Checked before the conversion so that the error names the field and the kind found: an
        // element 42 reports "got number". The partly filled list is discarded with the local
        // object.
        if (!id.is_string())
            throw FormatException(QStringLiteral("Field \"exchangeOrderIds\": expected texts, got ")
                                  + QString::fromUtf8(id.type_name()));
        u.exchangeOrderIds.append(QString::fromStdString(id.get<std::string>()));
    }
    return u;
}

QString UnsyncedOrdersObject::toString() const
{
    return QStringLiteral("UnsyncedOrdersObject{exchangeOrderIds: ") + QLatin1Char('[') + exchangeOrderIds.join(QStringLiteral(", ")) + QLatin1Char(']')
           + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const UnsyncedOrdersObject &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
