// ES256 signing and the Coinbase web token.
//
// The deterministic signer is checked against the RFC 6979 known answers; tokens are checked by
// verifying them with OpenSSL against the public key, since an ES256 token has no other fixed value
// to compare with (the JWS appendix example was made with a random per-message value).
#include "api/exchanges/coinbase_jwt.h"
#include "api/exchanges/es256_signer.h"
#include "core/exceptions.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---------------------------------------------------------------------------------------------------
// OpenSSL helpers of the tests: verification is done by a different library than the signing.

struct PkeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey publicKeyFromPem(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    Pkey key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return key;
}

// A P-256 public key from its affine coordinates (32 big-endian bytes each).
Pkey publicKeyFromXY(const QByteArray &x, const QByteArray &y)
{
    const QByteArray point = QByteArray(1, '\x04') + x + y;
    OSSL_PARAM_BLD *bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
    OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, point.constData(), size_t(point.size()));
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY *key = nullptr;
    EVP_PKEY_fromdata_init(ctx);
    EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    return Pkey(key);
}

// JWS signatures are r || s; OpenSSL verifies the DER form.
QByteArray rawToDer(const QByteArray &raw)
{
    ECDSA_SIG *sig = ECDSA_SIG_new();
    BIGNUM *r = BN_bin2bn(reinterpret_cast<const unsigned char *>(raw.constData()), 32, nullptr);
    BIGNUM *s = BN_bin2bn(reinterpret_cast<const unsigned char *>(raw.constData()) + 32, 32, nullptr);
    ECDSA_SIG_set0(sig, r, s);
    unsigned char *der = nullptr;
    const int len = i2d_ECDSA_SIG(sig, &der);
    QByteArray out(reinterpret_cast<const char *>(der), len);
    OPENSSL_free(der);
    ECDSA_SIG_free(sig);
    return out;
}

bool verifyEs256(EVP_PKEY *key, const QByteArray &message, const QByteArray &rawSignature)
{
    if (!key || rawSignature.size() != 64)
        return false;
    const QByteArray der = rawToDer(rawSignature);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1
                    && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(der.constData()), size_t(der.size()),
                                        reinterpret_cast<const unsigned char *>(message.constData()),
                                        size_t(message.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

QByteArray fromBase64Url(const QByteArray &text)
{
    return QByteArray::fromBase64(text, QByteArray::Base64UrlEncoding);
}

// Checks a compact token against a public key; answers its header and claims.
struct DecodedToken {
    QByteArray headerJson;
    QByteArray claimsJson;
    bool verified = false;
};

DecodedToken decode(const QString &token, EVP_PKEY *key)
{
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return {};
    DecodedToken out;
    out.headerJson = fromBase64Url(parts[0]);
    out.claimsJson = fromBase64Url(parts[1]);
    out.verified = verifyEs256(key, parts[0] + '.' + parts[1], fromBase64Url(parts[2]));
    return out;
}

QByteArray privatePem(EVP_PKEY *key, bool traditional)
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (traditional)
        PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    QByteArray out(data, len);
    BIO_free(bio);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Keys

// coinbase-advanced-py tests/constants.py: the SDK's EC P-256 test key (SEC1 form) and its public key.
const QString kSdkKeyName = QStringLiteral("organizations/test-organization/apiKeys/test-api-key");
const QString kSdkSec1Pem = QStringLiteral(
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MHcCAQEEIKwf3Uox30cRWzRBOPoPOH5p0Gpb0Dt8zUKXUEM5fMkGoAoGCCqGSM49\n"
    "AwEHoUQDQgAEbAtpLlSZYVOwYICz+uEyxcS29vRIujiES/gQ1DC7FV4zK4JuYE9v\n"
    "qDyGZQYjdXHLM7I6f/QnnOITL+dXYWBHRA==\n"
    "-----END EC PRIVATE KEY-----\n");
const QByteArray kSdkPublicPem = QByteArrayLiteral(
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEbAtpLlSZYVOwYICz+uEyxcS29vRI\n"
    "ujiES/gQ1DC7FV4zK4JuYE9vqDyGZQYjdXHLM7I6f/QnnOITL+dXYWBHRA==\n"
    "-----END PUBLIC KEY-----\n");
// The same key as PKCS#8: openssl pkcs8 -topk8 -nocrypt -in sdk_key.pem
const QString kSdkPkcs8Pem = QStringLiteral(
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgrB/dSjHfRxFbNEE4\n"
    "+g84fmnQalvQO3zNQpdQQzl8yQahRANCAARsC2kuVJlhU7BggLP64TLFxLb29Ei6\n"
    "OIRL+BDUMLsVXjMrgm5gT2+oPIZlBiN1ccszsjp/9Cec4hMv51dhYEdE\n"
    "-----END PRIVATE KEY-----\n");
// The same key without its optional public part: openssl ec -in sdk_key.pem -no_public
const QString kSdkSec1NoPublicPem = QStringLiteral(
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MDECAQEEIKwf3Uox30cRWzRBOPoPOH5p0Gpb0Dt8zUKXUEM5fMkGoAoGCCqGSM49\n"
    "AwEH\n"
    "-----END EC PRIVATE KEY-----\n");
// coinbase-advanced-py tests/constants.py: an Ed25519 key, which this token does not use.
const QString kSdkEd25519Pem = QStringLiteral(
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEIJNAVJ4tKdL2RtQXaVY0uqIASe5MZut9ACdnTfrbqbrQ\n"
    "-----END PRIVATE KEY-----\n");

// ---------------------------------------------------------------------------------------------------
// Es256Signer

// RFC 6979 appendix A.2.5, ECDSA on P-256 with SHA-256.
const QByteArray kRfc6979D = QByteArray::fromHex("C9AFA9D845BA75166B5C215767B1D6934E50C3DB36E89B127B8A622B120F6721");

TEST(Es256Signer, DeterministicKnownAnswers)
{
    struct Case {
        const char *message;
        const char *r;
        const char *s;
    };
    const Case cases[] = {
        {"sample", "EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716",
         "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8"},
        {"test", "F1ABB023518351CD71D881567B1EA663ED3EFCF6C5132B354F28D3B0B7D38367",
         "019F4113742A2B14BD25926B49C649155F267E60D3814B4C0CC84250E46F0083"},
    };
    const Es256Signer signer = Es256Signer::fromPrivateScalar(kRfc6979D);
    for (const Case &c : cases) {
        const QByteArray sig = signer.sign(QByteArray(c.message));
        ASSERT_EQ(sig.size(), 64);
        EXPECT_EQ(sig.left(32).toHex().toUpper(), QByteArray(c.r)) << c.message;
        // s of "test" starts with a zero byte: the half stays 32 bytes, left-padded.
        EXPECT_EQ(sig.mid(32).toHex().toUpper(), QByteArray(c.s)) << c.message;
    }
}

TEST(Es256Signer, SignatureVerifiesWithTheRfc6979PublicKey)
{
    const Pkey key = publicKeyFromXY(QByteArray::fromHex("60FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"),
                                     QByteArray::fromHex("7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299"));
    ASSERT_TRUE(key);
    const QByteArray message("a message of some length");
    const QByteArray sig = Es256Signer::fromPrivateScalar(kRfc6979D).sign(message);
    EXPECT_TRUE(verifyEs256(key.get(), message, sig));
    EXPECT_FALSE(verifyEs256(key.get(), message + '!', sig));
}

// RFC 7515 appendix A.3: an ES256 JWS with its key as JWK.
const QByteArray kRfc7515X = "f83OJ3D2xF1Bg8vub9tLe1gHMzV76e8Tus9uPHvRVEU";
const QByteArray kRfc7515Y = "x_FEzRu9m36HLN_tue659LNpXW6pCyStikYjKIWI5a0";
const QByteArray kRfc7515D = "jpsQnnGQmL-YBIffH1136cspYG6-0iY7X1fCE9-E9LI";
const QByteArray kRfc7515Jws =
    "eyJhbGciOiJFUzI1NiJ9.eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ"
    ".DtEhU3ljbEg8L38VWAfUAqOyKAM6-Xx-F4GawxaepmXFCgfTjDxw5djxLa8ISlSApmWQxfKTUJqPP3-Kg6NU1Q";

TEST(Es256Signer, JwsAppendixExampleVerifiesAndOurSignatureOfItToo)
{
    const Pkey key = publicKeyFromXY(fromBase64Url(kRfc7515X), fromBase64Url(kRfc7515Y));
    ASSERT_TRUE(key);
    const QList<QByteArray> parts = kRfc7515Jws.split('.');
    ASSERT_EQ(parts.size(), 3);
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    // The published signature, r || s in Base64url, checks out with the test's verifier...
    EXPECT_TRUE(verifyEs256(key.get(), signingInput, fromBase64Url(parts[2])));
    // ...and the signer, given the example's private key, makes one that checks out with the same key.
    const Es256Signer signer = Es256Signer::fromPrivateScalar(fromBase64Url(kRfc7515D));
    const QByteArray ours = signer.sign(signingInput);
    EXPECT_TRUE(verifyEs256(key.get(), signingInput, ours));
    EXPECT_EQ(signer.sign(signingInput), ours); // deterministic
}

TEST(Es256Signer, SameKeyFromEveryPemFormSignsTheSame)
{
    const QByteArray message("GET api.coinbase.com/api/v3/brokerage/accounts");
    const QByteArray expected = Es256Signer::fromPem(kSdkSec1Pem).sign(message);
    EXPECT_EQ(Es256Signer::fromPem(kSdkPkcs8Pem).sign(message), expected);
    EXPECT_EQ(Es256Signer::fromPem(kSdkSec1NoPublicPem).sign(message), expected);
    // Line ends as a Windows editor writes them.
    QString crlf = kSdkSec1Pem;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_EQ(Es256Signer::fromPem(crlf).sign(message), expected);

    const Pkey key = publicKeyFromPem(kSdkPublicPem);
    EXPECT_TRUE(verifyEs256(key.get(), message, expected));
}

TEST(Es256Signer, FreshlyGeneratedKeysInBothPemForms)
{
    for (int i = 0; i < 4; ++i) {
        Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
        ASSERT_TRUE(key);
        const QByteArray message = QByteArray::number(i) + " message";
        for (const bool traditional : {true, false}) {
            const QByteArray pem = privatePem(key.get(), traditional);
            ASSERT_TRUE(pem.contains(traditional ? "BEGIN EC PRIVATE KEY" : "BEGIN PRIVATE KEY"));
            const QByteArray sig = Es256Signer::fromPem(QString::fromLatin1(pem)).sign(message);
            EXPECT_TRUE(verifyEs256(key.get(), message, sig)) << i << traditional;
        }
    }
}

TEST(Es256Signer, MovedFromSignerNoLongerHoldsTheKey)
{
    Es256Signer a = Es256Signer::fromPrivateScalar(kRfc6979D);
    Es256Signer b = std::move(a);
    const QByteArray sig = b.sign(QByteArray("sample"));
    EXPECT_EQ(sig.left(32).toHex().toUpper(), QByteArray("EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716"));
    // A zero scalar cannot sign: the moved-from signer fails instead of signing with the key.
    EXPECT_THROW(a.sign(QByteArray("sample")), AppException); // NOLINT(bugprone-use-after-move)
}

QByteArray pemOf(EVP_PKEY *key) { return privatePem(key, false); }

TEST(Es256Signer, SecretsThatAreNoP256KeyFailClearlyWithoutQuotingThem)
{
    Pkey rsa(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(1024)));
    Pkey p384(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384"));
    Pkey p256(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    ASSERT_TRUE(rsa && p384 && p256);

    // An encrypted key must fail, not ask for a password.
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, p256.get(), EVP_aes_128_cbc(), nullptr, 0, nullptr, const_cast<char *>("pass"));
    char *data = nullptr;
    const QByteArray encrypted(data, BIO_get_mem_data(bio, &data));
    BIO_free(bio);
    ASSERT_TRUE(encrypted.contains("ENCRYPTED"));

    QString literalNewlines = kSdkSec1Pem;
    literalNewlines.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    const QString body = kSdkSec1Pem.section(QLatin1Char('\n'), 1, 3);

    const QString secrets[] = {
        QString(),
        QStringLiteral("kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg=="),
        body,                                 // the key's Base64 without the PEM armour
        kSdkSec1Pem.left(80),                 // cut short
        QString::fromLatin1(kSdkPublicPem),   // a public key
        kSdkEd25519Pem,
        QString::fromLatin1(pemOf(rsa.get())),
        QString::fromLatin1(pemOf(p384.get())),
        QString::fromLatin1(encrypted),
        literalNewlines,
    };
    for (const QString &secret : secrets) {
        try {
            Es256Signer::fromPem(secret);
            ADD_FAILURE() << "accepted: " << secret.left(40).toStdString();
        } catch (const FormatException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("The API secret is not an EC P-256 private key in PEM form"));
        }
    }
}

TEST(Es256Signer, RawScalarMustBe32NonZeroBytes)
{
    EXPECT_THROW(Es256Signer::fromPrivateScalar(QByteArray(31, '\x01')), FormatException);
    EXPECT_THROW(Es256Signer::fromPrivateScalar(QByteArray(33, '\x01')), FormatException);
    EXPECT_THROW(Es256Signer::fromPrivateScalar(QByteArray(32, '\0')), FormatException);
}

// ---------------------------------------------------------------------------------------------------
// CoinbaseJwt

TEST(CoinbaseJwt, TokenHasTheFieldsInOrderAndVerifies)
{
    const Es256Signer signer = Es256Signer::fromPem(kSdkSec1Pem);
    const QString token = CoinbaseJwt::build(signer, kSdkKeyName, QStringLiteral("GET"), QStringLiteral("api.coinbase.com"),
                                             QStringLiteral("/api/v3/brokerage/accounts"), 1700000000,
                                             QStringLiteral("0123456789abcdef"));
    EXPECT_FALSE(token.contains(QLatin1Char('='))); // no padding
    EXPECT_FALSE(token.contains(QLatin1Char('+')) || token.contains(QLatin1Char('/')));

    const Pkey key = publicKeyFromPem(kSdkPublicPem);
    const DecodedToken decoded = decode(token, key.get());
    EXPECT_TRUE(decoded.verified);
    EXPECT_EQ(decoded.headerJson, QByteArray(R"({"kid":"organizations/test-organization/apiKeys/test-api-key",)"
                                             R"("nonce":"0123456789abcdef","alg":"ES256","typ":"JWT"})"));
    EXPECT_EQ(decoded.claimsJson, QByteArray(R"({"sub":"organizations/test-organization/apiKeys/test-api-key",)"
                                             R"("iss":"coinbase-cloud","nbf":1699999997,"exp":1700000060,)"
                                             R"("aud":["retail_rest_api_proxy"],)"
                                             R"("uri":"GET api.coinbase.com/api/v3/brokerage/accounts","iat":1700000000})"));

    // Same inputs, same token; another path, another signature.
    EXPECT_EQ(CoinbaseJwt::build(signer, kSdkKeyName, QStringLiteral("GET"), QStringLiteral("api.coinbase.com"),
                                 QStringLiteral("/api/v3/brokerage/accounts"), 1700000000, QStringLiteral("0123456789abcdef")),
              token);
    const QString other = CoinbaseJwt::build(signer, kSdkKeyName, QStringLiteral("POST"), QStringLiteral("api.coinbase.com"),
                                             QStringLiteral("/api/v3/brokerage/orders"), 1700000000,
                                             QStringLiteral("0123456789abcdef"));
    EXPECT_NE(other.section(QLatin1Char('.'), 2), token.section(QLatin1Char('.'), 2));
    EXPECT_TRUE(decode(other, key.get()).verified);
}

TEST(CoinbaseJwt, UriIsMethodSpaceHostAndPathWithoutQuery)
{
    EXPECT_EQ(CoinbaseJwt::uri(QStringLiteral("GET"), QStringLiteral("api.coinbase.com"),
                               QStringLiteral("/api/v3/brokerage/orders/historical/batch")),
              QStringLiteral("GET api.coinbase.com/api/v3/brokerage/orders/historical/batch"));
}

TEST(CoinbaseJwt, CreateUsesTheCurrentTimeAndAFreshNonce)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString first = CoinbaseJwt::create(kSdkKeyName, kSdkPkcs8Pem, QStringLiteral("GET"),
                                              QStringLiteral("api.coinbase.com"), QStringLiteral("/api/v3/brokerage/accounts"));
    const QString second = CoinbaseJwt::create(kSdkKeyName, kSdkPkcs8Pem, QStringLiteral("GET"),
                                               QStringLiteral("api.coinbase.com"), QStringLiteral("/api/v3/brokerage/accounts"));
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const Pkey key = publicKeyFromPem(kSdkPublicPem);
    const DecodedToken a = decode(first, key.get());
    const DecodedToken b = decode(second, key.get());
    ASSERT_TRUE(a.verified);
    ASSERT_TRUE(b.verified);

    const Json header = JsonText::parse(a.headerJson);
    const Json claims = JsonText::parse(a.claimsJson);
    const QString nonce = QString::fromStdString(header.at("nonce").get<std::string>());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(nonce).hasMatch()) << nonce.toStdString();
    EXPECT_NE(JsonText::parse(b.headerJson).at("nonce"), header.at("nonce"));

    const qint64 iat = claims.at("iat").get<qint64>();
    EXPECT_GE(iat, before);
    EXPECT_LE(iat, after);
    EXPECT_EQ(claims.at("nbf").get<qint64>(), iat - 3);
    EXPECT_EQ(claims.at("exp").get<qint64>(), iat + 60);
}

TEST(CoinbaseJwt, CreateWithABadSecretFailsBeforeSigning)
{
    EXPECT_THROW(CoinbaseJwt::create(kSdkKeyName, QStringLiteral("not a key"), QStringLiteral("GET"),
                                     QStringLiteral("api.coinbase.com"), QStringLiteral("/api/v3/brokerage/accounts")),
                 FormatException);
}

TEST(CoinbaseJwt, RandomHexString)
{
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]*$"));
    for (const int n : {0, 1, 8, 16, 64}) {
        const QString s = CoinbaseJwt::randomHexString(n);
        EXPECT_EQ(s.size(), n);
        EXPECT_TRUE(hex.match(s).hasMatch()) << s.toStdString();
    }
    // Every digit turns up: each is drawn from all 16.
    QRandomGenerator seeded(7);
    const QString many = CoinbaseJwt::randomHexString(2000, seeded);
    for (const QChar digit : QStringLiteral("0123456789abcdef"))
        EXPECT_TRUE(many.contains(digit)) << digit.toLatin1();
    EXPECT_TRUE(hex.match(many).hasMatch());
}

} // namespace
