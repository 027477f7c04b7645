/*
 * Joins request fields into query text in a fixed order and hashes whatever text it is given,
 * keeping no state between calls. A caller must sign the final text, after any percent-encoding,
 * because one changed byte gives another signature.
 */
#include "api/exchanges/hex_query_signer.h"

#include "api/exchanges/hmac_signature.h"

QString HexQuerySigner::sign(const QString &apiSecret, const QString &text)
{
    return HmacSignature::hexHmacSha256(apiSecret, text);
}

QString HexQuerySigner::balanceQuery(const QString &timestamp)
{
    return QStringLiteral("timestamp=") + timestamp;
}

QString HexQuerySigner::orderQuery(const QString &symbol, const QString &side, const QString &quantityText,
                                  const QString &timestamp)
{
    return QStringLiteral("symbol=") + symbol + QStringLiteral("&side=") + side + QStringLiteral("&type=MARKET")
           + QStringLiteral("&quantity=") + quantityText + QStringLiteral("&timestamp=") + timestamp;
}

QString HexQuerySigner::orderInfoQuery(const QString &symbol, const QString &orderId, const QString &timestamp)
{
    return QStringLiteral("symbol=") + symbol + QStringLiteral("&orderId=") + orderId
           + QStringLiteral("&timestamp=") + timestamp;
}

QString HexQuerySigner::percentEncodeNonAscii(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        // Plain char may be signed: 0xC3 would then be negative, pass the ASCII test and be copied
        // unencoded.
        const auto byte = quint8(c);
        if (byte < 0x80) {
            out.append(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            // The two bytes of "é", C3 A9, become "%C3%A9".
            out.append('%').append(hex[byte >> 4]).append(hex[byte & 0xF]);
        }
    }
    // Only ASCII is left here, so Latin-1 loses nothing.
    return QString::fromLatin1(out);
}
