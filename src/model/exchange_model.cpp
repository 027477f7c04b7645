/*
 * Reads the backend's exchange records from JSON and prints them. Each value goes into an
 * optional, so a record with gaps still loads and callers must test a field before using it. A
 * value of the wrong kind throws, which also ends a list read.
 */
#include "model/exchange_model.h"

#include "model/json_read.h"
#include "model/model_text.h"

ExchangeModel ExchangeModel::fromJson(const Json &json)
{
    ModelText::requireObject(json, "ExchangeModel");
    ExchangeModel m;
    // A missing id stays unset instead of becoming 0, so it cannot pass for a real one.
    m.id = JsonRead::int64OrNull(json, "id");
    m.exchangeName = JsonRead::stringOrNull(json, "exchangeName");
    m.websiteUrl = JsonRead::stringOrNull(json, "websiteUrl");
    m.logo = JsonRead::stringOrNull(json, "logo");
    m.colorHex = JsonRead::stringOrNull(json, "colorHex");
    // Leaves three states: unset for a missing or null key, otherwise the true or false that was
    // sent. Without the test, boolean() would be asked to read a null.
    if (!JsonRead::member(json, "disabled").is_null())
        m.disabled = JsonRead::boolean(json, "disabled");
    return m;
}

QList<ExchangeModel> ExchangeModel::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "ExchangeModel list");
    QList<ExchangeModel> list;
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

QString ExchangeModel::toString() const
{
    using namespace ModelText;
    return QStringLiteral("ExchangeModel{id: ") + integer(id) + QStringLiteral(", exchangeName: ") + text(exchangeName)
        + QStringLiteral(", websiteUrl: ") + text(websiteUrl) + QStringLiteral(", logo: ") + text(logo)
        + QStringLiteral(", colorHex: ") + text(colorHex) + QStringLiteral(", disabled: ") + flag(disabled)
        + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const ExchangeModel &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
