/*
 * Reads withdrawal addresses from JSON, one at a time or as a list, and prints them. The list form
 * checks for an array and passes each element to the single form, keeping their order.
 */
#include "model/withdrawal_address.h"

#include "model/json_read.h"
#include "model/model_text.h"

WithdrawalAddress WithdrawalAddress::fromJson(const Json &json)
{
    ModelText::requireObject(json, "WithdrawalAddress");
    // Only "key" is read without a fallback; a missing address or asset becomes an empty text, and
    // a missing "verified" counts as not verified.
    return WithdrawalAddress(JsonRead::stringOr(json, "address", QString()), JsonRead::boolOr(json, "verified", false),
                             JsonRead::stringOr(json, "asset", QString()), JsonRead::string(json, "key"));
}

QList<WithdrawalAddress> WithdrawalAddress::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "WithdrawalAddress list");
    QList<WithdrawalAddress> list;
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

QString WithdrawalAddress::toString() const
{
    using namespace ModelText;
    return QStringLiteral("WithdrawalAddress{address: ") + address + QStringLiteral(", verified: ") + flag(verified)
        + QStringLiteral(", asset: ") + asset + QStringLiteral(", key: ") + key + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const WithdrawalAddress &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
