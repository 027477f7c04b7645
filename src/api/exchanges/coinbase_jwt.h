#pragma once
// The per-request web token of Coinbase's brokerage API: ES256 over a header and claims that bind the
// token to one method and path for one minute.
//
// Header, in this order: "kid" = key name, "nonce" = 16 random hex digits, "alg" = "ES256", "typ" = "JWT".
// Claims, in this order: "sub" = key name, "iss" = "coinbase-cloud", "nbf" = now - 3 s,
// "exp" = now + 60 s, "aud" = ["retail_rest_api_proxy"], "uri" = "<METHOD> <host><path>", "iat" = now.
//
// A connector makes one token per private request:
//   const QString jwt = CoinbaseJwt::create(keyPair.key, keyPair.secret, "GET",
//                                           brokerageBaseUrl.host(), "/api/v3/brokerage/accounts");
// create() throws FormatException before anything is sent when the secret is no EC P-256 key in PEM.
#include "api/exchanges/es256_signer.h"
#include "core/json.h"

#include <QByteArray>
#include <QString>

class QRandomGenerator;

class CoinbaseJwt
{
public:
    static constexpr qint64 kNotBeforeLeadSeconds = 3;
    static constexpr qint64 kLifetimeSeconds = 60;
    static constexpr int kNonceDigits = 16;

    // method + " " + host + path. The path carries no query, also where the data text is one.
    static QString uri(const QString &method, const QString &host, const QString &path);

    static Json header(const QString &keyName, const QString &nonce);
    static Json claims(const QString &keyName, const QString &uri, qint64 nowSeconds);

    // The compact token for fixed time and nonce: base64url(header) "." base64url(claims) "."
    // base64url(r || s), each without padding, JSON written without white space.
    static QString build(const Es256Signer &signer, const QString &keyName, const QString &method,
                         const QString &host, const QString &path, qint64 nowSeconds, const QString &nonce);

    // A fresh token: the current time and a nonce from the system's cryptographic random source.
    static QString create(const QString &keyName, const QString &pemPrivateKey, const QString &method,
                          const QString &host, const QString &path);

    // n lower-case hex digits, each drawn uniformly from 0 to 15. The default source is the system's
    // cryptographic one; a caller may pass its own.
    static QString randomHexString(int n);
    static QString randomHexString(int n, QRandomGenerator &random);

    // Base64url without padding.
    static QByteArray base64Url(const QByteArray &bytes);
};
