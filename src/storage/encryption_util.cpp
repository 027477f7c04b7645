#include "storage/encryption_util.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace EncryptionUtil {
namespace {

constexpr int kBlock = 16;

// Key and counter start. They are the leading hex digits of the digest taken as text, not the digest's
// bytes: copies made on other devices were enciphered that way, and they must stay readable.
struct KeyMaterial
{
    QByteArray key; // 32 bytes
    QByteArray iv;  // 16 bytes
    ~KeyMaterial()
    {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        OPENSSL_cleanse(iv.data(), size_t(iv.size()));
    }
};

KeyMaterial derive(const QString &password)
{
    QByteArray utf8 = password.toUtf8();
    QByteArray hex = QCryptographicHash::hash(utf8, QCryptographicHash::Sha512).toHex();
    KeyMaterial m{hex.left(32), hex.left(16)};
    OPENSSL_cleanse(utf8.data(), size_t(utf8.size()));
    OPENSSL_cleanse(hex.data(), size_t(hex.size()));
    return m;
}

// Counter mode is its own inverse: the same call enciphers and deciphers.
QByteArray aesCtr(const QByteArray &input, const KeyMaterial &m)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        throw AppException(QStringLiteral("Cipher context could not be created"));
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr,
                           reinterpret_cast<const unsigned char *>(m.key.constData()),
                           reinterpret_cast<const unsigned char *>(m.iv.constData()))
        != 1)
        throw AppException(QStringLiteral("Cipher could not be initialised"));
    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    // OpenSSL counts in int: feed the input in pieces that always fit. Counter mode streams, so the
    // result is the same as in one piece.
    constexpr qsizetype kPiece = qsizetype(1) << 30;
    qsizetype total = 0;
    int len = 0;
    for (qsizetype done = 0; done < input.size(); done += kPiece) {
        const int n = int(std::min(kPiece, input.size() - done));
        if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + total, &len,
                              reinterpret_cast<const unsigned char *>(input.constData()) + done, n)
            != 1)
            throw AppException(QStringLiteral("Cipher failed"));
        total += len;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + total, &len) != 1)
        throw AppException(QStringLiteral("Cipher failed"));
    total += len;
    out.resize(total);
    return out;
}

} // namespace

QString encrypt(const QString &plainText, const QString &password)
{
    const KeyMaterial m = derive(password);
    QByteArray data = plainText.toUtf8();
    // PKCS7: always at least one byte of padding, a whole block when the text already fills its blocks.
    const int pad = kBlock - int(data.size() % kBlock);
    data.append(QByteArray(pad, char(pad)));
    QByteArray cipher = aesCtr(data, m);
    OPENSSL_cleanse(data.data(), size_t(data.size()));
    return QString::fromLatin1(cipher.toBase64());
}

QString decrypt(const QString &cipherText, const QString &password)
{
    const auto decoded = QByteArray::fromBase64Encoding(cipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Characters outside Latin-1 turn into '?', which the strict decoder rejects as well.
    if (!decoded)
        throw FormatException(QStringLiteral("Cloud copy is not valid Base64"));
    const QByteArray &cipher = *decoded;
    if (cipher.isEmpty() || cipher.size() % kBlock != 0)
        throw PaddingException(QStringLiteral("Cloud copy has an invalid length"));

    const KeyMaterial m = derive(password);
    QByteArray plain = aesCtr(cipher, m);
    const int pad = static_cast<unsigned char>(plain.at(plain.size() - 1));
    bool ok = pad >= 1 && pad <= kBlock;
    for (int i = 0; ok && i < pad; ++i)
        ok = static_cast<unsigned char>(plain.at(plain.size() - 1 - i)) == pad;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        throw PaddingException(QStringLiteral("Cloud copy could not be deciphered: invalid padding"));
    }
    const QString text = QString::fromUtf8(plain.constData(), plain.size() - pad);
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return text;
}

} // namespace EncryptionUtil
