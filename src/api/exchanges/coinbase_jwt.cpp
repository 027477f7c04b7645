/*
 * Builds the signed web token that accompanies a private Coinbase request. create() loads the key
 * and supplies the current time and a random nonce, then build() encodes header and claims, signs
 * the joined text and appends the signature. Given time and nonce come in as arguments, so build()
 * itself reads no clock or random source.
 */
#include "api/exchanges/coinbase_jwt.h"

#include <QDateTime>
#include <QRandomGenerator>

QString CoinbaseJwt::uri(const QString &method, const QString &host, const QString &path)
{
    return method + QLatin1Char(' ') + host + path;
}

Json CoinbaseJwt::header(const QString &keyName, const QString &nonce)
{
    Json h = Json::object();
    h["kid"] = keyName.toStdString();
    h["nonce"] = nonce.toStdString();
    h["alg"] = "ES256";
    h["typ"] = "JWT";
    return h;
}

Json CoinbaseJwt::claims(const QString &keyName, const QString &uri, qint64 nowSeconds)
{
    Json c = Json::object();
    c["sub"] = keyName.toStdString();
    c["iss"] = "coinbase-cloud";
    // With now = 1000 the token is valid from 997 to 1060; the lead tolerates a receiver whose
    // clock runs up to 3 seconds behind.
    c["nbf"] = nowSeconds - kNotBeforeLeadSeconds;
    c["exp"] = nowSeconds + kLifetimeSeconds;
    c["aud"] = Json::array({"retail_rest_api_proxy"});
    c["uri"] = uri.toStdString();
    c["iat"] = nowSeconds;
    return c;
}

QString CoinbaseJwt::build(const Es256Signer &signer, const QString &keyName, const QString &method,
                           const QString &host, const QString &path, qint64 nowSeconds, const QString &nonce)
{
    // Encoded once and used both for signing and in the token, because the signature holds only
    // for exactly these bytes.
    const QByteArray signingInput = base64Url(JsonText::dump(header(keyName, nonce))) + '.'
                                    + base64Url(JsonText::dump(claims(keyName, uri(method, host, path), nowSeconds)));
    return QString::fromLatin1(signingInput + '.' + base64Url(signer.sign(signingInput)));
}

QString CoinbaseJwt::create(const QString &keyName, const QString &pemPrivateKey, const QString &method,
                            const QString &host, const QString &path)
{
    const Es256Signer signer = Es256Signer::fromPem(pemPrivateKey);
    return build(signer, keyName, method, host, path, QDateTime::currentSecsSinceEpoch(),
                 randomHexString(kNonceDigits));
}

QString CoinbaseJwt::randomHexString(int n)
{
    return randomHexString(n, *QRandomGenerator::system());
}

QString CoinbaseJwt::randomHexString(int n, QRandomGenerator &random)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    QString out;
    out.reserve(qMax(n, 0));
    // Zero or a negative n gives an empty text. bounded(16) yields 0 to 15, so the array's closing
    // null character is never picked.
    for (int i = 0; i < n; ++i)
        out += QLatin1Char(kDigits[random.bounded(16)]);
    return out;
}

QByteArray CoinbaseJwt::base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
