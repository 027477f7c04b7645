#pragma once
// ES256 signing (ECDSA on NIST P-256 over SHA-256) with deterministic per-message values as in
// RFC 6979, so that the same key and message always give the same signature and no weak random
// source can ever leak the key.
//
// The private key is read from PEM with OpenSSL (SEC1 "EC PRIVATE KEY" or PKCS#8 "PRIVATE KEY");
// the signing itself is libgcrypt's, since OpenSSL 3.0 has no deterministic ECDSA.
//
// The signer holds the private scalar only; it is wiped when the signer goes. It can be moved, not
// copied, so the scalar exists once.
#include <QByteArray>
#include <QString>

#include <array>

class Es256Signer
{
public:
    static constexpr int kScalarSize = 32;
    static constexpr int kSignatureSize = 64;

    // Reads an unencrypted EC P-256 private key in PEM form. Throws FormatException for anything else
    // (no PEM, another curve or key type, an encrypted key); the message never holds the key text.
    static Es256Signer fromPem(const QString &pem);

    // A signer for the private scalar d, 32 big-endian bytes. Throws FormatException for another
    // length or zero.
    static Es256Signer fromPrivateScalar(const QByteArray &d);

    Es256Signer(Es256Signer &&other) noexcept;
    Es256Signer &operator=(Es256Signer &&other) noexcept;
    Es256Signer(const Es256Signer &) = delete;
    Es256Signer &operator=(const Es256Signer &) = delete;
    ~Es256Signer();

    // The signature of message as r and s, each 32 big-endian bytes (left-padded with zeros), 64
    // bytes in all: the form JSON web signatures use. Throws AppException if libgcrypt fails or the
    // signer was moved from.
    QByteArray sign(const QByteArray &message) const;
    // The same for a message already hashed with SHA-256 (32 bytes).
    QByteArray signDigest(const QByteArray &sha256Digest) const;

private:
    Es256Signer() = default;
    void wipe() noexcept;

    std::array<unsigned char, kScalarSize> d_{};
};
