/*
 * Pins how an account summary is read from JSON: which members may be absent or loosely typed,
 * which must be there with an exact type, and how the result prints. Most tests go through two
 * small helpers, one parsing a whole document and one adding members to a minimal summary, so that
 * a single field can be varied alone. Input that must be refused is expected to throw
 * FormatException; accepted input is compared by field or through toString().
 */
#include "model/account_asset_info.h"
#include "model/asset_balance.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

Json summary(const char *members)
{
    // The comma is added only when there are members, since a trailing one would make the text
    // invalid JSON: "" gives {"count":2,"donutSeries":{}}.
    return JsonText::parse(QByteArray(R"({"count":2,"donutSeries":{})") + (members[0] ? "," : "") + members + "}");
}

} // namespace

TEST(AccountAssetInfo, LenientTotals)
{
    struct Case
    {
        const char *members;
        double totalValue;
    } cases[] = {
        {R"("totalValue":"12.5")", 12.5},
        {R"("totalValue":" 12.5 ")", 12.5},
        {R"("totalValue":12)", 12.0},
        {R"("totalValue":12.5)", 12.5},
        {R"("totalValue":null)", 0.0},
        {"", 0.0},
        {R"("totalValue":"n/a")", 0.0}, // a text that is no number reads 0.0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.members);
        EXPECT_EQ(AccountAssetInfo::fromJson(summary(c.members)).totalValue, c.totalValue);
    }
    // Leniency ends at text, numbers and null: a boolean or a list throws instead of reading as
    // 0.0.
    EXPECT_THROW(AccountAssetInfo::fromJson(summary(R"("totalValue":true)")), FormatException);
    EXPECT_THROW(AccountAssetInfo::fromJson(summary(R"("totalProfit":[1])")), FormatException);
}

TEST(AccountAssetInfo, TypeComesFromLogo)
{
    EXPECT_EQ(AccountAssetInfo::fromJson(summary(R"("logo":"Crypto")")).type, QStringLiteral("Crypto"));
    // A member called "type" is ignored, and without a "logo" the type stays empty.
    EXPECT_EQ(AccountAssetInfo::fromJson(summary(R"("type":"Crypto")")).type, QString());
    EXPECT_THROW(AccountAssetInfo::fromJson(summary(R"("logo":1)")), FormatException);
}

TEST(AccountAssetInfo, CountAndSeriesAreRequired)
{
    EXPECT_THROW(AccountAssetInfo::fromJson(parse(R"({"donutSeries":{}})")), FormatException);
    // The count must be written as an integer; 2.0 is refused although its value is whole.
    EXPECT_THROW(AccountAssetInfo::fromJson(parse(R"({"count":2.0,"donutSeries":{}})")), FormatException);
    EXPECT_THROW(AccountAssetInfo::fromJson(parse(R"({"count":2})")), FormatException);
    EXPECT_THROW(AccountAssetInfo::fromJson(parse(R"({"count":2,"donutSeries":[]})")), FormatException);
}

TEST(AccountAssetInfo, DonutSeriesStrictAmountsAndOrder)
{
    // The keys are deliberately not in alphabetical order, so the index checks below prove that
    // document order is kept; a sorted map would put ADA first.
    const auto info = AccountAssetInfo::fromJson(parse(
        R"({"count":3,"logo":"Crypto","totalValue":"1500.25","donutSeries":{)"
        R"("SOL":{"anzahl":2.0,"eurValue":"300","logo":"sol.png","colorHex":"#9945FF","averageBuyPrice":120.5,"stueckpreisAktuell":150.0},)"
        R"("BTC":{},)"
        R"("ADA":{"anzahl":1e3,"eurValue":450.5}}})"));
    ASSERT_EQ(info.donutSeries.size(), 3);
    EXPECT_EQ(info.donutSeries[0].first, QStringLiteral("SOL"));
    EXPECT_EQ(info.donutSeries[1].first, QStringLiteral("BTC"));
    EXPECT_EQ(info.donutSeries[2].first, QStringLiteral("ADA"));
    EXPECT_EQ(info.donutSeries[0].second.anzahl, 2.0);
    EXPECT_EQ(info.donutSeries[0].second.eurValue, 300.0);
    // 1e3 is a floating-point number in JSON, so it passes the strict amount check that refuses a
    // plain 2.
    EXPECT_EQ(info.donutSeries[2].second.anzahl, 1000.0);

    // An empty entry is valid. Only eurValue falls back to 0.0; the other members stay unset,
    // which keeps "not given" apart from zero.
    const AssetBalance &btc = info.donutSeries[1].second;
    EXPECT_FALSE(btc.anzahl);
    EXPECT_EQ(btc.eurValue, 0.0);
    EXPECT_FALSE(btc.logo);
    EXPECT_FALSE(btc.colorHex);
    EXPECT_FALSE(btc.averageBuyPrice);
    EXPECT_FALSE(btc.stueckpreisAktuell);

    EXPECT_EQ(info.toString(),
              QStringLiteral(
                  "AccountAssetInfo{count: 3, type: Crypto, totalValue: 1500.25, totalProfit: 0.0, totalLoss: 0.0, "
                  "notRealizedProfit: 0.0, notRealizedLoss: 0.0, donutSeries: {"
                  "SOL: AssetBalance{anzahl: 2.0, eurValue: 300.0, logo: sol.png, colorHex: #9945FF, averageBuyPrice: "
                  "120.5, stueckpreisAktuell: 150.0}, "
                  "BTC: AssetBalance{anzahl: null, eurValue: 0.0, logo: null, colorHex: null, averageBuyPrice: null, "
                  "stueckpreisAktuell: null}, "
                  "ADA: AssetBalance{anzahl: 1000.0, eurValue: 450.5, logo: null, colorHex: null, averageBuyPrice: "
                  "null, stueckpreisAktuell: null}}}"));
}

TEST(AccountAssetInfo, OneBadSeriesMemberFailsTheSummary)
{
    // In turn: an integer amount, a price as text, an integer price, and an entry that is no
    // object beside a good one.
    for (const char *series : {R"({"BTC":{"anzahl":2}})", R"({"BTC":{"averageBuyPrice":"120.5"}})",
                               R"({"BTC":{"stueckpreisAktuell":150}})", R"({"BTC":{"anzahl":2.0},"ETH":5})"}) {
        SCOPED_TRACE(series);
        EXPECT_THROW(AccountAssetInfo::fromJson(JsonText::parse(QByteArray(R"({"count":1,"donutSeries":)") + series + "}")),
                     FormatException);
    }
}

TEST(AccountAssetInfo, EmptyPlaceholderAndList)
{
    EXPECT_EQ(AccountAssetInfo::empty().toString(),
              QStringLiteral("AccountAssetInfo{count: 0, type: Crypto, totalValue: 0.0, totalProfit: 0.0, totalLoss: "
                             "0.0, notRealizedProfit: 0.0, notRealizedLoss: 0.0, donutSeries: {}}"));
    const auto list = AccountAssetInfo::fromJsonList(
        parse(R"([{"count":1,"donutSeries":{}},{"count":2,"donutSeries":{}}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].count, 2);
    // The second element lacks its donutSeries, and that fails the whole list; the good first
    // element is not returned alone.
    EXPECT_THROW(AccountAssetInfo::fromJsonList(parse(R"([{"count":1,"donutSeries":{}},{"count":2}])")),
                 FormatException);
}
