/*
 * Checks conversion between quote and base amounts at a given price, together with the log line it
 * leaves. A DebugLog::Capture is opened before the call so that the line lands in it. Refused
 * input shows as a result of 0.0 and, from quote to base, also as an empty log.
 */
#include "core/calculation_util.h"
#include "core/debug_log.h"
#include "core/json.h"
#include "model/ticker_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(CalculationUtil, QuoteAmountToBaseRefusesUnconvertibleValues)
{
    struct Case
    {
        // Each pair spoils one operand and keeps the other usable, so a failure points to that
        // operand.
        double amount, price;
    } zeroCases[] = {{100, 0}, {100, -1}, {100, kMax}, {100, kInf}, {0, 25}, {-5, 25}, {kMax, 25}, {kInf, 25}};
    for (const auto &c : zeroCases) {
        // A fresh capture per pair keeps a line logged for one from being counted against the
        // next.
        DebugLog::Capture log;
        EXPECT_EQ(CalculationUtil::quoteAmountToBase(QStringLiteral("EUR"), QStringLiteral("BTC"), c.amount, c.price), 0.0)
            << c.amount << " / " << c.price;
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

TEST(CalculationUtil, QuoteAmountToBaseDividesAndLogs)
{
    DebugLog::Capture log;
    EXPECT_EQ(CalculationUtil::quoteAmountToBase(QStringLiteral("EUR"), QStringLiteral("BTC"), 100, 25), 4.0);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().at(0), QStringLiteral("100.0 EUR should be about 4.0 BTC"));
}

TEST(CalculationUtil, QuoteAmountToBaseLetsNaNThrough)
{
    // NaN is unequal even to itself, so the results are tested with std::isnan instead of
    // EXPECT_EQ.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(CalculationUtil::quoteAmountToBase(QStringLiteral("EUR"), QStringLiteral("BTC"), nan, 25)));
    EXPECT_TRUE(std::isnan(CalculationUtil::quoteAmountToBase(QStringLiteral("EUR"), QStringLiteral("BTC"), 10, nan)));
}

TEST(CalculationUtil, BaseAmountToQuoteMultipliesAndNamesThePair)
{
    TickerInfo ticker = TickerInfo::fromJson(JsonText::parse(QByteArrayLiteral(
        R"({"id":1,"cmcAssetMetadata":{"id":1,"logo":"l","name":"Bitcoin","symbol":"BTC","slug":"bitcoin"},
            "tradingPair":{"base":"XXBT","quote":"ZEUR"}})")));
    DebugLog::Capture log;
    // 0.5 * 30000 = 15000. The log names the pair's own codes, XXBT and ZEUR, not the metadata
    // symbol BTC.
    EXPECT_EQ(CalculationUtil::baseAmountToQuote(ticker.tradingPair.base, ticker.tradingPair.quote, 0.5, 30000), 15000.0);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().at(0), QStringLiteral("0.5 XXBT should be about 15000.0 ZEUR"));
    EXPECT_EQ(CalculationUtil::baseAmountToQuote(ticker.tradingPair.base, ticker.tradingPair.quote, 0.5, 0), 0.0);
    EXPECT_EQ(CalculationUtil::baseAmountToQuote(ticker.tradingPair.base, ticker.tradingPair.quote, 0, 30000), 0.0);
    EXPECT_EQ(CalculationUtil::baseAmountToQuote(ticker.tradingPair.base, ticker.tradingPair.quote, 1, kInf), 0.0);
}
