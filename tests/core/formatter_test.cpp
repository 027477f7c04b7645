#include "core/exceptions.h"
#include "core/formatter.h"
#include "core/json.h"
#include "model/model_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Json raw(const char *text) { return JsonText::parse(QByteArray(text)); }

struct LenientCase
{
    const char *json;
    double expected;
};

} // namespace

TEST(Formatter, DoubleOrStringValueReadsNumbersAndNumericTexts)
{
    const LenientCase cases[] = {
        {"5", 5.0},
        {"5.0", 5.0},
        {"-3", -3.0},
        {"1.25", 1.25},
        {"\"1.25\"", 1.25},
        {"\"  0.5 \"", 0.5},
        {"\"1e3\"", 1000.0},
        {"null", 0.0},
        {"\"\"", 0.0},
        {"\"abc\"", 0.0},
        {"\"12abc\"", 0.0},
        {"9007199254740993", 9007199254740992.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatter::doubleOrStringValue(raw(c.json)), c.expected) << c.json;
}

TEST(Formatter, DoubleOrStringValueRefusesOtherKinds)
{
    for (const char *text : {"true", "[1]", "{\"a\":1}"})
        EXPECT_THROW(formatter::doubleOrStringValue(raw(text)), FormatException) << text;
}

TEST(Formatter, DateOrNullParsesIsoTexts)
{
    const QDateTime utc(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC);
    struct Case
    {
        const char *json;
        QDateTime expected;
    } cases[] = {
        {"\"2024-01-05T10:00:00Z\"", utc},
        {"\"2024-01-05T10:00:00.000Z\"", utc},
        {"\"2024-01-05T11:30:00+01:30\"", utc},
        {"\"2024-01-05T08:00:00-02:00\"", utc},
        {"\"2024-01-05 10:00:00Z\"", utc},
        {"\"20240105T100000Z\"", utc},
        {"\"2024-01-05T10:00:00.123456Z\"", utc.addMSecs(123)},
        {"\"2024-01-05T10:00\"", QDateTime(QDate(2024, 1, 5), QTime(10, 0))},
        {"\"2024-01-05\"", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
    };
    for (const auto &c : cases) {
        const auto got = ModelText::dateOrNull(raw(c.json));
        ASSERT_TRUE(got.has_value()) << c.json;
        EXPECT_EQ(*got, c.expected) << c.json;
        EXPECT_EQ(got->timeSpec(), c.expected.timeSpec()) << c.json;
    }
}

TEST(Formatter, DateOrNullAnswersNothingForNullAndNonDates)
{
    for (const char *text : {"null", "\"\"", "\"yesterday\"", "\"2024-13-01\"", "\"2024-01-05T25:00:00\"", "\"05.01.2024\""})
        EXPECT_FALSE(ModelText::dateOrNull(raw(text)).has_value()) << text;
    for (const char *text : {"17", "true", "[]"})
        EXPECT_THROW(ModelText::dateOrNull(raw(text)), FormatException) << text;
}

TEST(Formatter, HexStringToColor)
{
    struct Case
    {
        const char *text;
        QRgb argb;
    } cases[] = {
        {"#8eaa1d", 0xFF8EAA1D},
        {"8EAA1D", 0xFF8EAA1D},
        {"80FF0000", 0x80FF0000},
        {"#80ff0000", 0x80FF0000},
        {"", 0xFF2196F3},
        {"FFF", 0x00000FFF}, // fewer than six digits: transparent
        {"##12#34#56", 0xFF123456},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatter::hexStringToColor(QString::fromUtf8(c.text)).rgba(), c.argb) << c.text;
    EXPECT_EQ(formatter::hexStringToColor(QStringLiteral("80FF0000")).alpha(), 0x80);
    for (const char *bad : {"#", "GGGGGG", "12 34 56", "-FFFFFF"})
        EXPECT_THROW(formatter::hexStringToColor(QString::fromUtf8(bad)), FormatException) << bad;
}

TEST(Formatter, FloorToPrecisionCutsTheDecimalTextTowardsMinusInfinity)
{
    struct Case
    {
        int p;
        double x;
        double expected;
    } cases[] = {
        {2, 1.239, 1.23},
        {2, -1.231, -1.24},
        {0, 7.9, 7.0},
        // Values whose binary form lies just below the decimal: a plain floor(x * 100) / 100 loses a cent.
        {2, 0.29, 0.29},
        {2, 1.15, 1.15},
        {2, 0.57, 0.57},
        {8, 0.29, 0.29},
        {2, -0.29, -0.29},
        {2, -1.2, -1.2},
        {2, 0.001, 0.0},
        {2, -0.001, -0.01},
        {0, -7.9, -8.0},
        {0, -7.0, -7.0},
        {-1, 123.0, 120.0},
        {-1, -123.0, -130.0},
        {-3, 123.0, 0.0},
        {3, 1e-7, 0.0},
        {6, 123456.1234567, 123456.123456},
        {2, 1e20, 1e20},
        {2, 0.0, 0.0},
        {4, 9.99999, 9.9999},
    };
    for (const auto &c : cases) {
        const double got = formatter::floorToPrecision(c.p, c.x);
        EXPECT_EQ(got, c.expected) << "p=" << c.p << " x=" << c.x;
        EXPECT_LE(got, c.x) << "p=" << c.p << " x=" << c.x;
    }
    EXPECT_FALSE(std::signbit(formatter::floorToPrecision(2, -0.0)));
}

TEST(Formatter, FloorToPrecisionFailsWhenTheScaledValueIsNotFinite)
{
    EXPECT_THROW(formatter::floorToPrecision(2, std::numeric_limits<double>::quiet_NaN()), FormatException);
    EXPECT_THROW(formatter::floorToPrecision(2, std::numeric_limits<double>::infinity()), FormatException);
    EXPECT_THROW(formatter::floorToPrecision(10, 1e300), FormatException);
}

// Precisions come from the backend as 64-bit integers. Beyond what a double can carry (10^308 down to
// 10^-324) every precision gives the same answer as the bound, and one whose answer is no finite double
// fails instead of wrapping around or answering more than x.
TEST(Formatter, FloorToPrecisionTakesAnyPrecisionWithoutOverflow)
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    struct Case
    {
        qint64 p;
        double x;
        double expected;
    } cuts[] = {
        {std::numeric_limits<int>::min(), 5.0, 0.0},
        {kMin, 5.0, 0.0},
        {-400, 1e308, 0.0},
        {-308, 5e307, 0.0},
        {-307, 5e307, 5e307},
        {-(qint64(1) << 32) + 2, 123.0, 0.0}, // an int would see 2
    };
    for (const auto &c : cuts) {
        const double got = formatter::floorToPrecision(c.p, c.x);
        EXPECT_EQ(got, c.expected) << "p=" << c.p << " x=" << c.x;
        EXPECT_LE(got, c.x) << "p=" << c.p << " x=" << c.x;
    }
    for (const qint64 p : {qint64(std::numeric_limits<int>::max()), kMax, (qint64(1) << 32) + 2, qint64(400)})
        EXPECT_THROW(formatter::floorToPrecision(p, 1.555), FormatException) << p;
    // Cut towards minus infinity to a power of ten no double reaches.
    for (const qint64 p : {qint64(-309), qint64(-400), qint64(std::numeric_limits<int>::min()), kMin})
        EXPECT_THROW(formatter::floorToPrecision(p, -5.0), FormatException) << p;
    EXPECT_EQ(formatter::floorToPrecision(qint64(-308), -5.0), -1e308);
    EXPECT_THROW(formatter::getPercentRounded(kMax, 1.0, 50), FormatException);
    EXPECT_EQ(formatter::getPercentRounded(kMin, 1.0, 50), 0.0);
}

TEST(Formatter, GetPercentRounded)
{
    EXPECT_EQ(formatter::getPercentRounded(4, 0.5, 25), 0.125);
    EXPECT_EQ(formatter::getPercentRounded(2, 0.29, 100), 0.29); // only cut: all of it stays sellable
    EXPECT_EQ(formatter::getPercentRounded(2, 0.29, 50), 0.14);
    EXPECT_EQ(formatter::getPercentRounded(6, 1.0, 75), 0.75);
    EXPECT_EQ(formatter::getPercentRounded(0, 3.0, 50), 1.0);
}
