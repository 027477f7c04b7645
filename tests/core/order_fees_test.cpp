/*
 * Checks how fee schedules are read from JSON into OrderFees. The text goes through
 * JsonText::parse, then to parseFeeMap for a bare list of tiers or to fromJson for a whole
 * schedule. Two kinds of failure are kept apart: a tier with unusable values is dropped with one
 * log line, while a schedule of the wrong shape throws FormatException. A DebugLog::Capture has to
 * exist before the call whose log lines a test counts.
 */
#include "model/order_fees.h"

#include "core/debug_log.h"
#include "core/exceptions.h"


#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

} // namespace

TEST(OrderFees, ReadsKrakenAssetPairFees)
{
    // An asset-pair entry as Kraken's AssetPairs answer holds it.
    const Json pair = parse(R"({"altname":"XBTUSDT","wsname":"XBT/USDT","lot_decimals":8,
        "fees":[[0,0.4],[10000,0.35],[50000,0.24],[100000,0.22],[250000,0.2],[500000,0.18],[1000000,0.16],
                [2500000,0.14],[5000000,0.12],[10000000,0.1]],
        "fees_maker":[[0,0.25],[10000,0.2],[50000,0.14],[100000,0.12],[250000,0.1],[500000,0.08],[1000000,0.06],
                      [2500000,0.04],[5000000,0.02],[10000000,0.0]],
        "fee_volume_currency":"ZUSD","ordermin":"0.00005","costmin":"0.5","status":"online"})");
    DebugLog::Capture capture;
    const OrderFees fees = OrderFees::fromJson(pair);
    EXPECT_TRUE(fees.name.isEmpty());
    ASSERT_EQ(fees.fees.size(), 10);
    EXPECT_EQ(fees.fees.first(), OrderFees::Tier(0.0, 0.4)); // taker tiers, not maker
    EXPECT_EQ(fees.fees.last(), OrderFees::Tier(10000000.0, 0.1));
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(OrderFees, MalformedTiersAreSkippedWithALogLine)
{
    DebugLog::Capture capture;
    // The second tier shows that numbers given as text are accepted. The third has a volume but no
    // percentage, so two tiers remain and one line is logged.
    const auto tiers = OrderFees::parseFeeMap(parse(R"([[0, 0.26], ["50000", "0.24"], [100000]])"));
    ASSERT_EQ(tiers.size(), 2);
    EXPECT_EQ(tiers[0], OrderFees::Tier(0.0, 0.26));
    EXPECT_EQ(tiers[1], OrderFees::Tier(50000.0, 0.24));
    ASSERT_EQ(capture.lines().size(), 1);
    // The prefix is compared letter for letter, so it has to change together with the text that
    // the parser logs.
    EXPECT_TRUE(capture.lines()[0].startsWith(QStringLiteral("ERROR parsing lsit entry: ")));
}

TEST(OrderFees, TierCases)
{
    struct Case
    {
        const char *tier;
        bool kept;
        double volume, percent;
    } cases[] = {
        {"[0, 0.26]", true, 0.0, 0.26},
        {R"([" 50000 ", "0.24"])", true, 50000.0, 0.24},
        {"[100000, 0.2, 99]", true, 100000.0, 0.2}, // extra elements are ignored
        {"[null, 0.2]", true, 0.0, 0.2},
        {R"(["abc", 0.2])", false, 0, 0}, // a text that is no number skips the tier
        {R"([0, ""])", false, 0, 0},
        {"[true, 0.2]", false, 0, 0},
        {"[[0], 0.2]", false, 0, 0},
        {"[0]", false, 0, 0},
        {"[]", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tier);
        DebugLog::Capture capture;
        // A row holds one tier, so the brackets make it a list of one: "[0]" becomes "[[0]]". A
        // skipped tier therefore leaves an empty result.
        const auto tiers = OrderFees::parseFeeMap(JsonText::parse(QByteArray("[") + c.tier + "]"));
        if (c.kept) {
            ASSERT_EQ(tiers.size(), 1);
            EXPECT_EQ(tiers[0], OrderFees::Tier(c.volume, c.percent));
            EXPECT_TRUE(capture.lines().isEmpty());
        } else {
            EXPECT_TRUE(tiers.isEmpty());
            ASSERT_EQ(capture.lines().size(), 1);
            EXPECT_TRUE(capture.lines()[0].startsWith(QStringLiteral("ERROR parsing lsit entry: ")));
            // Longer than the prefix alone, so the line must also say something about the entry or
            // the error.
            EXPECT_GT(capture.lines()[0].size(), QStringLiteral("ERROR parsing lsit entry: ").size());
        }
    }
}

TEST(OrderFees, WholeScheduleFails)
{
    // The maker tiers are checked although the taker tiers are the ones kept. A null among the
    // tiers fails everything, whereas a list that is too short, such as [0], is only skipped.
    for (const char *json : {
             R"({"fees":[[0,0.26]]})",                               // no maker tiers
             R"({"fees_maker":[[0,0.16]]})",                         // no taker tiers
             R"({"fees":[[0,0.26],null],"fees_maker":[]})",          // an element that is no list
             R"({"fees":[[0,0.26]],"fees_maker":[5]})",              // the same in the maker tiers
             R"({"fees":{"0":0.26},"fees_maker":[]})",               // tiers that are no list
             R"({"fees":[],"fees_maker":[],"fee_volume_currency":1})", // currency that is no text
             "[]",
         }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(OrderFees::fromJson(parse(json)), FormatException);
    }
    // Both lists may be empty, and the currency may be missing; it is refused above for being a
    // number.
    EXPECT_NO_THROW(OrderFees::fromJson(parse(R"({"fees":[],"fees_maker":[]})")));
}

TEST(OrderFees, ConstructorAndEmpty)
{
    // Both tiers have the same percentage and both stay: the constructor does not merge them.
    const OrderFees coinbase(QStringLiteral("BTC-EUR"), {{0, 0.8}, {50000, 0.8}});
    EXPECT_EQ(coinbase.name, QStringLiteral("BTC-EUR"));
    EXPECT_EQ(coinbase.fees.size(), 2);
    EXPECT_TRUE(OrderFees::empty().name.isEmpty());
    EXPECT_TRUE(OrderFees::empty().fees.isEmpty());
}
