#pragma once
// Keyed hashes shared by the exchange signers. Keys and messages are bytes; the text overloads take
// the UTF-8 bytes of both, which is what every exchange signs.
#include <QByteArray>
#include <QString>

class HmacSignature
{
public:
    static QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
    static QByteArray hmacSha512(const QByteArray &key, const QByteArray &message);

    // Two lower-case hexadecimal digits per byte, the high half first.
    static QString bytesToHex(const QByteArray &bytes);

    // HMAC-SHA256 keyed with the UTF-8 bytes of secret over the UTF-8 bytes of text.
    static QString hexHmacSha256(const QString &secret, const QString &text);
    static QString base64HmacSha256(const QString &secret, const QString &text);
};
