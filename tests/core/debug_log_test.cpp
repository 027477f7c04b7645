/*
 * Covers the debug log with its capture and secret masking, the JSON wrapper, and the details
 * carried by exceptions. Registered secrets are state outside a single test, so each registration
 * here is followed by a forgetSecret before the test ends.
 */
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "core/json.h"

#include <gtest/gtest.h>

TEST(DebugLog, CaptureCollectsLinesInOrder)
{
    DebugLog::Capture capture;
    debugLog(QStringLiteral("first"));
    debugLog(QStringLiteral("second"));
    ASSERT_EQ(capture.lines().size(), 2);
    EXPECT_EQ(capture.lines().at(0), QStringLiteral("first"));
    EXPECT_TRUE(capture.contains(QStringLiteral("sec")));
}

TEST(DebugLog, RegisteredSecretsAreMaskedInEveryLine)
{
    DebugLog::Capture capture;
    DebugLog::registerSecret(QStringLiteral("hunter2-password"));
    debugLog(QStringLiteral("login with hunter2-password failed"));
    DebugLog::forgetSecret(QStringLiteral("hunter2-password"));
    debugLog(QStringLiteral("after hunter2-password"));
    // Read after the secret was forgotten, yet still masked: masking happens when a line is
    // logged, not when it is read.
    EXPECT_EQ(capture.lines().at(0), QStringLiteral("login with *** failed"));
    EXPECT_EQ(capture.lines().at(1), QStringLiteral("after hunter2-password"));
}

TEST(DebugLog, ShortValuesAreNotRegistered)
{
    DebugLog::Capture capture;
    // Masking a single letter would shred ordinary text, turning this line into "***
    // b***n***n***".
    DebugLog::registerSecret(QStringLiteral("a"));
    debugLog(QStringLiteral("a banana"));
    DebugLog::forgetSecret(QStringLiteral("a"));
    EXPECT_EQ(capture.lines().at(0), QStringLiteral("a banana"));
}

TEST(Json, KeepsMemberOrderAndTellsIntegerFromReal)
{
    const Json j = JsonText::parse(QByteArrayLiteral(R"({"z":5,"a":5.0,"m":"x"})"));
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    // 5 and 5.0 are equal in value, but their kinds must survive parsing, because models such as
    // FiatCurrency refuse a real where an integer is required.
    EXPECT_TRUE(j["z"].is_number_integer());
    EXPECT_TRUE(j["a"].is_number_float());
    EXPECT_EQ(JsonText::dump(j), QByteArrayLiteral(R"({"z":5,"a":5.0,"m":"x"})"));
}

TEST(Json, MalformedTextThrowsFormatException)
{
    EXPECT_THROW(JsonText::parse(QByteArrayLiteral("{\"a\":")), FormatException);
}

TEST(Exceptions, MessagesCarryTheirDetails)
{
    const KeyNotSetException k(QStringLiteral("kraken"));
    // what() gives a C string, so the characters are compared here, not two pointers.
    EXPECT_STREQ(k.what(), "Key is not set for kraken");
    const HttpException h(404, QByteArrayLiteral("nope"), QStringLiteral("HTTP 404"));
    EXPECT_EQ(h.status(), 404);
    EXPECT_EQ(h.body(), QByteArrayLiteral("nope"));
}
