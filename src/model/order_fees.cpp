#include "model/order_fees.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "model/json_read.h"
#include "model/model_text.h"

namespace {

// One number of a tier: a JSON number, or a text that must hold a number. Unlike the lenient reading
// of single fields, a text that is no number is an error here, so the tier gets skipped rather than
// turning into a bogus 0 % tier.
double tierNumber(const Json &tier, size_t index)
{
    if (index >= tier.size())
        throw FormatException(QStringLiteral("RangeError: index %1 out of range for a tier of %2 element(s)")
                                  .arg(index)
                                  .arg(tier.size()));
    const Json &v = tier.at(index);
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>());
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw FormatException(QStringLiteral("Invalid double: \"%1\"").arg(text));
        return d;
    }
    return JsonRead::lenientDouble(v);
}

} // namespace

OrderFees OrderFees::fromJson(const Json &json)
{
    ModelText::requireObject(json, "OrderFees");
    OrderFees result;
    result.fees = parseFeeMap(JsonRead::member(json, "fees"));
    parseFeeMap(JsonRead::member(json, "fees_maker"));
    JsonRead::stringOrNull(json, "fee_volume_currency");
    return result;
}

QList<OrderFees::Tier> OrderFees::parseFeeMap(const Json &json)
{
    ModelText::requireArray(json, "fee tiers");
    QList<Tier> tiers;
    for (const auto &element : json) {
        ModelText::requireArray(element, "fee tier");
        try {
            const double volume = tierNumber(element, 0);
            const double percent = tierNumber(element, 1);
            tiers.append({volume, percent});
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("ERROR parsing lsit entry: ") + QString::fromUtf8(e.what()));
        }
    }
    return tiers;
}
