/*
 * Checks how JSON date texts become QDateTime values and how dates, durations, numbers and raw
 * JSON are printed. Reading goes through ModelText::parseIsoDateTime, the member readers in
 * ModelText and ModelRead, and the fromJson methods of Order and HistoryEntity. A text with a zone
 * yields a UTC value and one without yields local time, so the result of the latter depends on the
 * process's zone. The GapTimes tests therefore run on a fixture with Berlin time, where an hour is
 * skipped in March and repeated in October.
 */
#include "core/exceptions.h"
#include "core/formatter.h"
#include "model/history_entity.h"
#include "model/model_support.h"
#include "model/model_text.h"
#include "model/order.h"

#include "model_fixtures.h"
#include "support/local_time_zone.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

} // namespace

TEST(ModelText, IsoDateTexts)
{
    // A text with Z or an offset is turned into UTC: 14:34:56+02:00 loses two hours and
    // 10:04:56-0230 gains two and a half, both giving 12:34:56. Texts without a zone keep their
    // clock time as local time. Digits beyond milliseconds are cut, so .7891234 prints as .789. In
    // the invalid rows spec and printed are not looked at.
    struct Case
    {
        const char *text;
        bool valid;
        Qt::TimeSpec spec;
        const char *printed; // ModelText::dateTime of the result
    } cases[] = {
        {"2024-05-01T12:34:56Z", true, Qt::UTC, "2024-05-01 12:34:56.000Z"},
        {"2024-05-01T12:34:56.789Z", true, Qt::UTC, "2024-05-01 12:34:56.789Z"},
        {"2024-05-01T12:34:56.7891234Z", true, Qt::UTC, "2024-05-01 12:34:56.789Z"},
        {"2024-05-01T14:34:56+02:00", true, Qt::UTC, "2024-05-01 12:34:56.000Z"},
        {"2024-05-01T10:04:56-0230", true, Qt::UTC, "2024-05-01 12:34:56.000Z"},
        {"2024-05-01 12:34:56", true, Qt::LocalTime, "2024-05-01 12:34:56.000"},
        {"2024-05-01", true, Qt::LocalTime, "2024-05-01 00:00:00.000"},
        {"20240501T123456", true, Qt::LocalTime, "2024-05-01 12:34:56.000"},
        {"0", false, Qt::UTC, ""},
        {"", false, Qt::UTC, ""},
        {"soon", false, Qt::UTC, ""},
        {"2024-13-01", false, Qt::UTC, ""},
        {"2024-05-01T12:34:56Zjunk", false, Qt::UTC, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ModelText::parseIsoDateTime(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.valid);
        // A rejected text gives an empty optional, which must not be dereferenced below.
        if (!c.valid)
            continue;
        EXPECT_EQ(parsed->timeSpec(), c.spec);
        EXPECT_EQ(ModelText::dateTime(*parsed), QString::fromUtf8(c.printed));
    }
}

TEST(ModelText, LenientDateOfAMember)
{
    // Absent, null and unreadable text all count as "no date", but a member of the wrong type,
    // such as the number, throws FormatException.
    const Json j = parse(R"({"text":"2024-05-01T12:00:00Z","junk":"later","nul":null,"num":1700000000})");
    EXPECT_TRUE(ModelText::lenientDate(j, "text").has_value());
    EXPECT_FALSE(ModelText::lenientDate(j, "junk").has_value());
    EXPECT_FALSE(ModelText::lenientDate(j, "nul").has_value());
    EXPECT_FALSE(ModelText::lenientDate(j, "missing").has_value());
    EXPECT_THROW(ModelText::lenientDate(j, "num"), FormatException);
}

TEST(ModelText, IsoTextReadsBackToTheSameDateTime)
{
    // The writer adds Z for UTC alone, and the reader relies on that letter to choose the time
    // spec. Milliseconds are padded to three digits, so 7 becomes .007 and not .7, which would
    // read back as 700.
    const QDateTime local(QDate(2025, 3, 1), QTime(14, 5, 0, 123), Qt::LocalTime);
    const QDateTime utc(QDate(2025, 3, 1), QTime(14, 5, 0, 7), Qt::UTC);
    EXPECT_EQ(ModelText::isoDateTime(local), QStringLiteral("2025-03-01T14:05:00.123"));
    EXPECT_EQ(ModelText::isoDateTime(utc), QStringLiteral("2025-03-01T14:05:00.007Z"));
    EXPECT_EQ(*ModelText::parseIsoDateTime(ModelText::isoDateTime(local)), local);
    EXPECT_EQ(*ModelText::parseIsoDateTime(ModelText::isoDateTime(utc)), utc);
}

TEST(ModelText, DurationsOfAnySize)
{
    // Hours are not folded into days: 604800 seconds are 168 hours. A negative value gets one
    // leading sign, so -3661 is 1 hour, 1 minute and 1 second behind it.
    EXPECT_EQ(ModelText::duration(604800), QStringLiteral("168:00:00.000000"));
    EXPECT_EQ(ModelText::duration(-3661), QStringLiteral("-1:01:01.000000"));
    EXPECT_EQ(ModelText::duration(std::numeric_limits<qint64>::max()), QStringLiteral("2562047788015215:30:07.000000"));
    // The smallest qint64 has no positive counterpart, so it can't simply be negated before it is
    // split. Its size is one more than the largest value's, hence 08 seconds here against 07
    // above.
    EXPECT_EQ(ModelText::duration(std::numeric_limits<qint64>::min()), QStringLiteral("-2562047788015215:30:08.000000"));
}

TEST(ModelText, PrintedPieces)
{
    EXPECT_EQ(ModelText::real(2.0), QStringLiteral("2.0"));
    EXPECT_EQ(ModelText::real(0.1), QStringLiteral("0.1"));
    // Whole and small numbers stay in plain digits down to 1e-6 and up to 1e21.
    EXPECT_EQ(ModelText::real(200000.0), QStringLiteral("200000.0"));
    EXPECT_EQ(ModelText::real(0.0001), QStringLiteral("0.0001"));
    EXPECT_EQ(ModelText::real(0.000001), QStringLiteral("0.000001"));
    EXPECT_EQ(ModelText::real(1e20), QStringLiteral("100000000000000000000.0"));
    EXPECT_EQ(ModelText::real(1e21), QStringLiteral("1e+21"));
    EXPECT_EQ(ModelText::real(1.5e-7), QStringLiteral("1.5e-7"));
    // The sign of a negative zero is kept in this printed form.
    EXPECT_EQ(ModelText::real(-0.0), QStringLiteral("-0.0"));
    // An empty optional prints as the word null, here and for text below.
    EXPECT_EQ(ModelText::real(std::optional<double>()), QStringLiteral("null"));
    EXPECT_EQ(ModelText::integer(std::optional<qint64>(307650651173648896)), QStringLiteral("307650651173648896"));
    EXPECT_EQ(ModelText::text(std::optional<QString>()), QStringLiteral("null"));
    EXPECT_EQ(ModelText::flag(std::optional<bool>(false)), QStringLiteral("false"));
    EXPECT_EQ(ModelText::duration(604800), QStringLiteral("168:00:00.000000"));
    EXPECT_EQ(ModelText::duration(2000), QStringLiteral("0:33:20.000000"));
    // Strings print without quotes, so "50.0" looks like a number, while the integer 5 and the
    // real 5.0 stay distinct because their raw tokens differ.
    EXPECT_EQ(ModelText::json(parse(R"({"pair":"XBTEUR","price":"50.0","n":5,"r":5.0,"l":[1,null,true],"o":{}})")),
              QStringLiteral("{pair: XBTEUR, price: 50.0, n: 5, r: 5.0, l: [1, null, true], o: {}}"));
}

namespace {
// Gives these tests a suite name of their own. The base class supplies gapTime(), a local time in
// the skipped hour, and afterGap(), the valid moment it is to resolve to.
class GapTimes : public BerlinLocalTime
{
};
} // namespace

// A local time the clocks skipped is still a moment: the hour that was skipped is added, so 02:30 on the
// day clocks go forward reads as 03:30 summer time (01:30 UTC). Times with a zone are untouched.
TEST_F(GapTimes, ALocalTimeInTheGapReadsAsTheMomentAfterIt)
{
    // The rows walk along the edges of the gap: 01:59:59 exists and stays, 02:00 is the first
    // skipped minute and becomes 03:00, and 02:59:59.999 is the last skipped millisecond and
    // becomes 03:59:59.999. Fractions of a second survive the shift.
    struct Case
    {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2024-03-31T02:30:00", afterGap()},
        {"2024-03-31 02:30:00.250", afterGap().addMSecs(250)},
        {"20240331T0200", QDateTime(QDate(2024, 3, 31), QTime(3, 0), Qt::LocalTime)},
        {"2024-03-31T02:59:59.999", QDateTime(QDate(2024, 3, 31), QTime(3, 59, 59, 999), Qt::LocalTime)},
        {"2024-03-31T01:59:59", QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59), Qt::LocalTime)},
        {"2024-03-31T02:30:00Z", QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC)},
        // The hour repeated in autumn exists (twice) and stays as Qt reads it.
        {"2024-10-27T02:30:00", QDateTime(QDate(2024, 10, 27), QTime(2, 30), Qt::LocalTime)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ModelText::parseIsoDateTime(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed.has_value());
        ASSERT_TRUE(parsed->isValid());
        EXPECT_EQ(*parsed, c.expected);
        // Equality compares instants, so a UTC value for the same moment would pass the line
        // above; the time spec needs its own check.
        EXPECT_EQ(parsed->timeSpec(), c.expected.timeSpec());
    }
    // Comparing in UTC pins the instant itself, without a local date-time on the expected side.
    EXPECT_EQ(ModelText::parseIsoDateTime(QStringLiteral("2024-03-31T02:30"))->toUTC(),
              QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC));
}

TEST_F(GapTimes, EveryDateReaderGivesAValidMoment)
{
    // Each reader must apply the same gap rule, or one stored text would give different moments
    // depending on which of them read it.
    const Json j = JsonText::parse(QByteArray(R"({"at":"2024-03-31T02:30:00"})"));
    EXPECT_EQ(ModelText::lenientDate(j, "at"), afterGap());
    EXPECT_EQ(ModelText::dateOrNull(j["at"]), afterGap());
    EXPECT_EQ(ModelRead::strictDate(j, "at"), afterGap());
    EXPECT_TRUE(ModelRead::strictDate(j, "at").isValid());

    // Positions and history carry such dates in their purchase and sale dates.
    const Order order = Order::fromJson(Fixtures::with(Fixtures::order(), "kaufdatum", R"("2024-03-31T02:30:00")"));
    EXPECT_TRUE(order.kaufdatum.isValid());
    EXPECT_EQ(order.kaufdatum, afterGap());
    // The shift is a whole hour whatever the minute: 02:15 becomes 03:15.
    const HistoryEntity sold =
        HistoryEntity::fromJson(Fixtures::with(Fixtures::history(), "verkaufsdatum", R"("2024-03-31T02:15:00")"));
    EXPECT_EQ(sold.verkaufsdatum, QDateTime(QDate(2024, 3, 31), QTime(3, 15), Qt::LocalTime));
}

// What the writer makes of a moment, the reader takes back: also for a date-time built from a gap time.
TEST_F(GapTimes, TheIsoTextOfAGapTimeReadsBack)
{
    // Resolving comes before writing: the text is then made from a valid time, 03:30, which the
    // reader takes as it stands.
    const QDateTime resolved = ModelText::resolveLocalGap(gapTime());
    ASSERT_TRUE(resolved.isValid());
    EXPECT_EQ(resolved, afterGap());
    const auto back = ModelText::parseIsoDateTime(ModelText::isoDateTime(resolved));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, afterGap());
    // Valid values and values that are no date at all pass through unchanged.
    EXPECT_EQ(ModelText::resolveLocalGap(afterGap()), afterGap());
    EXPECT_FALSE(ModelText::resolveLocalGap(QDateTime()).isValid());
}
