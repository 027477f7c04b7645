// Quantities as decimal digits: the shortest text that reads back, cut (never rounded up) at a number
// of places, and shares of a holding worked out in whole lot units.
#include "core/decimal_text.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

using namespace DecimalText;

double readBack(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

TEST(DecimalText, CutsTheShortestDigitsNeverTheBinaryExpansion)
{
    const struct
    {
        double value;
        int decimals;
        const char *plain;
        const char *amount;
    } cases[] = {
        // Binary value just above the decimal: the eight-place expansion would read 71790568.40000001.
        {71790568.4, 8, "71790568.4", "71790568.4"},
        // Just below: the expansion cut at eight places would read 0.29999999.
        {0.3, 8, "0.3", ".3"},
        {9123456.7, 10, "9123456.7", "9123456.7"},
        {0.1, 8, "0.1", ".1"},
        {2, 8, "2", "2.0"},
        {0, 8, "0", ".0"},
        {1e-8, 8, "0.00000001", ".00000001"},
        {1e-7, 8, "0.0000001", ".0000001"},
        {1e-9, 8, "0", ".0"},
        {0.123456789, 8, "0.12345678", ".12345678"},
        {0.999999999, 8, "0.99999999", ".99999999"},
        {1234.5678, 2, "1234.56", "1234.56"},
        {1e21, 8, "1000000000000000000000", "1000000000000000000000.0"},
        {-0.5, 8, "-0.5", "-.5"},
        {-1e-9, 8, "0", ".0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(plainFloor(c.value, c.decimals), QString::fromLatin1(c.plain)) << c.value;
        EXPECT_EQ(amountFloor(c.value, c.decimals), QString::fromLatin1(c.amount)) << c.value;
    }
    EXPECT_EQ(plainFloor(std::numeric_limits<double>::quiet_NaN(), 8), QString());
    EXPECT_EQ(plainFloor(HUGE_VAL, 8), QString());
    EXPECT_EQ(plain(*ofDouble(5e-324)).size(), 326); // "0." and 324 places, no exponent
}

TEST(DecimalText, ReadsOnlyPlainDecimals)
{
    const struct
    {
        const char *text;
        std::optional<Digits> digits;
    } cases[] = {
        {"12", Digits{false, QStringLiteral("12"), {}}},
        {" 0.50 ", Digits{false, {}, QStringLiteral("5")}},
        {".5", Digits{false, {}, QStringLiteral("5")}},
        {"5.", Digits{false, QStringLiteral("5"), {}}},
        {"-007.010", Digits{true, QStringLiteral("7"), QStringLiteral("01")}},
        {"-0.0", Digits{}},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1e-7", std::nullopt},
        {"1,000", std::nullopt},
        {"nan", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(QString::fromLatin1(c.text)), c.digits) << c.text;
}

// Holdings from 1e-8 to 1e9 units, written as a person would have them (at most eight places): the text
// cut at eight places reads back to the holding, never above it and never a unit below.
TEST(DecimalText, HoldingsFromTinyToHugeReadBackAsThemselves)
{
    QRandomGenerator random(20261218);
    int checked = 0;
    for (int exponent = -8; exponent <= 9; ++exponent) {
        for (int i = 0; i < 200; ++i) {
            const int places = int(random.bounded(9));
            const double value = std::round(random.generateDouble() * std::pow(10.0, exponent + places))
                                 / std::pow(10.0, places);
            if (!(value > 0))
                continue;
            const QString text = plainFloor(value, 8);
            EXPECT_FALSE(text.contains(u'e')) << text.toStdString();
            EXPECT_EQ(readBack(text), value) << text.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 2000);
}

TEST(DecimalText, PercentOfAHoldingIsCutInWholeLotUnits)
{
    const struct
    {
        double held;
        int decimals;
        int percent;
        const char *share;
    } cases[] = {
        {71790568.4, 8, 100, "71790568.4"},
        {0.3, 8, 75, "0.225"},             // 0.3 * 75 / 100 in doubles cuts to 0.22499999
        {0.3, 8, 100, "0.3"},
        {1.00000001, 8, 50, "0.5"},        // half a unit is cut
        {2.5, 0, 50, "1"},
        {999999999.99999999, 8, 100, "1000000000"}, // the double of that text is 1e9
        {1234567.12345678, 8, 25, "308641.78086419"},
        {0, 8, 50, "0"},
        {-1, 8, 50, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plain(percentOf(c.held, c.decimals, c.percent)), QString::fromLatin1(c.share)) << c.held << " " << c.percent;
    EXPECT_TRUE(percentOf(std::numeric_limits<double>::quiet_NaN(), 8, 50).isZero());
}

TEST(DecimalText, NoShareOfAHoldingComesOutAboveIt)
{
    QRandomGenerator random(36);
    for (int i = 0; i < 5000; ++i) {
        const double held = std::round(random.generateDouble() * 1e17) / 1e8; // up to 1e9 at eight places
        for (const int percent : {25, 50, 75, 100}) {
            const Digits share = percentOf(held, 8, percent);
            const double back = toDouble(share);
            ASSERT_LE(back, held * percent / 100.0 * (1 + 1e-15)) << plain(share).toStdString();
            ASSERT_LE(back, held) << plain(share).toStdString();
        }
        ASSERT_EQ(toDouble(percentOf(held, 8, 100)), held) << held;
    }
}

TEST(DecimalText, UnitsRoundTrip)
{
    EXPECT_EQ(toUnits(*read(u"1.23456789"), 8), 123456789);
    EXPECT_EQ(toUnits(*read(u"1.23456789"), 2), 123);
    EXPECT_EQ(toUnits(*read(u"99999999999"), 8), std::nullopt); // 1e19 units do not fit
    EXPECT_EQ(plain(fromUnits(123456789, 8)), QStringLiteral("1.23456789"));
    EXPECT_EQ(plain(fromUnits(5, 8)), QStringLiteral("0.00000005"));
    EXPECT_EQ(plain(fromUnits(0, 8)), QStringLiteral("0"));
}

} // namespace
