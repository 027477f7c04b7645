/*
 * Computes HMACs over bytes; the text versions convert to UTF-8 first and write the digest as hex
 * or Base64.
 */
#include "api/exchanges/hmac_signature.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

QByteArray HmacSignature::hmacSha256(const QByteArray &key, const QByteArray &message)
{
    // Qt takes the message before the key, the reverse of this method; both are QByteArray, so a
    // swap would still compile.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QByteArray HmacSignature::hmacSha512(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha512);
}

QString HmacSignature::bytesToHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString HmacSignature::hexHmacSha256(const QString &secret, const QString &text)
{
    return bytesToHex(hmacSha256(secret.toUtf8(), text.toUtf8()));
}

QString HmacSignature::base64HmacSha256(const QString &secret, const QString &text)
{
    // The 32 digest bytes give 44 characters, padding included.
    return QString::fromLatin1(hmacSha256(secret.toUtf8(), text.toUtf8()).toBase64());
}
