/*
 * Reads deposit addresses from the exchange's JSON, singly or as a list, and prints them. The list
 * read checks for an array and then uses the single read for each element.
 */
#include "model/deposit_address.h"

#include "model/json_read.h"
#include "model/model_text.h"

DepositAddress DepositAddress::fromJson(const Json &json)
{
    ModelText::requireObject(json, "DepositAddress");
    DepositAddress a;
    // The one field read without leniency or a fallback, as an entry without an address is of no
    // use.
    a.address = JsonRead::string(json, "address");
    a.expiretm = ModelText::lenientDate(json, "expiretm");
    // "new" is a C++ keyword, so the member needs another name than the JSON key.
    a.newAddress = JsonRead::boolOr(json, "new", false);
    a.tag = JsonRead::stringOr(json, "tag", QString());
    return a;
}

QList<DepositAddress> DepositAddress::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "DepositAddress list");
    QList<DepositAddress> list;
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

QString DepositAddress::toString() const
{
    using namespace ModelText;
    return QStringLiteral("DepositAddress{address: ") + address + QStringLiteral(", expiretm: ") + dateTime(expiretm)
        + QStringLiteral(", newAddress: ") + flag(newAddress) + QStringLiteral(", tag: ") + tag + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const DepositAddress &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
