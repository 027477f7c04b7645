/*
 * Turns one coin's JSON record into a value and formats it as text. The fields are filled one
 * after another into a local object, so an exception at one key discards it.
 */
#include "model/asset_metadata.h"

#include "model/json_read.h"
#include "model/model_support.h"

AssetMetadata AssetMetadata::fromJson(const Json &json)
{
    ModelText::requireObject(json, "AssetMetadata");
    AssetMetadata m;
    m.id = JsonRead::int64(json, "id");
    // The value read is a plain text, so logo is always set after a successful read.
    m.logo = JsonRead::string(json, "logo");
    m.name = JsonRead::string(json, "name");
    m.symbol = JsonRead::string(json, "symbol");
    m.slug = JsonRead::string(json, "slug");
    return m;
}

AssetMetadata AssetMetadata::empty() { return AssetMetadata(); }

QString AssetMetadata::toString() const
{
    // Only logo can be unset and needs text(); the other texts are appended directly.
    return QStringLiteral("AssetMetadata{id: ") + ModelText::integer(id) + QStringLiteral(", logo: ")
           + ModelText::text(logo) + QStringLiteral(", name: ") + name + QStringLiteral(", symbol: ") + symbol
           + QStringLiteral(", slug: ") + slug + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const AssetMetadata &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
