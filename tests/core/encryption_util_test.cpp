/*
 * Pins the text form of enciphered credentials and the way SecureStoreItem opens them with the
 * login password. encrypt gives Base64 text, the same for the same input. decrypt reverses it,
 * throwing FormatException for bad Base64 and PaddingException for a wrong block length or
 * padding. SecureStoreItem carries a key and an optional cipher text, which decryptValue needs.
 */
#include "storage/encryption_util.h"
#include "storage/secure_store_item.h"

#include "core/debug_log.h"

#include <gtest/gtest.h>

namespace {
// The letter outside ASCII makes the results depend on how the password is turned into bytes.
const QString kPassword = QStringLiteral("pässwort");
}

// Copies on the backend were made by other devices: this exact text must keep deciphering.
TEST(EncryptionUtil, KnownAnswerFromTheCommandLineTool)
{
    // A fixed text catches a change made to both directions at once, which a round trip would not
    // notice.
    const QString cipher = QStringLiteral("OCcdm7wsZX0tuIdaWCBjWP7uzVTKBeiuTsPAVY3xJxY=");
    EXPECT_EQ(EncryptionUtil::encrypt(QStringLiteral("APIKEY;SECRET;Kraken"), kPassword), cipher);
    EXPECT_EQ(EncryptionUtil::decrypt(cipher, kPassword), QStringLiteral("APIKEY;SECRET;Kraken"));
}

TEST(EncryptionUtil, RoundTripsTextsOfEveryPaddingLength)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("0123456789abcdef"),               // one full block gains a whole block
        QStringLiteral("Schlüssel;Geheimnis€;Kraken 🚀"), // non-ASCII, multi-byte
        QString(100, QLatin1Char('x')),
    };
    for (const auto &text : texts) {
        const QString cipher = EncryptionUtil::encrypt(text, kPassword);
        const int bytes = QByteArray::fromBase64(cipher.toLatin1()).size();
        // Padding adds 1 to 16 bytes: 0 bytes become 16, 16 become 32 and 100 become (6 + 1) * 16
        // = 112. UTF-8 bytes count here, not QString units.
        EXPECT_EQ(bytes, (text.toUtf8().size() / 16 + 1) * 16) << text.toStdString();
        EXPECT_EQ(EncryptionUtil::encrypt(text, kPassword), cipher) << "deterministic";
        EXPECT_EQ(EncryptionUtil::decrypt(cipher, kPassword), text);
    }
    // Base64 writes 4 characters per started group of 3 bytes: 16 bytes make 6 groups, 32 bytes
    // make 11.
    EXPECT_EQ(EncryptionUtil::encrypt(QString(), kPassword).size(), 24);
    EXPECT_EQ(EncryptionUtil::encrypt(QStringLiteral("0123456789abcdef"), kPassword).size(), 44);
}

TEST(EncryptionUtil, WrongPasswordNeverGivesThePlainText)
{
    const QString plain = QStringLiteral("APIKEY;SECRET;Kraken");
    const QString cipher = EncryptionUtil::encrypt(plain, kPassword);
    for (const auto &other : {QStringLiteral("passwort"), QStringLiteral("pässwort "), QStringLiteral("")}) {
        // A wrong password can by chance leave bytes that look like valid padding, so either
        // outcome passes. A decrypt that does not throw is therefore no proof of the right
        // password.
        try {
            EXPECT_NE(EncryptionUtil::decrypt(cipher, other), plain);
        } catch (const PaddingException &) {
            SUCCEED();
        }
    }
    // With this pair the padding check is what catches it.
    EXPECT_THROW(EncryptionUtil::decrypt(cipher, QStringLiteral("passwort")), PaddingException);
}

TEST(EncryptionUtil, RejectsTextThatIsNoBase64OrNoWholeBlock)
{
    EXPECT_THROW(EncryptionUtil::decrypt(QStringLiteral("not base64!"), kPassword), FormatException);
    EXPECT_THROW(EncryptionUtil::decrypt(QStringLiteral("ÖÄÜ="), kPassword), FormatException);
    EXPECT_THROW(EncryptionUtil::decrypt(QStringLiteral("AAAA"), kPassword), PaddingException); // 3 bytes
    // Even empty plain text enciphers to one block, so empty cipher text is an error, not an empty
    // result.
    EXPECT_THROW(EncryptionUtil::decrypt(QString(), kPassword), PaddingException);
}

TEST(EncryptionUtil, LogsNothing)
{
    DebugLog::Capture capture;
    EncryptionUtil::decrypt(EncryptionUtil::encrypt(QStringLiteral("APIKEY;SECRET;Kraken"), kPassword), kPassword);
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(SecureStoreItem, ReadsBackendRecordsAndDecipheresWithTheLoginPassword)
{
    const auto item = SecureStoreItem::fromJson(Json::parse(
        R"({"key":"Kraken","encryptedValue":"OCcdm7wsZX0tuIdaWCBjWP7uzVTKBeiuTsPAVY3xJxY="})"));
    EXPECT_EQ(item.key, QStringLiteral("Kraken"));
    EXPECT_EQ(item.decryptValue(kPassword), QStringLiteral("APIKEY;SECRET;Kraken"));
    EXPECT_EQ(item.toString(),
              QStringLiteral("SecureStoreItem{key: Kraken, encryptedValue: OCcdm7wsZX0tuIdaWCBjWP7uzVTKBeiuTsPAVY3xJxY=}"));

    // A record with a null cipher text still loads; it fails only when deciphered.
    const auto empty = SecureStoreItem::fromJson(Json::parse(R"({"key":"Kraken","encryptedValue":null})"));
    EXPECT_FALSE(empty.encryptedValue.has_value());
    EXPECT_THROW(empty.decryptValue(kPassword), FormatException);
}

TEST(SecureStoreItem, RejectsFieldsOfTheWrongType)
{
    for (const char *text : {R"({"key":5,"encryptedValue":"x"})", R"({"encryptedValue":"x"})",
                             R"({"key":"Kraken","encryptedValue":7})", R"([1])"})
        EXPECT_THROW(SecureStoreItem::fromJson(Json::parse(text)), FormatException) << text;
}
