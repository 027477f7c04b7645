/*
 * Converts one cloud copy between JSON and its fields and deciphers its value on request. The
 * value stays enciphered in the item itself: only decryptValue yields the plain text, and it does
 * not store it.
 */
#include "storage/secure_store_item.h"

#include "core/exceptions.h"
#include "model/json_read.h"
#include "storage/encryption_util.h"

SecureStoreItem SecureStoreItem::fromJson(const Json &json)
{
    if (!json.is_object())
        throw FormatException(QStringLiteral("SecureStoreItem: expected a JSON object"));
    SecureStoreItem item;
    item.key = JsonRead::string(json, "key");
    const Json &value = JsonRead::member(json, "encryptedValue");
    // Checked before the conversion, so a number or object is reported under the field's name. A
    // null passes and leaves encryptedValue without a value.
    if (!value.is_null() && !value.is_string())
        throw FormatException(QStringLiteral("Field \"encryptedValue\": expected a text or null"));
    if (value.is_string())
        item.encryptedValue = QString::fromStdString(value.get<std::string>());
    return item;
}

Json SecureStoreItem::toJson() const
{
    Json j = Json::object();
    j["key"] = key.toStdString();
    j["encryptedValue"] = encryptedValue ? Json(encryptedValue->toStdString()) : Json(nullptr);
    return j;
}

QString SecureStoreItem::decryptValue(const QString &password) const
{
    // Guards the dereference below. An empty text still counts as a value and goes on to decrypt,
    // whereas null stops here.
    if (!encryptedValue)
        throw FormatException(QStringLiteral("The cloud copy of ") + key + QStringLiteral(" holds no value"));
    return EncryptionUtil::decrypt(*encryptedValue, password);
}

QString SecureStoreItem::toString() const
{
    // Prints the value as it was received, still enciphered.
    return QStringLiteral("SecureStoreItem{key: ") + key + QStringLiteral(", encryptedValue: ")
        + encryptedValue.value_or(QStringLiteral("null")) + QStringLiteral("}");
}

QDebug operator<<(QDebug dbg, const SecureStoreItem &item)
{
    QDebugStateSaver saver(dbg);
    dbg.noquote() << item.toString();
    return dbg;
}
