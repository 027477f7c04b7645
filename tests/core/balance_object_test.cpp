/*
 * Pins how balance JSON becomes a BalanceObject, and how an object keyed by asset becomes a
 * BalanceMap. Literal text is parsed into Json and handed to fromJson or fromJsonToMap; the
 * fields, the printed text or a thrown FormatException are then compared. The map is read by index
 * as well as by key, so entry order is part of what is checked.
 */
#include "model/balance_object.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

} // namespace

TEST(BalanceObject, ReadsKrakenBalanceExInOrder)
{
    // Kraken's BalanceEx "result".
    const BalanceMap map = BalanceObject::fromJsonToMap(parse(
        R"({"ZUSD":{"balance":"200000.00","hold_trade":"1500.00"},"XXBT":{"balance":"0.5","hold_trade":"0.1"},)"
        R"("ETH":{"balance":"2.0","credit":"10","credit_used":"2.5","hold_trade":"0"}})"));
    // Stops the test on a wrong size, so the indexed reads below cannot run past the end.
    ASSERT_EQ(map.size(), 3);
    EXPECT_EQ(map[0].first, QStringLiteral("ZUSD"));
    EXPECT_EQ(map[1].first, QStringLiteral("XXBT"));
    EXPECT_EQ(map[2].first, QStringLiteral("ETH"));
    EXPECT_EQ(map[0].second.toString(),
              QStringLiteral("BalanceObject{balance: 200000.0, credit: 0.0, creditUsed: 0.0, holdTrade: 1500.0}"));
    EXPECT_EQ(map[2].second.toString(),
              QStringLiteral("BalanceObject{balance: 2.0, credit: 10.0, creditUsed: 2.5, holdTrade: 0.0}"));
    ASSERT_NE(BalanceObject::find(map, QStringLiteral("XXBT")), nullptr);
    EXPECT_EQ(BalanceObject::find(map, QStringLiteral("XXBT"))->holdTrade, 0.1);
    EXPECT_EQ(BalanceObject::find(map, QStringLiteral("ZEUR")), nullptr);
}

TEST(BalanceObject, LenientEntries)
{
    const BalanceObject b = BalanceObject::fromJson(parse(R"({"balance":"2.5"})"));
    EXPECT_EQ(b.balance, 2.5);
    EXPECT_EQ(b.credit, 0.0);
    EXPECT_EQ(b.creditUsed, 0.0);
    EXPECT_EQ(b.holdTrade, 0.0);
    // A bare JSON number is taken like numeric text, and unreadable text in hold_trade does not
    // fail the entry, whereas a boolean balance does.
    EXPECT_EQ(BalanceObject::fromJson(parse(R"({"balance":3,"hold_trade":"n/a"})")).balance, 3.0);
    EXPECT_THROW(BalanceObject::fromJson(parse(R"({"balance":false})")), FormatException);
}

TEST(BalanceObject, OneBadEntryFailsTheMap)
{
    EXPECT_THROW(BalanceObject::fromJsonToMap(parse(R"({"ZUSD":{"balance":"1"},"XXBT":"0.5"})")), FormatException);
    EXPECT_THROW(BalanceObject::fromJsonToMap(parse(R"({"ZUSD":{"balance":{}}})")), FormatException);
    EXPECT_THROW(BalanceObject::fromJsonToMap(parse("[]")), FormatException);
    EXPECT_TRUE(BalanceObject::fromJsonToMap(parse("{}")).isEmpty());
}
