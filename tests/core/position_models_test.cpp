// Order, HistoryEntity, HistoryDetail and UnsyncedOrdersObject.
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "model/history_detail.h"
#include "model/history_entity.h"
#include "model/order.h"
#include "model/unsynced_orders_object.h"

#include "model_fixtures.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace Fixtures;

namespace {
// Expected dates are built through the machine's own time zone, so the comparisons hold wherever
// the tests run. Milliseconds are included because the printed forms of the models carry them.
QString localText(const QDateTime &utc) { return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }
} // namespace

TEST(Order, ReadsEveryFieldWithoutLosingTheId)
{
    const Order o = Order::fromJson(JsonText::parse(order()));
    EXPECT_EQ(o.id, 9007199254740993LL); // above 2^53: never read through a double
    // QDateTime compares points in time, so this check would pass in any zone. The two checks
    // after it tie the value to local time; left(16) cuts the seconds and milliseconds off
    // "yyyy-MM-dd HH:mm:ss.zzz".
    EXPECT_EQ(o.kaufdatum, QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC));
    // In the user's zone: its wall-clock reading is the local one.
    EXPECT_EQ(o.kaufdatum.toString(QStringLiteral("yyyy-MM-dd HH:mm")), localText(o.kaufdatum).left(16));
    EXPECT_EQ(o.kaufdatum.offsetFromUtc(), o.kaufdatum.toLocalTime().offsetFromUtc());
    EXPECT_EQ(o.tradingPairName, QStringLiteral("XBTEUR"));
    EXPECT_EQ(o.anzahl, 0.5);
    EXPECT_EQ(o.stueckpreisZumKauf, 40000.0);
    EXPECT_EQ(o.botAutoSellThreshold, 0.0);
    EXPECT_EQ(o.pnlEuro, 1000.25);
    EXPECT_EQ(o.fee, 0.52);
    EXPECT_EQ(o.tickerInfo.id, 7);
    EXPECT_EQ(o.tradingPair.quote, QStringLiteral("ZEUR"));
    EXPECT_EQ(o.assetMetadata.symbol, QStringLiteral("BTC"));
    EXPECT_EQ(o.notes, QStringLiteral("long hold"));
}

TEST(Order, FieldRules)
{
    // Each row changes one member of an otherwise valid order, so a refusal can only come from
    // that member. The amount is lenient: whole numbers, text, unreadable text and a missing
    // member all read. The fee may be missing, but when present it must be a number written with a
    // fraction: 0 fails and 0.0 reads. An unreadable lastSync text is tolerated, while an
    // unreadable kaufdatum is not.
    struct Case
    {
        const char *key;
        const char *raw; // nullptr: member removed
        bool reads;
    } cases[] = {
        {"anzahl", "\"0.5\"", true},       {"anzahl", "2", true},           {"anzahl", nullptr, true},
        {"anzahl", "\"viel\"", true},      {"anzahl", "true", false},       {"fee", "0", false},
        {"fee", "0.0", true},              {"fee", nullptr, true},          {"fee", "\"0.5\"", false},
        {"tradingPair", nullptr, false},   {"tickerInfo", nullptr, false},  {"cmcAssetMetadata", nullptr, false},
        {"txid", nullptr, true},           {"tag", "null", true},           {"notes", nullptr, true},
        {"tag", "3", false},               {"lastSync", "17", false},       {"lastSync", "\"whenever\"", true},
        {"lastSync", "null", true},        {"takeProfitTxId", "5", false},  {"takeProfitTxId", "\"T-1\"", true},
        {"tradingPairName", nullptr, false}, {"tradingPairName", "null", false}, {"asset", nullptr, false},
        {"kaufdatum", "\"2024-01-05\"", true}, {"kaufdatum", "\"5.1.2024\"", false}, {"kaufdatum", "1704448800", false},
        {"id", "\"1\"", false},            {"id", "1.0", false},
    };
    for (const auto &c : cases) {
        // The raw value is JSON source, so "\"0.5\"" puts a text into the record and "2" a whole
        // number.
        const Json j = c.raw ? with(order(), c.key, c.raw) : without(order(), c.key);
        const char *shown = c.raw ? c.raw : "missing";
        if (c.reads)
            EXPECT_NO_THROW(Order::fromJson(j)) << c.key << "=" << shown;
        else
            EXPECT_THROW(Order::fromJson(j), FormatException) << c.key << "=" << shown;
    }
    EXPECT_EQ(Order::fromJson(with(order(), "anzahl", "2")).anzahl, 2.0);
    // A missing amount and an unreadable one both become 0.0, so callers cannot tell either from a
    // real zero.
    EXPECT_EQ(Order::fromJson(without(order(), "anzahl")).anzahl, 0.0);
    EXPECT_EQ(Order::fromJson(with(order(), "anzahl", "\"viel\"")).anzahl, 0.0);
    // The helper takes JSON text and returns a parsed value, so each result is dumped again before
    // the next member is removed.
    const Order bare = Order::fromJson(without(without(without(order(), "txid").dump().c_str(), "tag").dump().c_str(), "notes"));
    EXPECT_TRUE(bare.txid.isEmpty() && bare.tag.isEmpty() && bare.notes.isEmpty());
}

TEST(Order, ListSkipsBadEntriesWithADebugLine)
{
    const QByteArray good = order();
    // Four entries: a valid order, a plain text, a valid order with id 2, and an order whose fee
    // is the whole number 0. The first and third survive, in that order.
    const Json list = JsonText::parse("[" + good + ", \"not an order\", " + with(good, "id", "2").dump().c_str() + ", "
                                      + with(good, "fee", "0").dump().c_str() + "]");
    DebugLog::Capture log;
    const auto orders = Order::fromJsonList(list);
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].id, 9007199254740993LL);
    EXPECT_EQ(orders[1].id, 2);
    ASSERT_EQ(log.lines().size(), 2);
    // The log line shows the entry as JSON, which is why the text keeps its quotes.
    EXPECT_EQ(log.lines().at(0), QStringLiteral("Error with order: \"not an order\""));
    EXPECT_TRUE(log.lines().at(1).startsWith(QStringLiteral("Error with order: {\"id\":9007199254740993,")));
    // The fee is logged as 0 and not 0.0, so the line still shows why the entry was refused.
    EXPECT_TRUE(log.lines().at(1).contains(QStringLiteral("\"fee\":0,")));
    // Skipping applies to entries only; a value that is no list at all throws.
    EXPECT_THROW(Order::fromJsonList(JsonText::parse(QByteArrayLiteral("{}"))), FormatException);
}

TEST(Order, AsyncListSkipsTheSameEntries)
{
    Json list = Json::array();
    for (int i = 0; i < 30; ++i) {
        Json o = JsonText::parse(order());
        o["id"] = i;
        // Hits 5, 15 and 25, which leaves 27 of the 30 orders and three log lines.
        if (i % 10 == 5)
            o["fee"] = 1; // integer token: skipped
        list.push_back(o);
    }
    DebugLog::Capture log;
    const auto orders = TestAsync::await(Order::fromJsonListAsync(list));
    ASSERT_EQ(orders.size(), 27);
    // Entry 5 was dropped, so the order with id 6 moves up to index 5. This also shows that the
    // async reader keeps the order of the list.
    EXPECT_EQ(orders[5].id, 6);
    EXPECT_EQ(log.lines().size(), 3);
}

TEST(Order, EqualById)
{
    // The second order differs in its amount but keeps the id, the third differs only in its id.
    // Equality therefore says nothing about whether two copies hold the same figures.
    const Order a = Order::fromJson(JsonText::parse(order()));
    const Order b = Order::fromJson(with(order(), "anzahl", "99"));
    const Order c = Order::fromJson(with(order(), "id", "1"));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

TEST(Order, PlaceholdersAndPrintedForm)
{
    const auto list = Order::emptyList();
    ASSERT_EQ(list.size(), 15);
    for (const auto &o : list) {
        EXPECT_EQ(o.id, -1);
        EXPECT_EQ(o.pnl, 1.0);
        EXPECT_FALSE(o.tradingPairName.has_value());
        // A placeholder is dated at the moment it is made. The clock is read again here, so a few
        // seconds of difference are allowed.
        EXPECT_LE(qAbs(o.kaufdatum.secsTo(QDateTime::currentDateTime())), 5);
    }
    const Order o = Order::fromJson(JsonText::parse(order()));
    // The whole text is compared, so a new or reordered field changes this expectation too.
    // Doubles keep a decimal even when whole, as in 40000.0, while ids and counts print without
    // one.
    const QString expected =
        QStringLiteral("Order{id: 9007199254740993, kaufdatum: ") + localText(QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC))
        + QStringLiteral(", tradingPairName: XBTEUR, asset: BTC, anzahl: 0.5, stueckpreisZumKauf: 40000.0, "
                         "gesamtwertZumKaufdatum: 20000.0, stueckpreisAktuell: 42000.5, gesamtwertAktuell: 21000.25, "
                         "txid: OABC-123, tag: star, fee: 0.52, tradingPair: TradingPair{id: 3, altname: XBTEUR, "
                         "wsname: XBT/EUR, base: XXBT, quote: ZEUR, lot_decimals: 8, ordermin: 0.0001, costmin: 0.5}, "
                         "tickerInfo: TickerInfo{id: 7, altname: XBTEUR, price: 42000.5, open: 41000.0, change: 1.02, "
                         "volume: 12.5, volumeCounter: 500000.0, trades: 1234}, assetMetadata: AssetMetadata{id: 1, "
                         "logo: https://img.example/1.png, name: Bitcoin, symbol: BTC, slug: bitcoin}, pnl: 1.05, "
                         "pnlEuro: 1000.25, notes: long hold}");
    EXPECT_EQ(o.toString(), expected);
    QString viaDebug;
    // The QDebug is a temporary and is finished with the string when the statement ends. trimmed()
    // drops blanks the stream may leave around the text.
    QDebug(&viaDebug) << o;
    EXPECT_EQ(viaDebug.trimmed(), expected);
    // An absent pair name prints as null, whereas an empty asset prints as nothing between the
    // colon and the comma.
    EXPECT_TRUE(Order::empty().toString().contains(QStringLiteral(", tradingPairName: null, asset: , anzahl: 0.0,")));
}

TEST(HistoryEntity, StrictAmountsAndDefaults)
{
    // Amounts are stricter here than in Order: a whole number, a text, null or a missing member is
    // refused in the rows below. The fees and krakenOrderID may be missing, but a value of the
    // wrong number type still fails: 2 for a fee, 5.0 for the order id.
    struct Case
    {
        const char *key;
        const char *raw;
        bool reads;
    } cases[] = {
        {"pnl", "1", false},                   {"pnl", "1.0", true},               {"anzahlVerkauft", "\"2.0\"", false},
        {"stueckpreisZumVerkauf", nullptr, false}, {"pnleuro", "null", false},     {"gesamtwertZumKauf", "3000", false},
        {"krakenOrderID", nullptr, true},      {"krakenOrderID", "5.0", false},    {"buyOrderFee", nullptr, true},
        {"sellOrderFee", "2", false},          {"asset", nullptr, true},           {"email", "null", true},
        {"verkaufsdatum", nullptr, false},     {"cmcAssetMetadata", nullptr, false}, {"tradingPair", "\"junk\"", true},
    };
    for (const auto &c : cases) {
        const Json j = c.raw ? with(history(), c.key, c.raw) : without(history(), c.key);
        const char *shown = c.raw ? c.raw : "missing";
        if (c.reads)
            EXPECT_NO_THROW(HistoryEntity::fromJson(j)) << c.key << "=" << shown;
        else
            EXPECT_THROW(HistoryEntity::fromJson(j), FormatException) << c.key << "=" << shown;
    }
    // A missing order id reads as 0, so 0 has to be understood as "none given".
    EXPECT_EQ(HistoryEntity::fromJson(without(history(), "krakenOrderID")).krakenOrderId, 0);
}

TEST(HistoryEntity, PairIsAlwaysThePlaceholder)
{
    // Reading yields a placeholder pair with id -1, which fits the row above where the text "junk"
    // in tradingPair does no harm.
    const HistoryEntity h = HistoryEntity::fromJson(JsonText::parse(history()));
    EXPECT_EQ(h.tradingPair.id, -1);
    EXPECT_EQ(h.tradingPair.altname, QString());
    EXPECT_FALSE(h.tradingPair.wsname.has_value());
    EXPECT_EQ(h.krakenOrderId, 5);
}

TEST(HistoryEntity, ListFailsAsAWhole)
{
    const QByteArray good = history();
    EXPECT_EQ(HistoryEntity::fromJsonList(JsonText::parse("[" + good + "," + good + "]")).size(), 2);
    // The bad record comes second, after one that reads well, so a reader that returned what it
    // had so far would be caught. The whole number 1 as pnl is enough to make it bad.
    const Json bad = JsonText::parse("[" + good + "," + with(good, "pnl", "1").dump().c_str() + "]");
    DebugLog::Capture log;
    EXPECT_THROW(HistoryEntity::fromJsonList(bad), FormatException);
    // The exception has to travel out of the asynchronous reader and through await with its type
    // intact.
    EXPECT_THROW(TestAsync::await(HistoryEntity::fromJsonListAsync(bad)), FormatException);
    // Unlike the order list, nothing is logged: the caller learns of the failure from the
    // exception.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(HistoryEntity, PlaceholdersAndPrintedForm)
{
    const auto list = HistoryEntity::emptyList();
    ASSERT_EQ(list.size(), 10);
    for (const auto &h : list) {
        EXPECT_EQ(h.id, -1);
        // The placeholder ratio is 0.0 here, while an Order placeholder has 1.0.
        EXPECT_EQ(h.pnl, 0.0);
    }
    const HistoryEntity h = HistoryEntity::fromJson(JsonText::parse(history()));
    // The printed name is krakenOrderId although the JSON member is krakenOrderID. The placeholder
    // pair shows which of its fields are optional: those print null, while the empty texts print
    // nothing.
    EXPECT_EQ(h.toString(),
              QStringLiteral("HistoryEntity{id: 12, kaufdatum: ") + localText(QDateTime(QDate(2023, 3, 1), QTime(8, 0), Qt::UTC))
                  + QStringLiteral(", asset: ETH, anzahlVerkauft: 2.0, stueckpreisZumKauf: 1500.0, stueckpreisZumVerkauf: 1800.0, "
                                   "pnleuro: 600.0, gesamtwertZumKauf: 3000.0, gesamtwertZumVerkauf: 3600.0, pnl: 1.2, verkaufsdatum: ")
                  + localText(QDateTime(QDate(2023, 9, 1), QTime(12, 30), Qt::UTC))
                  + QStringLiteral(", tag: flag, krakenOrderId: 5, krakenBuyOrderTxid: OB-1, krakenSellOrderTxid: OS-1, "
                                   "buyOrderFee: 1.5, sellOrderFee: 1.8, notes: n, email: a@b.c, tradingPair: TradingPair{id: -1, "
                                   "altname: , wsname: null, base: , quote: null, lot_decimals: null, ordermin: 0.0, costmin: 0.0}, "
                                   "assetMetadata: AssetMetadata{id: 1, logo: https://img.example/1.png, name: Bitcoin, symbol: BTC, "
                                   "slug: bitcoin}}"));
}

TEST(HistoryDetail, ReadsFlagAndOrder)
{
    const QByteArray o = order();
    // The order is JSON text itself and is spliced in without quotes, so it arrives as a nested
    // object.
    const auto d = HistoryDetail::fromJson(JsonText::parse(R"({"initialOrderStillActive":true,"initialOrder":)" + o + "}"));
    EXPECT_TRUE(d.initialOrderStillActive);
    EXPECT_EQ(d.initialOrder.id, 9007199254740993LL);
    EXPECT_TRUE(d.toString().startsWith(QStringLiteral("HistoryDetail{initialOrderStillActive: true, initialOrder: Order{id: ")));
    // The flag has no default: a missing one fails, and so does the text "true" in the next check.
    EXPECT_THROW(HistoryDetail::fromJson(JsonText::parse(R"({"initialOrder":)" + o + "}")), FormatException);
    EXPECT_THROW(HistoryDetail::fromJson(JsonText::parse(R"({"initialOrderStillActive":"true","initialOrder":)" + o + "}")),
                 FormatException);
    // A bad order inside a detail fails the whole detail; only the order list skips such records.
    EXPECT_THROW(HistoryDetail::fromJson(JsonText::parse(R"({"initialOrderStillActive":false,"initialOrder":)"
                                                         + QByteArray(with(o, "fee", "0").dump().c_str()) + "}")),
                 FormatException);
}

TEST(UnsyncedOrdersObject, Readers)
{
    // An empty list is a valid answer, but the member itself must be there, as the last check
    // shows.
    EXPECT_TRUE(UnsyncedOrdersObject::fromJson(JsonText::parse(QByteArrayLiteral(R"({"exchangeOrderIds":[]})"))).exchangeOrderIds.isEmpty());
    const auto u = UnsyncedOrdersObject::fromJson(JsonText::parse(QByteArrayLiteral(R"({"exchangeOrderIds":["O-1","O-2"]})")));
    EXPECT_EQ(u.toString(), QStringLiteral("UnsyncedOrdersObject{exchangeOrderIds: [O-1, O-2]}"));
    // One entry that is no text fails the whole list, even after a good one.
    EXPECT_THROW(UnsyncedOrdersObject::fromJson(JsonText::parse(QByteArrayLiteral(R"({"exchangeOrderIds":["O-1",2]})"))), FormatException);
    EXPECT_THROW(UnsyncedOrdersObject::fromJson(JsonText::parse(QByteArrayLiteral(R"({})"))), FormatException);
}
