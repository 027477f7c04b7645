#include "api/exchanges/es256_signer.h"

#include "core/exceptions.h"

#include <QCryptographicHash>

#include <gcrypt.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

const QString kNotAKey = QStringLiteral("The API secret is not an EC P-256 private key in PEM form");

// libgcrypt must be initialised once per process before its first use. Another library of the
// process (the secret-service client) may have done so already; then it is left as it is.
void ensureGcrypt()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            // The key lives in ordinary memory in OpenSSL and Qt as well; secure memory would only
            // bring warnings here.
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        } else {
            gcry_check_version(nullptr);
        }
    });
}

struct SexpFree {
    void operator()(gcry_sexp_t s) const { gcry_sexp_release(s); }
};
using Sexp = std::unique_ptr<std::remove_pointer_t<gcry_sexp_t>, SexpFree>;

struct MpiFree {
    void operator()(gcry_mpi_t m) const { gcry_mpi_release(m); }
};
using Mpi = std::unique_ptr<std::remove_pointer_t<gcry_mpi_t>, MpiFree>;

[[noreturn]] void gcryptFailure(const char *step, gcry_error_t err)
{
    throw AppException(QStringLiteral("ES256 signing failed (%1: %2)")
                           .arg(QLatin1String(step), QString::fromUtf8(gcry_strerror(err))));
}

// r or s of the signature, written as 32 big-endian bytes.
QByteArray signatureHalf(gcry_sexp_t sig, const char *name)
{
    Sexp token(gcry_sexp_find_token(sig, name, 0));
    if (!token)
        gcryptFailure(name, GPG_ERR_INV_SEXP);
    Mpi value(gcry_sexp_nth_mpi(token.get(), 1, GCRYMPI_FMT_USG));
    if (!value)
        gcryptFailure(name, GPG_ERR_INV_SEXP);
    unsigned char buf[Es256Signer::kScalarSize];
    size_t written = 0;
    const gcry_error_t err = gcry_mpi_print(GCRYMPI_FMT_USG, buf, sizeof buf, &written, value.get());
    if (err)
        gcryptFailure(name, err);
    QByteArray out(Es256Signer::kScalarSize - qsizetype(written), '\0');
    out.append(reinterpret_cast<const char *>(buf), qsizetype(written));
    return out;
}

struct PkeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct BnFree {
    void operator()(BIGNUM *b) const { BN_clear_free(b); }
};

// An encrypted key must not make OpenSSL ask for a password on the terminal.
int noPassword(char *, int, int, void *) { return 0; }

bool isP256(EVP_PKEY *key)
{
    if (!EVP_PKEY_is_a(key, "EC"))
        return false;
    char group[80] = {};
    size_t len = 0;
    if (!EVP_PKEY_get_group_name(key, group, sizeof group, &len))
        return false;
    int nid = OBJ_sn2nid(group);
    if (nid == NID_undef)
        nid = EC_curve_nist2nid(group);
    return nid == NID_X9_62_prime256v1;
}

} // namespace

Es256Signer Es256Signer::fromPem(const QString &pem)
{
    const QByteArray text = pem.toUtf8();
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(text.constData(), int(text.size())));
    if (!bio)
        throw FormatException(kNotAKey);
    std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassword, nullptr));
    BIGNUM *rawD = nullptr;
    const bool ok = key && isP256(key.get()) && EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &rawD);
    std::unique_ptr<BIGNUM, BnFree> d(rawD);
    // OpenSSL's reasons could quote parts of the input; none of them reaches the caller.
    ERR_clear_error();
    if (!ok || !d)
        throw FormatException(kNotAKey);
    Es256Signer signer;
    if (BN_bn2binpad(d.get(), signer.d_.data(), kScalarSize) != kScalarSize)
        throw FormatException(kNotAKey);
    return signer;
}

Es256Signer Es256Signer::fromPrivateScalar(const QByteArray &d)
{
    if (d.size() != kScalarSize || std::all_of(d.begin(), d.end(), [](char c) { return c == 0; }))
        throw FormatException(QStringLiteral("An ES256 private scalar has 32 bytes and is not zero"));
    Es256Signer signer;
    std::copy(d.begin(), d.end(), signer.d_.begin());
    return signer;
}

Es256Signer::Es256Signer(Es256Signer &&other) noexcept : d_(other.d_)
{
    other.wipe();
}

Es256Signer &Es256Signer::operator=(Es256Signer &&other) noexcept
{
    if (this != &other) {
        d_ = other.d_;
        other.wipe();
    }
    return *this;
}

Es256Signer::~Es256Signer()
{
    wipe();
}

void Es256Signer::wipe() noexcept
{
    OPENSSL_cleanse(d_.data(), d_.size());
}

QByteArray Es256Signer::sign(const QByteArray &message) const
{
    return signDigest(QCryptographicHash::hash(message, QCryptographicHash::Sha256));
}

QByteArray Es256Signer::signDigest(const QByteArray &sha256Digest) const
{
    if (sha256Digest.size() != 32)
        throw AppException(QStringLiteral("ES256 signs a 32-byte SHA-256 digest"));
    // A moved-from signer holds zeros; libgcrypt would sign with that "key" without complaint.
    if (std::all_of(d_.begin(), d_.end(), [](unsigned char c) { return c == 0; }))
        throw AppException(QStringLiteral("The ES256 signer holds no key"));
    ensureGcrypt();

    gcry_sexp_t raw = nullptr;
    // %b passes the scalar as bytes: no text copy of it is made. libgcrypt derives the public point.
    gcry_error_t err = gcry_sexp_build(&raw, nullptr, "(private-key (ecc (curve \"NIST P-256\") (d %b)))",
                                       int(d_.size()), d_.data());
    if (err)
        gcryptFailure("key", err);
    Sexp key(raw);

    err = gcry_sexp_build(&raw, nullptr, "(data (flags rfc6979) (hash sha256 %b))", int(sha256Digest.size()),
                          sha256Digest.constData());
    if (err)
        gcryptFailure("data", err);
    Sexp data(raw);

    err = gcry_pk_sign(&raw, data.get(), key.get());
    if (err)
        gcryptFailure("sign", err);
    Sexp sig(raw);

    return signatureHalf(sig.get(), "r") + signatureHalf(sig.get(), "s");
}
