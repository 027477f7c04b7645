/*
 * Turns a Base64 secret and a SHA-256 digest into a signature text through functions that keep no
 * state and send nothing. Both Base64 inputs pass through one strict decoder that reports failure
 * as an empty optional, and each caller turns that into its own FormatException. Byte order
 * decides the result: nonce before data in the digest, path before digest in the HMAC.
 */
#include "api/exchanges/kraken_signer.h"

#include "api/exchanges/hmac_signature.h"
#include "core/exceptions.h"

#include <QCryptographicHash>

#include <optional>

namespace {

constexpr qsizetype kSha256Size = 32;

// Standard alphabet, no white space: a secret in the URL-safe alphabet is not what Kraken hands out.
// Characters outside Latin-1 become '?' in toLatin1() and fail like any other stray character.
std::optional<QByteArray> strictBase64(const QString &text)
{
    // Without the abort flag Qt skips stray characters and would return a wrong key instead of a
    // failure.
    const auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace

QByteArray KrakenSigner::decodeSecret(const QString &apiSecret)
{
    const auto key = strictBase64(apiSecret);
    if (!key)
        throw FormatException(QStringLiteral("The Kraken API secret is not valid Base64"));
    return *key;
}

QString KrakenSigner::hashInput(const QString &nonce, const QString &data)
{
    return nonce + data;
}

QByteArray KrakenSigner::sha256(const QString &nonce, const QString &data)
{
    return QCryptographicHash::hash(hashInput(nonce, data).toUtf8(), QCryptographicHash::Sha256);
}

QByteArray KrakenSigner::decodeDigest(const QString &digestBase64)
{
    const auto digest = strictBase64(digestBase64);
    // The length check catches hex as well: 64 hex characters pass as Base64 but decode to 48
    // bytes.
    if (!digest || digest->size() != kSha256Size)
        throw FormatException(QStringLiteral("The hash service answered no SHA-256 digest"));
    return *digest;
}

QString KrakenSigner::sign(const QByteArray &key, const QString &path, const QByteArray &digest)
{
    return QString::fromLatin1(HmacSignature::hmacSha512(key, path.toUtf8() + digest).toBase64());
}

QString KrakenSigner::sign(const QString &apiSecret, const QString &path, const QString &digestBase64)
{
    const QByteArray key = decodeSecret(apiSecret);
    return sign(key, path, decodeDigest(digestBase64));
}
