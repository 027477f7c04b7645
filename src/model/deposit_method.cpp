/*
 * Reads the deposit methods of an asset from the exchange's JSON and prints them. The list read
 * passes each element to the single read, which first settles the one field that can arrive as
 * either a boolean or a number.
 */
#include "model/deposit_method.h"

#include "model/json_read.h"
#include "model/model_text.h"

DepositMethod DepositMethod::fromJson(const Json &json)
{
    ModelText::requireObject(json, "DepositMethod");
    DepositMethod m;
    m.method = JsonRead::string(json, "method");
    const Json &limit = JsonRead::member(json, "limit");
    // The test is on the type, not the value: false gives 0.0 without reaching the number reader,
    // and so would true. A result of 0 cannot be told apart from a limit that was sent as 0.
    m.limit = limit.is_boolean() ? 0.0 : JsonRead::lenientDouble(json, "limit");
    m.fee = JsonRead::lenientDouble(json, "fee");
    // Kept as text, unlike fee, so a caller that wants to calculate with it must convert it first.
    m.addressSetupFee = JsonRead::stringOr(json, "address-setup-fee", QString());
    m.genAddress = JsonRead::boolOr(json, "gen-address", false);
    m.minimum = JsonRead::lenientDouble(json, "minimum");
    return m;
}

QList<DepositMethod> DepositMethod::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "DepositMethod list");
    QList<DepositMethod> list;
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

QString DepositMethod::toString() const
{
    using namespace ModelText;
    return QStringLiteral("DepositMethod{method: ") + method + QStringLiteral(", limit: ") + real(limit)
        + QStringLiteral(", fee: ") + real(fee) + QStringLiteral(", addressSetupFee: ") + addressSetupFee
        + QStringLiteral(", genAddress: ") + flag(genAddress) + QStringLiteral(", minimum: ") + real(minimum)
        + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const DepositMethod &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
