// A trade's time decides its purchase date: a time that names no moment is a malformed answer, never
// the epoch.
#include "kraken_fixture.h"

#include "core/exceptions.h"

namespace {

// Checks how the time member of a trade is read, first by calling KrakenAPI::closedTradeFromJson
// directly and then through a history page. Both ways start from the fake's valid trade and change
// only its time, so an exception can come from nothing else.
class KrakenTradeTimeTest : public KrakenFixture
{
protected:
    static Json baseTrade() { return FakeKraken::tradesHistory().at("result").at("trades").begin().value(); }
};

TEST_F(KrakenTradeTimeTest, ATimeThatIsNoNumberIsMalformed)
{
    struct Case
    {
        const char *name;
        std::optional<Json> time; // nullopt: the member is missing
    };
    // Several of these would turn into a number under a lenient conversion: true into 1,
    // "1688667796abc" into its leading digits, null into 0. The type and the whole text have to be
    // checked.
    const Case cases[] = {
        {"a word", Json("abc")},
        {"an empty text", Json("")},
        {"blanks", Json("  ")},
        {"digits then a word", Json("1688667796abc")},
        {"null", Json(nullptr)},
        {"missing", std::nullopt},
        {"true", Json(true)},
        {"false", Json(false)},
        {"a list", Json::array({1688667796})},
        {"an object", Json::object({{"t", 1688667796}})},
        {"too large to be a number", Json("1e400")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json trade = baseTrade();
        if (c.time)
            trade["time"] = *c.time;
        else
            trade.erase("time");
        EXPECT_THROW(KrakenAPI::closedTradeFromJson(trade), FormatException);
    }
}

TEST_F(KrakenTradeTimeTest, NumbersAndNumericTextsStillDateTheTrade)
{
    // Blanks around the digits are tolerated, while blanks alone are not, and 0 is a genuine time.
    // The fraction .8802 is dropped, not rounded up to 1688667797.
    const struct
    {
        Json time;
        qint64 seconds;
    } cases[] = {{1688667796.8802, 1688667796}, {"1688667796.8802", 1688667796}, {" 1688667796 ", 1688667796}, {0, 0}};
    for (const auto &c : cases) {
        Json trade = baseTrade();
        trade["time"] = c.time;
        const ClosedTrade t = KrakenAPI::closedTradeFromJson(trade);
        ASSERT_TRUE(t.dateTime.has_value()) << c.time.dump();
        EXPECT_EQ(t.dateTime->toSecsSinceEpoch(), c.seconds) << c.time.dump();
    }
}

TEST_F(KrakenTradeTimeTest, AHistoryPageWithATradeWithoutTimeFailsAsAWhole)
{
    Json page = FakeKraken::tradesHistory();
    // The exception from the single trade has to pass through the page's loop; catching it there
    // would hide the trade from the caller.
    page["result"]["trades"].begin().value()["time"] = "abc";
    kraken.privateAnswers[QStringLiteral("/0/private/TradesHistory")] = page;
    auto api = connector();
    EXPECT_THROW(TestAsync::await(api->getClosedTrades(QStringLiteral("X"), 0)), FormatException);
}

} // namespace
