#pragma once
// The signature of a private Kraken request ("API-Sign"):
//   Base64( HMAC-SHA512( key = Base64-decoded API secret, message = path bytes + SHA-256(nonce + data) ) )
//
// The SHA-256 digest is not computed on the device in the connector: the backend's hash service
// (BackendAPI::velmoraHashSha256) answers it as Base64 for the text hashInput(nonce, data). sha256()
// computes the same digest locally for tests and fakes.
//
// A connector signs in this order, so that a malformed secret fails before any request:
//   const QByteArray key = KrakenSigner::decodeSecret(keyPair.secret);          // may throw
//   const QString hash = co_await backend->velmoraHashSha256(KrakenSigner::hashInput(nonce, data));
//   const QString sign = KrakenSigner::sign(key, path, KrakenSigner::decodeDigest(hash));  // may throw
#include <QByteArray>
#include <QString>

class KrakenSigner
{
public:
    // The API secret as key bytes. Throws FormatException (without the secret) when it is not Base64.
    static QByteArray decodeSecret(const QString &apiSecret);

    // The text whose SHA-256 digest the signature covers: the nonce directly followed by the data.
    static QString hashInput(const QString &nonce, const QString &data);

    // The raw 32-byte SHA-256 digest of hashInput(nonce, data).
    static QByteArray sha256(const QString &nonce, const QString &data);

    // The digest as the hash service answers it (Base64) back to its 32 bytes. Throws FormatException
    // when the text is not Base64 of exactly 32 bytes.
    static QByteArray decodeDigest(const QString &digestBase64);

    // Base64 of HMAC-SHA512 under key over the UTF-8 bytes of path followed by the raw digest bytes.
    static QString sign(const QByteArray &key, const QString &path, const QByteArray &digest);

    // Convenience: decodeSecret, decodeDigest and sign in one call.
    static QString sign(const QString &apiSecret, const QString &path, const QString &digestBase64);
};
