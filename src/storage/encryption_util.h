#pragma once
// The cipher of the key pairs' cloud copy. The backend service only ever stores what this produces, and
// other devices must read it back, so the format is fixed: AES-256 in counter mode over the PKCS7-padded
// UTF-8 text, key and counter start derived from the SHA-512 of the login password, Base64 outside.
//
// Nothing here logs: not the text, the password, nor the derived key.
#include "core/exceptions.h"

#include <QString>

// A cipher text whose padding does not check out: a wrong password or a damaged copy.
class PaddingException : public FormatException
{
public:
    using FormatException::FormatException;
};

namespace EncryptionUtil {

// The Base64 cipher text of plainText under password.
QString encrypt(const QString &plainText, const QString &password);

// The plain text back. Throws FormatException when cipherText is no Base64 and PaddingException when
// the padding is wrong (most wrong passwords). Malformed UTF-8 becomes U+FFFD instead of failing.
QString decrypt(const QString &cipherText, const QString &password);

} // namespace EncryptionUtil
