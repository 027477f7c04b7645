/*
 * Checks how a recurring order plan is built, printed, written to JSON and read back. Writing and
 * reading are not mirror images: a plan written with 604800 seconds and both flags false comes
 * back with 2000 seconds and both flags true. The date is written as local time without a zone, so
 * a time the clocks skipped needs its own tests at the end.
 */
#include "model/recurring_order_object.h"

#include "core/exceptions.h"

#include "support/local_time_zone.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

// The 250 milliseconds show that the printed and the written form both keep the fraction of a
// second.
const QDateTime kLast(QDate(2025, 3, 1), QTime(14, 5, 0, 250), Qt::LocalTime);

} // namespace

TEST(RecurringOrderObject, NewPlanDefaults)
{
    const RecurringOrderObject plan(QStringLiteral("BTC"), QStringLiteral("XBTEUR"), QStringLiteral("kraken"), kLast);
    // One week: 7 * 24 * 3600 = 604800 seconds, which the printed form shows as 168 hours.
    EXPECT_EQ(plan.duration, std::chrono::seconds(604800));
    EXPECT_EQ(plan.amountInFiat, 10.0);
    EXPECT_FALSE(plan.displayNotification);
    EXPECT_FALSE(plan.requestConfirmDaysBefore);
    EXPECT_EQ(plan.toString(),
              QStringLiteral("RecurringOrderObject{asset: BTC, tradingPair: XBTEUR, exchangeName: kraken, duration: "
                             "168:00:00.000000, lastExecution: 2025-03-01 14:05:00.250, amountInFiat: 10.0, "
                             "displayNotification: false, requestConfirmDaysBefore: false}"));
}

TEST(RecurringOrderObject, WrittenFormKeepsOrderAndARealAmount)
{
    const RecurringOrderObject plan(QStringLiteral("BTC"), QStringLiteral("XBTEUR"), QStringLiteral("kraken"), kLast);
    EXPECT_EQ(JsonText::dumpString(plan.toJson()),
              QStringLiteral(R"({"asset":"BTC","tradingPair":"XBTEUR","exchangeName":"kraken","duration":604800,)"
                             R"("lastExecution":"2025-03-01T14:05:00.250","amountInFiat":10.0,)"
                             R"("displayNotification":false,"requestConfirmDaysBefore":false})"));
}

TEST(RecurringOrderObject, ReadBackKeepsTextsDateAndAmountButNotDurationOrFlags)
{
    const RecurringOrderObject plan(QStringLiteral("ETH"), QStringLiteral("ETHEUR"), QStringLiteral("kraken"),
                                    QDateTime::currentDateTime());
    // Through the stored text, as the preferences store keeps it.
    const RecurringOrderObject back = RecurringOrderObject::fromJson(JsonText::parse(JsonText::dump(plan.toJson())));
    EXPECT_EQ(back.asset, plan.asset);
    EXPECT_EQ(back.tradingPair, plan.tradingPair);
    EXPECT_EQ(back.exchangeName, plan.exchangeName);
    // The written text carries three decimals, which matches the millisecond precision of
    // currentDateTime, so the two moments compare equal.
    EXPECT_EQ(back.lastExecution, plan.lastExecution);
    EXPECT_EQ(back.lastExecution.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(back.amountInFiat, 10.0);
    EXPECT_EQ(back.duration, std::chrono::seconds(2000));
    EXPECT_TRUE(back.displayNotification);
    EXPECT_TRUE(back.requestConfirmDaysBefore);
}

TEST(RecurringOrderObject, ReadingFailures)
{
    // Has no duration and no flags and still reads, so the reader does not require those members.
    const char *const ok =
        R"({"asset":"BTC","tradingPair":"XBTEUR","exchangeName":"kraken","lastExecution":"2025-03-01T14:05:00.000","amountInFiat":25.5})";
    EXPECT_EQ(RecurringOrderObject::fromJson(parse(ok)).amountInFiat, 25.5);
    // A row changes one member of the valid text, so the exception can be put down to that member.
    // The amount must be a real number: 10 without a decimal point is refused, and so is the text
    // "10.0".
    struct Case
    {
        const char *key;
        const char *value; // nullptr removes the member
    } cases[] = {
        {"amountInFiat", "10"}, {"amountInFiat", R"("10.0")"}, {"amountInFiat", nullptr},
        {"lastExecution", R"("last week")"}, {"lastExecution", "1740834300"}, {"lastExecution", nullptr},
        {"asset", nullptr}, {"tradingPair", "1"}, {"exchangeName", "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.value ? c.value : "<missing>"));
        // Parsed afresh for each row; otherwise the damage of one row would carry over and hide a
        // later row that wrongly reads.
        Json j = parse(ok);
        if (c.value)
            j[c.key] = JsonText::parse(QByteArray(c.value));
        else
            j.erase(c.key);
        EXPECT_THROW(RecurringOrderObject::fromJson(j), FormatException);
    }
}

namespace {
class RecurringPlanGapTime : public BerlinLocalTime
{
};
} // namespace

// A plan last run at a local time the clocks skipped is kept as the moment after the gap, so its written
// form is a date-time the reader accepts (never an empty text).
TEST_F(RecurringPlanGapTime, APlanMadeAtAGapTimeIsWrittenReadably)
{
    const RecurringOrderObject plan(QStringLiteral("BTC"), QStringLiteral("XBTEUR"), QStringLiteral("kraken"), gapTime());
    EXPECT_EQ(plan.lastExecution, afterGap());
    const Json written = plan.toJson();
    EXPECT_EQ(written["lastExecution"], "2024-03-31T03:30:00.000");
    const RecurringOrderObject back = RecurringOrderObject::fromJson(JsonText::parse(JsonText::dump(written)));
    EXPECT_EQ(back.lastExecution, afterGap());

    // A stored gap time (written before clocks changed, or by hand) reads as a valid moment too.
    Json stored = written;
    // In Berlin the clocks went from 02:00 to 03:00 on this day, so 02:30 never occurred. The
    // reader moves it one hour on, to 03:30.
    stored["lastExecution"] = "2024-03-31T02:30:00.000";
    EXPECT_EQ(RecurringOrderObject::fromJson(stored).lastExecution, afterGap());
}
