#include "core/checked_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CheckedNumber, RealToInt64CutsTowardZeroWithinRange)
{
    const struct
    {
        double value;
        qint64 whole;
    } cases[] = {{0.0, 0},
                 {-0.0, 0},
                 {1688667796.8802, 1688667796},
                 {-1.5, -1},
                 {0.999, 0},
                 {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
                 // The largest double below 2^63.
                 {9223372036854774784.0, 9223372036854774784LL}};
    for (const auto &c : cases)
        EXPECT_EQ(CheckedNumber::toInt64(c.value), std::optional<qint64>(c.whole)) << c.value;
}

TEST(CheckedNumber, RealToInt64RefusesWhatNoInt64Holds)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value : {9223372036854775808.0, -9223372036854777856.0, 1e300, -1e300, inf, -inf,
                               std::nan(""), -std::nan("")})
        EXPECT_EQ(CheckedNumber::toInt64(value), std::nullopt) << value;
}

TEST(CheckedNumber, JsonToInt64)
{
    const struct
    {
        const char *json;
        std::optional<qint64> expected;
    } cases[] = {{"1706626800", 1706626800},
                 {"-5", -5},
                 {"1706626800.9", 1706626800},
                 {"9223372036854775807", std::numeric_limits<qint64>::max()},
                 {"-9223372036854775808", std::numeric_limits<qint64>::min()},
                 {"9223372036854775808", std::nullopt},
                 {"18446744073709551615", std::nullopt},
                 {"1e300", std::nullopt},
                 {"\"1706626800\"", std::nullopt},
                 {"null", std::nullopt},
                 {"true", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(CheckedNumber::toInt64(Json::parse(c.json)), c.expected) << c.json;
}

TEST(CheckedNumber, EpochSecondsThatMillisecondsHold)
{
    const qint64 max = std::numeric_limits<qint64>::max() / 1000;
    for (const qint64 s : {qint64(0), qint64(-1), qint64(1706626800), max, -max})
        EXPECT_TRUE(CheckedNumber::isEpochSeconds(s)) << s;
    for (const qint64 s : {max + 1, -max - 1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        EXPECT_FALSE(CheckedNumber::isEpochSeconds(s)) << s;
}
