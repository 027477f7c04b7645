/*
 * Checks how a server status is read from JSON. Missing members take defaults, while a value of
 * the wrong type raises a FormatException. Dates are softer, since a text that is no date simply
 * leaves the field empty. Lists follow the same rules, and one bad entry fails the whole list.
 */
#include "model/server_status.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

} // namespace

TEST(ServerStatus, EmptyObjectReadsDefaults)
{
    const ServerStatus s = ServerStatus::fromJson(parse("{}"));
    EXPECT_EQ(s.id, -1);
    EXPECT_FALSE(s.dateFrom);
    EXPECT_FALSE(s.dateTo);
    EXPECT_FALSE(s.message);
    EXPECT_TRUE(s.isDismissible);
    EXPECT_EQ(s.toString(), QStringLiteral("ServerStatus{id: -1, dateFrom: null, dateTo: null, message: null}"));
}

TEST(ServerStatus, DismissibleIsATextFlag)
{
    // When ok is false the read must throw and dismissible is not looked at. The flag has to be
    // the exact lower-case text: "false" reads as false, but a JSON false or the text "False"
    // throws, and null gives the default true.
    struct Case
    {
        const char *json;
        bool ok;
        bool dismissible;
    } cases[] = {
        {R"({"isDismissible":"true"})", true, true},
        {R"({"isDismissible":"false"})", true, false},
        {R"({"isDismissible":null})", true, true},
        {R"({"isDismissible":false})", false, false},
        {R"({"isDismissible":true})", false, false},
        {R"({"isDismissible":"False"})", false, false},
        {R"({"isDismissible":"no"})", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        if (!c.ok) {
            EXPECT_THROW(ServerStatus::fromJson(parse(c.json)), FormatException);
            continue;
        }
        EXPECT_EQ(ServerStatus::fromJson(parse(c.json)).isDismissible, c.dismissible);
    }
}

TEST(ServerStatus, DatesAreLenient)
{
    const ServerStatus s = ServerStatus::fromJson(parse(
        R"({"id":4,"dateFrom":"tomorrow","dateTo":"2024-06-30T22:00:00Z","message":"Wartungsarbeiten","isDismissible":"false"})"));
    EXPECT_FALSE(s.dateFrom);
    ASSERT_TRUE(s.dateTo);
    // The trailing Z makes this a UTC moment, and the printed form below keeps the Z.
    EXPECT_EQ(*s.dateTo, QDateTime(QDate(2024, 6, 30), QTime(22, 0), Qt::UTC));
    EXPECT_EQ(s.toString(), QStringLiteral("ServerStatus{id: 4, dateFrom: null, dateTo: 2024-06-30 22:00:00.000Z, "
                                           "message: Wartungsarbeiten}"));
    // Leniency ends at the type: a number is no date text. Likewise 4.0 is refused as an id
    // although its value is whole.
    EXPECT_THROW(ServerStatus::fromJson(parse(R"({"dateFrom":1719784800})")), FormatException);
    EXPECT_THROW(ServerStatus::fromJson(parse(R"({"id":4.0})")), FormatException);
    EXPECT_THROW(ServerStatus::fromJson(parse(R"({"message":5})")), FormatException);
}

TEST(ServerStatus, ListKeepsOrderAndFailsAsAWhole)
{
    const auto list = ServerStatus::fromJsonList(parse(R"([{"id":2,"message":"b"},{"id":1,"message":"a"}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 2);
    EXPECT_THROW(ServerStatus::fromJsonList(parse(R"([{"id":2},{"isDismissible":"maybe"}])")), FormatException);
}
