// The models' one conversion to the user's wall-clock time: it agrees with the system's local time in
// every zone and across clock changes, follows a changed zone, and reads the zone once for many dates.
#include "model/history_entity.h"
#include "model/model_support.h"
#include "model/order.h"

#include "support/local_time_zone.h"

#include <gtest/gtest.h>

namespace {
// Builds the moment in UTC, so the table in the next test means the same instants whichever zone
// is set when it is built.
QDateTime utc(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }
} // namespace

TEST(LocalTimeConversion, AgreesWithTheSystemsLocalTimeInEveryZone)
{
    // One moment with the wall-clock text and offset expected for it. The offset is needed as well
    // as the text because a repeated autumn hour prints alike twice: both Berlin rows of 27
    // October read 02:30, and just 7200 against 3600 seconds tells summer time from winter time.
    struct Case
    {
        const char *zone;
        QDateTime moment;
        QString wallClock;
        int offsetSeconds;
    };
    const QList<Case> cases{
        {"Europe/Berlin", utc(2024, 1, 5, 10, 0), QStringLiteral("2024-01-05 11:00"), 3600},
        {"Europe/Berlin", utc(2024, 7, 1, 10, 0), QStringLiteral("2024-07-01 12:00"), 7200},
        // Just after the clocks went forward, and in the hour that happens twice in autumn.
        {"Europe/Berlin", utc(2024, 3, 31, 1, 30), QStringLiteral("2024-03-31 03:30"), 7200},
        {"Europe/Berlin", utc(2024, 10, 27, 0, 30), QStringLiteral("2024-10-27 02:30"), 7200},
        {"Europe/Berlin", utc(2024, 10, 27, 1, 30), QStringLiteral("2024-10-27 02:30"), 3600},
        {"America/New_York", utc(2024, 11, 3, 5, 30), QStringLiteral("2024-11-03 01:30"), -3600 * 4},
        {"America/New_York", utc(2024, 11, 3, 6, 30), QStringLiteral("2024-11-03 01:30"), -3600 * 5},
        {"Asia/Kolkata", utc(2023, 9, 1, 12, 30), QStringLiteral("2023-09-01 18:00"), 19800},
        {"UTC", utc(2024, 2, 29, 23, 59), QStringLiteral("2024-02-29 23:59"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.moment.toString(Qt::ISODate).toStdString());
        // Declared inside the loop so that each row gets its own zone and no two rows' zones
        // overlap.
        ScopedLocalTimeZone zone(c.zone);
        const QDateTime local = ModelRead::toLocal(c.moment);
        ASSERT_TRUE(local.isValid());
        // QDateTime compares instants here, not printed fields, so this holds in any zone; the
        // clock text and the offset need their own checks below.
        EXPECT_EQ(local, c.moment) << "the same moment";
        EXPECT_EQ(local.toString(QStringLiteral("yyyy-MM-dd HH:mm")), c.wallClock);
        EXPECT_EQ(local.offsetFromUtc(), c.offsetSeconds);
        const QDateTime system = c.moment.toLocalTime();
        EXPECT_EQ(local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), system.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    }
}

TEST(LocalTimeConversion, ReadsTheZoneOnceForAWholeList)
{
    ScopedLocalTimeZone zone("Europe/Berlin");
    // This first conversion may read the zone. The counter is taken after it, so a later read
    // would show as a difference.
    ModelRead::toLocal(utc(2024, 1, 1, 0, 0));
    const quint64 reads = ModelRead::localZoneReads();
    Json list = Json::array();
    for (int i = 0; i < 200; ++i) {
        // Days run from 10 to 27 (10 + 0 up to 10 + 17), so they need no zero padding and exist in
        // both months.
        const std::string day = std::to_string(10 + i % 18);
        // One winter and one summer date per entry: the zone data read once has to serve both
        // offsets, 3600 and 7200.
        list.push_back(Json{{"kaufdatum", "2024-01-" + day + "T10:00:00Z"}, {"verkaufsdatum", "2024-06-" + day + "T10:00:00Z"}});
    }
    for (const Json &entry : list) {
        const QDateTime bought = ModelRead::strictDate(entry, "kaufdatum");
        const QDateTime sold = ModelRead::strictDate(entry, "verkaufsdatum");
        EXPECT_EQ(bought.offsetFromUtc(), 3600);
        EXPECT_EQ(sold.offsetFromUtc(), 7200);
    }
    EXPECT_EQ(ModelRead::localZoneReads(), reads);
}

TEST(LocalTimeConversion, ReadsTheZoneAgainWhenItChanges)
{
    const QDateTime moment = utc(2024, 1, 5, 10, 0);
    {
        ScopedLocalTimeZone zone("Europe/Berlin");
        EXPECT_EQ(ModelRead::toLocal(moment).time(), QTime(11, 0));
    }
    {
        ScopedLocalTimeZone zone("Asia/Tokyo");
        // Taken after the zone is set but before any conversion in it, so the step from Berlin to
        // Tokyo must cost exactly one read.
        const quint64 reads = ModelRead::localZoneReads();
        EXPECT_EQ(ModelRead::toLocal(moment).time(), QTime(19, 0));
        EXPECT_EQ(ModelRead::localZoneReads(), reads + 1);
        // Forgetting forces a second read although the zone is still Tokyo; the result stays the
        // same.
        ModelRead::forgetLocalZone();
        EXPECT_EQ(ModelRead::toLocal(moment).time(), QTime(19, 0));
        EXPECT_EQ(ModelRead::localZoneReads(), reads + 2);
    }
    // An invalid date-time comes back invalid instead of turning into some moment.
    EXPECT_FALSE(ModelRead::toLocal(QDateTime()).isValid());
}
