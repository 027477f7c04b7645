/*
 * Builds the account totals from backend JSON and prints them as text. The list read hands each
 * element to the single-object read, which in turn leaves the doughnut series to AssetBalance. An
 * exception from one nested balance therefore abandons the whole list, and no partly filled object
 * is returned.
 */
#include "model/account_asset_info.h"

#include "model/json_read.h"
#include "model/model_text.h"

#include <QStringList>

AccountAssetInfo AccountAssetInfo::empty()
{
    AccountAssetInfo info;
    // Only type departs from the member defaults, so the placeholder has zero totals and an empty
    // series.
    info.type = QStringLiteral("Crypto");
    return info;
}

AccountAssetInfo AccountAssetInfo::fromJson(const Json &json)
{
    ModelText::requireObject(json, "AccountAssetInfo");
    AccountAssetInfo info;
    info.count = JsonRead::int64(json, "count");
    // The fallback is an empty text, not the "Crypto" that empty() sets.
    info.type = JsonRead::stringOr(json, "logo", QString());
    info.totalValue = JsonRead::lenientDouble(json, "totalValue");
    info.totalProfit = JsonRead::lenientDouble(json, "totalProfit");
    info.totalLoss = JsonRead::lenientDouble(json, "totalLoss");
    info.notRealizedProfit = JsonRead::lenientDouble(json, "notRealizedProfit");
    info.notRealizedLoss = JsonRead::lenientDouble(json, "notRealizedLoss");
    // fromMap insists on an object: {} gives an empty series, while null fails the read.
    info.donutSeries = AssetBalance::fromMap(JsonRead::member(json, "donutSeries"));
    return info;
}

QList<AccountAssetInfo> AccountAssetInfo::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "AccountAssetInfo list");
    QList<AccountAssetInfo> list;
    // json.size() is unsigned and QList counts in signed qsizetype, hence the cast.
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

QString AccountAssetInfo::toString() const
{
    using namespace ModelText;
    QStringList series;
    for (const auto &[name, balance] : donutSeries)
        series << name + QStringLiteral(": ") + balance.toString();
    return QStringLiteral("AccountAssetInfo{count: ") + integer(count) + QStringLiteral(", type: ") + type
        + QStringLiteral(", totalValue: ") + real(totalValue) + QStringLiteral(", totalProfit: ") + real(totalProfit)
        + QStringLiteral(", totalLoss: ") + real(totalLoss) + QStringLiteral(", notRealizedProfit: ")
        + real(notRealizedProfit) + QStringLiteral(", notRealizedLoss: ") + real(notRealizedLoss)
        + QStringLiteral(", donutSeries: {") + series.join(QStringLiteral(", ")) + QStringLiteral("}}");
}

QDebug operator<<(QDebug debug, const AccountAssetInfo &value)
{
    // debug is a copy that shares its stream with the caller's, so without the saver noquote and
    // nospace would carry over into later output.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
