#pragma once
// Runs a test under another local time zone. Qt's local-time conversions go through the C library, which
// reads TZ again after tzset(), so local date-times made while this object lives follow the zone's
// rules. The previous TZ (or its absence) is put back when it goes.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <ctime>

class ScopedLocalTimeZone
{
public:
    explicit ScopedLocalTimeZone(const char *zone) : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedLocalTimeZone()
    {
        if (hadZone_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedLocalTimeZone(const ScopedLocalTimeZone &) = delete;
    ScopedLocalTimeZone &operator=(const ScopedLocalTimeZone &) = delete;

private:
    bool hadZone_;
    QByteArray previous_;
};

// Europe/Berlin, where clocks jump from 02:00 to 03:00 on 2024-03-31: the local times in between do not
// exist. SetUp proves the zone really took effect before a test relies on it.
class BerlinLocalTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(gapTime().isValid()) << "TZ=Europe/Berlin did not take effect";
        ASSERT_TRUE(QDateTime(QDate(2024, 3, 31), QTime(3, 30), Qt::LocalTime).isValid());
    }

    // 02:30 on the day the clocks go forward: no such local time.
    static QDateTime gapTime() { return QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::LocalTime); }
    // The moment a gap time stands for: moved forward by the hour the clocks skipped.
    static QDateTime afterGap() { return QDateTime(QDate(2024, 3, 31), QTime(3, 30), Qt::LocalTime); }

private:
    ScopedLocalTimeZone zone_{"Europe/Berlin"};
};
