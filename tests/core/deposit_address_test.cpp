/*
 * Checks how deposit and withdrawal addresses are read from JSON and what makes a whole list fail.
 * A deposit address requires only address, a withdrawal address only key. Other members may be
 * missing and fall back to empty text, false or no expiry, while a present value of the wrong type
 * throws FormatException.
 */
#include "model/deposit_address.h"
#include "model/withdrawal_address.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

} // namespace

TEST(DepositAddress, ReadsKrakenAddresses)
{
    // Kraken's DepositAddresses "result": expiretm "0" means the address does not expire.
    const auto list = DepositAddress::fromJsonList(parse(
        R"([{"address":"2N9fRkx5JTWXWHmXzZtvhQsufvoYRMq9ExV","expiretm":"0","new":true},)"
        R"({"address":"rLHzPsX6oXkzU2qL12kHCH8G8cnZv1rBJh","expiretm":"2025-03-01T14:05:00Z","tag":"1361101127"}])"));
    ASSERT_EQ(list.size(), 2);
    // The JSON member new lands in newAddress. A missing tag is empty text and prints as nothing,
    // whereas no expiry prints as null.
    EXPECT_EQ(list[0].toString(),
              QStringLiteral("DepositAddress{address: 2N9fRkx5JTWXWHmXzZtvhQsufvoYRMq9ExV, expiretm: null, newAddress: "
                             "true, tag: }"));
    EXPECT_EQ(list[1].toString(),
              QStringLiteral("DepositAddress{address: rLHzPsX6oXkzU2qL12kHCH8G8cnZv1rBJh, expiretm: 2025-03-01 "
                             "14:05:00.000Z, newAddress: false, tag: 1361101127}"));
}

TEST(DepositAddress, ReadingRules)
{
    // An explicit null counts as missing for the optional members, but not for address. Types are
    // strict: the number 0 is refused as expiretm although the text "0" is accepted above.
    struct Case
    {
        const char *json;
        bool ok;
    } cases[] = {
        {R"({"address":"a"})", true},
        {R"({"address":"a","new":null,"tag":null,"expiretm":null})", true},
        {R"({})", false},
        {R"({"address":null})", false},
        {R"({"address":"a","new":"true"})", false},
        {R"({"address":"a","tag":7})", false},
        {R"({"address":"a","expiretm":0})", false},
    };
    for (const auto &c : cases) {
        // Adds the JSON text to failure messages, since the assertions below do not name their
        // case.
        SCOPED_TRACE(c.json);
        if (c.ok) {
            const DepositAddress a = DepositAddress::fromJson(parse(c.json));
            EXPECT_FALSE(a.newAddress);
            EXPECT_TRUE(a.tag.isEmpty());
            EXPECT_FALSE(a.expiretm);
        } else {
            EXPECT_THROW(DepositAddress::fromJson(parse(c.json)), FormatException);
        }
    }
    // The first element is readable by itself; the second lacks address and costs the whole list.
    EXPECT_THROW(DepositAddress::fromJsonList(parse(R"([{"address":"a"},{"tag":"b"}])")), FormatException);
}

TEST(WithdrawalAddress, ReadsKrakenDestinations)
{
    const auto list = WithdrawalAddress::fromJsonList(parse(
        R"([{"address":"DE89370400440532013000","asset":"ZEUR","method":"SEPA","key":"Main account","verified":true},)"
        R"({"key":"Second"}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toString(), QStringLiteral("WithdrawalAddress{address: DE89370400440532013000, verified: true, "
                                                 "asset: ZEUR, key: Main account}"));
    // Only key was given, so a destination that does not state verified is never reported as
    // verified.
    EXPECT_EQ(list[1].toString(), QStringLiteral("WithdrawalAddress{address: , verified: false, asset: , key: Second}"));
}

TEST(WithdrawalAddress, AnElementWithoutKeyFailsTheList)
{
    // The second element has an address and is verified, but key is the member that must be there.
    EXPECT_THROW(WithdrawalAddress::fromJsonList(parse(R"([{"key":"a"},{"address":"b","verified":true}])")),
                 FormatException);
    EXPECT_THROW(WithdrawalAddress::fromJson(parse(R"({"key":"a","verified":"yes"})")), FormatException);
    EXPECT_THROW(WithdrawalAddress::fromJson(parse(R"({"key":null})")), FormatException);
}

TEST(WithdrawalAddress, FixedFallbackDestination)
{
    // What the withdrawal picker uses when nothing is chosen.
    const WithdrawalAddress none(QStringLiteral("address"), false, QStringLiteral("EUR"), QStringLiteral("NONE"));
    EXPECT_EQ(none.toString(), QStringLiteral("WithdrawalAddress{address: address, verified: false, asset: EUR, key: NONE}"));
}
