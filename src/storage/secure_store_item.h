#pragma once
// A cloud copy of one key pair as the backend service hands it back: the exchange name it is filed
// under and the enciphered pair.
#include "core/json.h"

#include <QDebug>
#include <QString>

#include <optional>

class SecureStoreItem
{
public:
    QString key;
    std::optional<QString> encryptedValue;

    // "key" must be a text and "encryptedValue" a text or null; anything else throws FormatException.
    static SecureStoreItem fromJson(const Json &json);
    Json toJson() const;

    // The pair's CSV text, deciphered with the login password. Throws when there is no value or it
    // cannot be deciphered (see EncryptionUtil::decrypt).
    QString decryptValue(const QString &password) const;

    QString toString() const;
};

QDebug operator<<(QDebug dbg, const SecureStoreItem &item);
