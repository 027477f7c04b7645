/*
 * Reads the entries of the exchange selector from JSON, turns their colour text into a QColor and
 * prints them. The list read stops at the first entry that fails, so callers get either all
 * entries or an exception.
 */
#include "model/exchange.h"

#include "core/formatter.h"
#include "model/json_read.h"
#include "model/model_text.h"

Exchange Exchange::fromJson(const Json &json)
{
    ModelText::requireObject(json, "Exchange");
    // keyAvailable starts as false and is not set here, so after every fresh read the key check
    // has to be applied again.
    Exchange e;
    e.id = JsonRead::int64(json, "id");
    e.exchangeName = JsonRead::string(json, "exchangeName");
    e.websiteUrl = JsonRead::string(json, "websiteUrl");
    e.logo = JsonRead::string(json, "logo");
    e.colorHex = JsonRead::string(json, "colorHex");
    return e;
}

QList<Exchange> Exchange::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "Exchange list");
    QList<Exchange> list;
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

QColor Exchange::getColor() const
{
    // Converted on each call and not stored, so a later change to colorHex takes effect at once.
    return formatter::hexStringToColor(colorHex);
}

QString Exchange::toString() const
{
    return QStringLiteral("Exchange{id: ") + QString::number(id) + QStringLiteral(", exchangeName: ") + exchangeName
        + QStringLiteral(", websiteUrl: ") + websiteUrl + QStringLiteral(", logo: ") + logo
        + QStringLiteral(", colorHex: ") + colorHex + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const Exchange &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
