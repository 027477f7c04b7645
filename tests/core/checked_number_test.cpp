/*
 * Fixes the edges of turning doubles and JSON numbers into qint64, and of accepting a qint64 as
 * epoch seconds. toInt64 returns an optional, so a value that does not fit comes back as nullopt.
 * The last test ties isEpochSeconds to Qt: an accepted second must survive the round trip through
 * a local QDateTime.
 */
#include "core/checked_number.h"

#include "support/local_time_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CheckedNumber, RealToInt64CutsTowardZeroWithinRange)
{
    // Cutting toward zero turns -1.5 into -1, where flooring would give -2. -2^63 is exact as a
    // double and still fits.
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
    // 2^63 is one past the largest qint64, and the second value is the next double below -2^63,
    // 2048 further down.
    for (const double value : {9223372036854775808.0, -9223372036854777856.0, 1e300, -1e300, inf, -inf,
                               std::nan(""), -std::nan("")})
        EXPECT_EQ(CheckedNumber::toInt64(value), std::nullopt) << value;
}

TEST(CheckedNumber, JsonToInt64)
{
    // 9223372036854775807 has no exact double: a detour through double would round it to 2^63 and
    // refuse it. Digits in quotes are text, not a number.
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

TEST(CheckedNumber, EpochSecondsThatALocalDateTimeHoldsInEveryZone)
{
    // The largest second count, 9223372036854775, that can be multiplied by 1000 without
    // overflowing a qint64.
    const qint64 millisecondLimit = std::numeric_limits<qint64>::max() / 1000;
    const qint64 day = 24 * 60 * 60;
    // The far ends of what a millisecond count holds name no local moment once a zone's offset is added.
    for (const qint64 s : {millisecondLimit, -millisecondLimit, millisecondLimit - 1, millisecondLimit + 1,
                           std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        EXPECT_FALSE(CheckedNumber::isEpochSeconds(s)) << s;

    // One day inside each limit leaves room for a zone's offset, which is shorter than a day.
    const qint64 accepted[] = {0, -1, 1706626800, millisecondLimit - day, -(millisecondLimit - day)};
    // East and west of UTC, as far as zones go.
    for (const char *zone : {"Europe/Berlin", "Pacific/Kiritimati", "America/Los_Angeles", "Pacific/Pago_Pago", "UTC"}) {
        ScopedLocalTimeZone local(zone);
        for (const qint64 s : accepted) {
            ASSERT_TRUE(CheckedNumber::isEpochSeconds(s)) << s;
            const QDateTime dateTime = QDateTime::fromSecsSinceEpoch(s, Qt::LocalTime);
            EXPECT_TRUE(dateTime.isValid()) << zone << " " << s;
            EXPECT_EQ(dateTime.toSecsSinceEpoch(), s) << zone << " " << s;
        }
    }
}
