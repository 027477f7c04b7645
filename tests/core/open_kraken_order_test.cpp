/*
 * Checks how an open Kraken order is read from JSON, how its progress is worked out, and how it is
 * printed. OpenKrakenOrder::fromJson reads one order and throws FormatException on a member that
 * breaks the rules. OpenKrakenOrder::fromKrakenMap reads an object keyed by order id, sets each id
 * from its key, and turns a failing entry into a log line so that the others still load. Progress
 * is the executed volume divided by the volume, or 0 when there is no volume to divide by.
 */
#include "model/open_kraken_order.h"

#include "core/debug_log.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

// An open order as Kraken's OpenOrders answer lists it under "open".
const char *const kLimitBuy = R"({
  "refid": null, "userref": 0, "status": "open", "opentm": 1688666559.8974, "starttm": 0, "expiretm": 0,
  "descr": {"pair": "XBTUSD", "type": "buy", "ordertype": "limit", "price": "30010.0", "price2": "0",
            "leverage": "none", "order": "buy 1.25000000 XBTUSD @ limit 30010.0", "close": ""},
  "vol": "1.25000000", "vol_exec": "0.37500000", "cost": "11253.7", "fee": "0.00000", "price": "30010.0",
  "stopprice": "0.00000", "limitprice": "0.00000", "misc": "", "oflags": "fciq", "trades": ["TCCCTY-WE2O6-P3NB37"]})";

// A minimal order with one member replaced (or removed when value is nullptr).
Json orderWith(const char *key, const char *value)
{
    // opentm has a fraction on purpose, since a whole-number token would be refused. The executed
    // volume is half the volume, so progress comes out at exactly 0.5.
    Json j = parse(R"({"opentm":1688666559.5,"vol":"1.5","vol_exec":"0.75","fee":"0.1","descr":{}})");
    // A nullptr removes the member, whereas the text "null" sets it to JSON null. The rules
    // differ: a missing descr throws, and opentm may be either.
    if (value)
        j[key] = parse(value);
    else
        j.erase(key);
    return j;
}

} // namespace

TEST(OpenKrakenOrder, ReadsAKrakenOrder)
{
    const OpenKrakenOrder o = OpenKrakenOrder::fromJson(parse(kLimitBuy));
    // The id is not part of the order's own JSON but the key it is stored under, so fromJson alone
    // leaves it empty.
    EXPECT_FALSE(o.orderId);
    EXPECT_EQ(o.opentm, 1688666559.8974);
    EXPECT_EQ(o.status, QStringLiteral("open"));
    EXPECT_EQ(o.cost, 11253.7);
    EXPECT_EQ(o.vol, 1.25);
    EXPECT_EQ(o.vol_exec, 0.375);
    EXPECT_EQ(o.fee, 0.0);
    EXPECT_EQ(o.starttm, 0);
    EXPECT_EQ(o.expiretm, 0);
    EXPECT_EQ(o.price, 30010.0); // from "descr", not the top-level average price
    EXPECT_EQ(o.pair, QStringLiteral("XBTUSD"));
    EXPECT_EQ(o.type, QStringLiteral("buy"));
    EXPECT_EQ(o.ordertype, QStringLiteral("limit"));
    EXPECT_EQ(o.leverage, QStringLiteral("none"));
    EXPECT_EQ(o.order, QStringLiteral("buy 1.25000000 XBTUSD @ limit 30010.0"));
    // 0.375 / 1.25. Since 0.3 has no exact binary form, the comparison allows a difference in the
    // last bits.
    EXPECT_DOUBLE_EQ(o.getExekutionProgress(), 0.3);
}

TEST(OpenKrakenOrder, FieldReadingRules)
{
    // Each row changes one member of the minimal order, so a throw can be traced to that member.
    // The raw token matters as well as the value: opentm refuses 1688666559 because it is an
    // integer, and starttm refuses 0.0 because it is a real. Decimal texts are checked for being
    // text but not for their content, so "abc" passes as vol_exec while the bare number 0.75 does
    // not.
    struct Case
    {
        const char *key;
        const char *value; // nullptr: member removed
        bool ok;
    } cases[] = {
        // vol_exec and fee must be decimal texts
        {"vol_exec", R"("abc")", true},
        {"vol_exec", "0.75", false},
        {"vol_exec", "null", false},
        {"vol_exec", nullptr, false},
        {"fee", "0", false},
        {"fee", nullptr, false},
        // lenient numbers
        {"vol", "2", true},
        {"vol", R"("x")", true},
        {"vol", nullptr, true},
        {"vol", "true", false},
        {"cost", "[1]", false},
        // opentm is a strict real
        {"opentm", "1688666559", false},
        {"opentm", R"("1688666559.5")", false},
        {"opentm", "null", true},
        {"opentm", nullptr, true},
        // optional integers
        {"starttm", "0", true},
        {"starttm", "0.0", false},
        {"expiretm", R"("0")", false},
        // descr is a required object
        {"descr", nullptr, false},
        {"descr", R"("buy")", false},
        {"descr", R"({"price":true})", false},
        {"descr", R"({"pair":5})", false},
        {"status", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.value ? c.value : "<missing>"));
        if (c.ok)
            EXPECT_NO_THROW(OpenKrakenOrder::fromJson(orderWith(c.key, c.value)));
        else
            EXPECT_THROW(OpenKrakenOrder::fromJson(orderWith(c.key, c.value)), FormatException);
    }
}

TEST(OpenKrakenOrder, TextNumbersAndProgress)
{
    const OpenKrakenOrder o = OpenKrakenOrder::fromJson(orderWith("vol", R"("1.5")"));
    EXPECT_EQ(o.vol, 1.5);
    EXPECT_EQ(o.vol_exec, 0.75);
    EXPECT_EQ(o.getExekutionProgress(), 0.5);
    // Text that is not a number reads as 0.0 and does not throw, so such an order shows no
    // progress.
    EXPECT_EQ(OpenKrakenOrder::fromJson(orderWith("vol_exec", R"("abc")")).vol_exec, 0.0);

    // descr must be there but may be empty. Its text members then stay unset, while price becomes
    // 0.0 and not null.
    const OpenKrakenOrder emptyDescr = OpenKrakenOrder::fromJson(orderWith("descr", "{}"));
    EXPECT_FALSE(emptyDescr.type);
    EXPECT_FALSE(emptyDescr.pair);
    EXPECT_FALSE(emptyDescr.ordertype);
    EXPECT_FALSE(emptyDescr.order);
    EXPECT_FALSE(emptyDescr.leverage);
    EXPECT_EQ(emptyDescr.price, 0.0);
}

TEST(OpenKrakenOrder, ProgressWithoutVolumeIsZero)
{
    EXPECT_EQ(OpenKrakenOrder().getExekutionProgress(), 0.0);
    // Dividing 0.75 by this volume would give infinity, so a zero volume has to be caught before
    // the division.
    const OpenKrakenOrder noVolume = OpenKrakenOrder::fromJson(orderWith("vol", R"("0.00000000")"));
    // Makes sure an executed volume is present, so the zero below comes from the volume and not
    // from a missing vol_exec.
    ASSERT_TRUE(noVolume.vol_exec);
    EXPECT_EQ(noVolume.getExekutionProgress(), 0.0);
}

TEST(OpenKrakenOrder, MapSkipsBadMembersWithALogLine)
{
    // Four entries, of which the second fails on its integer opentm and the third on its missing
    // descr. The first and the fourth remain, in the order of the text, and the fourth has
    // progress 0.5 / 2 = 0.25.
    const QByteArray answer = QByteArray(R"({"OQCLML-BW3P3-BUCMWZ":)") + kLimitBuy + R"(,
        "OB5VMB-B4U2U-DK2WRW":{"opentm":1688665496,"vol":"0.5","vol_exec":"0","fee":"0","descr":{}},
        "OXXXXX-NODESC-000001":{"opentm":1688665497.1,"vol":"0.5","vol_exec":"0","fee":"0"},
        "OABCDE-FGHIJ-KLMNOP":{"opentm":1688665499.25,"vol":"2","vol_exec":"0.5","fee":"0.01","descr":{"pair":"ETHEUR"}}})";
    // Has to exist before the map is read, as the log lines are written during that call.
    DebugLog::Capture capture;
    const auto orders = OpenKrakenOrder::fromKrakenMap(JsonText::parse(answer));
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].orderId, QStringLiteral("OQCLML-BW3P3-BUCMWZ"));
    EXPECT_EQ(orders[1].orderId, QStringLiteral("OABCDE-FGHIJ-KLMNOP"));
    EXPECT_EQ(orders[1].getExekutionProgress(), 0.25);
    ASSERT_EQ(capture.lines().size(), 2);
    // The entry is logged as compact JSON with its member order and number tokens unchanged, so
    // the line shows the integer opentm that caused the failure.
    EXPECT_EQ(capture.lines()[0],
              QStringLiteral(R"(Error with order: OB5VMB-B4U2U-DK2WRW: {"opentm":1688665496,"vol":"0.5","vol_exec":"0","fee":"0","descr":{}})"));
    EXPECT_TRUE(capture.lines()[1].startsWith(QStringLiteral("Error with order: OXXXXX-NODESC-000001: {")));

    EXPECT_TRUE(OpenKrakenOrder::fromKrakenMap(parse("{}")).isEmpty());
    // A bad entry is skipped, but an answer that is not an object at all throws. An empty object
    // is a valid answer without orders.
    EXPECT_THROW(OpenKrakenOrder::fromKrakenMap(parse("[]")), FormatException);
}

TEST(OpenKrakenOrder, PlaceholdersAndPrintedForm)
{
    // Placeholders carry no data: vol is a plain number and prints as 0.0, while the other members
    // are unset and print as null. Their zero volume also gives a progress of 0.
    const auto placeholders = OpenKrakenOrder::emptyList();
    ASSERT_EQ(placeholders.size(), 3);
    EXPECT_EQ(placeholders[0].vol, 0.0);
    EXPECT_EQ(placeholders[0].getExekutionProgress(), 0.0);
    EXPECT_EQ(placeholders[0].toString(),
              QStringLiteral("OpenKrakenOrder{orderId: null, opentm: null, status: null, cost: null, vol: 0.0, "
                             "stopprice: null, limitprice: null, expiretm: null, starttm: null, fee: null, vol_exec: "
                             "null, descr: null, leverage: null, price: null, type: null, pair: null, ordertype: null, "
                             "order: null}"));

    const auto orders = OpenKrakenOrder::fromKrakenMap(
        JsonText::parse(QByteArray(R"({"OQCLML-BW3P3-BUCMWZ":)") + kLimitBuy + "}"));
    ASSERT_EQ(orders.size(), 1);
    QString debugText;
    // The temporary QDebug hands its text over when it is destroyed at the end of this statement,
    // so debugText is complete for the check below. nospace keeps it from adding blanks of its
    // own.
    QDebug(&debugText).nospace() << orders[0];
    // descr is printed whole, with members such as price2 and close that have no field of their
    // own, and then the values taken from it follow as separate fields.
    EXPECT_EQ(debugText,
              QStringLiteral(
                  "OpenKrakenOrder{orderId: OQCLML-BW3P3-BUCMWZ, opentm: 1688666559.8974, status: open, cost: 11253.7, "
                  "vol: 1.25, stopprice: 0.0, limitprice: 0.0, expiretm: 0, starttm: 0, fee: 0.0, vol_exec: 0.375, "
                  "descr: {pair: XBTUSD, type: buy, ordertype: limit, price: 30010.0, price2: 0, leverage: none, "
                  "order: buy 1.25000000 XBTUSD @ limit 30010.0, close: }, leverage: none, price: 30010.0, type: buy, "
                  "pair: XBTUSD, ordertype: limit, order: buy 1.25000000 XBTUSD @ limit 30010.0}"));
}
