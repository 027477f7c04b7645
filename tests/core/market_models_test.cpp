// TickerInfo, TradingPair, AssetMetadata and the small market values.
#include "core/exceptions.h"
#include "model/asset_metadata.h"
#include "model/crypto_amount_object.h"
#include "model/market_data.h"
#include "model/order_mode.h"
#include "model/price_type.h"
#include "model/ticker_info.h"
#include "model/ticker_price.h"
#include "model/trading_pair.h"

#include "model_fixtures.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace Fixtures;

// The expected values mirror the shared ticker fixture, so a change there has to be repeated here.
TEST(TickerInfo, ReadsEveryField)
{
    const TickerInfo t = TickerInfo::fromJson(JsonText::parse(ticker()));
    EXPECT_EQ(t.id, 7);
    EXPECT_EQ(t.altname, QStringLiteral("XBTEUR"));
    EXPECT_EQ(t.price, 42000.5);
    EXPECT_EQ(t.open, 41000.0);
    EXPECT_EQ(t.change, 1.02);
    EXPECT_EQ(t.volume, 12.5);
    EXPECT_EQ(t.volumeCounter, 500000.0);
    EXPECT_EQ(t.trades, 1234);
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(t.assetMetadata.has_value());
    EXPECT_EQ(t.assetMetadata->slug, QStringLiteral("bitcoin"));
    EXPECT_EQ(t.tradingPair.wsname, QStringLiteral("XBT/EUR"));
    EXPECT_EQ(t.tradingPair.lot_decimals, 8);
}

// Decimal fields accept only numbers written with a fraction or exponent: "42.0" and "1e0" read,
// "42" throws. Integer fields are the reverse, so "5.0" throws for trades. A missing or null price
// takes its default, while id and cmcAssetMetadata must be present.
TEST(TickerInfo, StrictAndDefaultedFields)
{
    struct Case
    {
        const char *key;
        // Raw JSON text, so the quotes in "\"42.0\"" make it a string, which is refused for a
        // number field.
        const char *raw; // nullptr: member removed
        bool reads;
    } cases[] = {
        {"price", "42", false},       {"price", "42.0", true},        {"price", nullptr, true},
        {"price", "null", true},      {"price", "\"42.0\"", false},   {"open", "1", false},
        {"change", "1e0", true},      {"volumeCounter", "7", false},  {"trades", "5.0", false},
        {"trades", nullptr, true},    {"id", nullptr, false},         {"id", "7.0", false},
        {"altname", "null", true},    {"altname", "5", false},        {"cmcAssetMetadata", nullptr, false},
        {"cmcAssetMetadata", "null", false}, {"tradingPair", nullptr, true}, {"tradingPair", "null", true},
        {"tradingPair", "\"XBTEUR\"", false},
    };
    for (const auto &c : cases) {
        const Json j = c.raw ? with(ticker(), c.key, c.raw) : without(ticker(), c.key);
        if (c.reads)
            EXPECT_NO_THROW(TickerInfo::fromJson(j)) << c.key << "=" << (c.raw ? c.raw : "missing");
        else
            EXPECT_THROW(TickerInfo::fromJson(j), FormatException) << c.key << "=" << (c.raw ? c.raw : "missing");
    }
    // Reading without an exception is not enough: a missing price has to become 0.0, and a present
    // one has to keep its value.
    EXPECT_EQ(TickerInfo::fromJson(without(ticker(), "price")).price, 0.0);
    EXPECT_EQ(TickerInfo::fromJson(with(ticker(), "price", "42.0")).price, 42.0);
}

// A pair left out of the JSON gets the reader's defaults, with lot_decimals 6.
// TradingPair::empty() differs: there lot_decimals is unset and altname is an empty string.
TEST(TickerInfo, MissingPairReadsWithThePairDefaults)
{
    const TickerInfo t = TickerInfo::fromJson(without(ticker(), "tradingPair"));
    EXPECT_EQ(t.tradingPair.id, -1);
    EXPECT_EQ(t.tradingPair.lot_decimals, 6);
    EXPECT_EQ(t.tradingPair.ordermin, 0.0);
    EXPECT_EQ(t.tradingPair.costmin, 0.0);
    EXPECT_FALSE(t.tradingPair.altname || t.tradingPair.wsname || t.tradingPair.base || t.tradingPair.quote);
}

// A bad entry throws instead of being dropped, so callers never get a shortened list. An element
// that is not an object and a top level that is not an array throw too, while an empty array is a
// valid empty list.
TEST(TickerInfo, ListFailsAsAWholeOnOneBadTicker)
{
    const QByteArray good = ticker();
    const Json list = JsonText::parse("[" + good + "," + good + "]");
    EXPECT_EQ(TickerInfo::fromJsonList(list).size(), 2);
    // Changes a copy whose first ticker stays valid, so the failure can only come from the second.
    Json bad = list;
    bad[1]["price"] = 42; // integer token
    EXPECT_THROW(TickerInfo::fromJsonList(bad), FormatException);
    EXPECT_THROW(TickerInfo::fromJsonList(JsonText::parse(QByteArrayLiteral("[1]"))), FormatException);
    EXPECT_THROW(TickerInfo::fromJsonList(JsonText::parse(QByteArrayLiteral("{}"))), FormatException);
    EXPECT_TRUE(TickerInfo::fromJsonList(JsonText::parse(QByteArrayLiteral("[]"))).isEmpty());
}

TEST(TickerInfo, AsyncListKeepsOrderAndPassesTheErrorOn)
{
    Json list = Json::array();
    for (int i = 0; i < 50; ++i) {
        Json t = JsonText::parse(ticker());
        // Distinct ids 0 to 49 make a lost, repeated or reordered entry visible.
        t["id"] = i;
        list.push_back(t);
    }
    const auto read = TestAsync::await(TickerInfo::fromJsonListAsync(list));
    // Stops before the loop indexes past the end of a short result.
    ASSERT_EQ(read.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(read[i].id, i);
    // Removes a required key from one ticker in the middle; the exception has to reach the
    // awaiting caller.
    list[10].erase("cmcAssetMetadata");
    EXPECT_THROW(TestAsync::await(TickerInfo::fromJsonListAsync(list)), FormatException);
}

TEST(TickerInfo, PlaceholdersAndPrintedForm)
{
    const auto list = TickerInfo::emptyList();
    ASSERT_EQ(list.size(), 15);
    for (const auto &t : list) {
        EXPECT_EQ(t.id, -1);
        EXPECT_FALSE(t.assetMetadata.has_value());
        // Matches only an altname that is set and empty; an unset optional would not equal
        // QString().
        EXPECT_EQ(t.tradingPair.altname, QString());
        EXPECT_FALSE(t.tradingPair.lot_decimals.has_value());
    }
    // Unset text prints as null, and whole numbers in decimal fields keep their ".0". The nested
    // pair and metadata are left out of the printed form.
    EXPECT_EQ(TickerInfo::empty().toString(),
              QStringLiteral("TickerInfo{id: -1, altname: null, price: 0.0, open: 0.0, change: 0.0, volume: 0.0, "
                             "volumeCounter: 0.0, trades: 0}"));
    EXPECT_EQ(TickerInfo::fromJson(JsonText::parse(ticker())).toString(),
              QStringLiteral("TickerInfo{id: 7, altname: XBTEUR, price: 42000.5, open: 41000.0, change: 1.02, "
                             "volume: 12.5, volumeCounter: 500000.0, trades: 1234}"));
}

TEST(TradingPair, Readers)
{
    struct Case
    {
        const char *json;
        bool reads;
        // Compared only when the row reads; the 0 in refused rows is filler.
        qint64 lotDecimals;
    } cases[] = {
        {R"({"lot_decimals":null})", true, 6},
        {R"({})", true, 6},
        {R"({"lot_decimals":2})", true, 2},
        {R"({"lot_decimals":8.0})", false, 0},
        {R"({"ordermin":1})", false, 0},
        {R"({"ordermin":1.0})", true, 6},
        {R"({"costmin":"0.5"})", false, 0},
        {R"({"id":"3"})", false, 0},
        {R"({"wsname":7})", false, 0},
    };
    for (const auto &c : cases) {
        const Json j = JsonText::parse(QByteArray(c.json));
        if (!c.reads) {
            EXPECT_THROW(TradingPair::fromJson(j), FormatException) << c.json;
            // A refused row yields no pair to inspect.
            continue;
        }
        // An unset lot_decimals would not equal the number, so rows without a value prove that the
        // default 6 is really filled in.
        EXPECT_EQ(TradingPair::fromJson(j).lot_decimals, c.lotDecimals) << c.json;
    }
}

// The name comes from the part of wsname after a slash, or after a dash if there is no slash. With
// neither separator, or no wsname, quote is returned unchanged, which may be nullopt.
TEST(TradingPair, HumanReadableQuoteName)
{
    auto pair = [](std::optional<QString> wsname, std::optional<QString> quote) {
        TradingPair p;
        p.wsname = std::move(wsname);
        p.quote = std::move(quote);
        return p.getHumanReadableQuoteName();
    };
    // wsname wins over quote, giving "EUR" rather than "ZEUR".
    EXPECT_EQ(pair(QStringLiteral("XBT/EUR"), QStringLiteral("ZEUR")), QStringLiteral("EUR"));
    EXPECT_EQ(pair(QStringLiteral("BTC-USDT"), std::nullopt), QStringLiteral("USDT"));
    EXPECT_EQ(pair(QStringLiteral("BTCUSDT"), QStringLiteral("USDT")), QStringLiteral("USDT"));
    EXPECT_EQ(pair(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(pair(std::nullopt, QStringLiteral("ZEUR")), QStringLiteral("ZEUR"));
    // A separator with nothing after it gives an empty name; it does not fall back to quote.
    EXPECT_EQ(pair(QStringLiteral("XBT/"), QStringLiteral("ZEUR")), QString());
    EXPECT_EQ(pair(QStringLiteral("A-B/C"), std::nullopt), QStringLiteral("C")); // the slash wins
    EXPECT_EQ(pair(QStringLiteral("A/B/C"), std::nullopt), QStringLiteral("B")); // the second piece only
}

// Small amounts print in plain decimals, as 0.0001 does. In the empty pair a set but empty altname
// prints as nothing, while an unset wsname prints as null.
TEST(TradingPair, PrintedForms)
{
    EXPECT_EQ(TradingPair::fromJson(JsonText::parse(QByteArray(kPair))).toString(),
              QStringLiteral("TradingPair{id: 3, altname: XBTEUR, wsname: XBT/EUR, base: XXBT, quote: ZEUR, "
                             "lot_decimals: 8, ordermin: 0.0001, costmin: 0.5}"));
    EXPECT_EQ(TradingPair::empty().toString(),
              QStringLiteral("TradingPair{id: -1, altname: , wsname: null, base: , quote: null, lot_decimals: null, "
                             "ordermin: 0.0, costmin: 0.0}"));
}

TEST(AssetMetadata, EveryKeyRequired)
{
    EXPECT_EQ(AssetMetadata::fromJson(JsonText::parse(QByteArray(kMetadata))).toString(),
              QStringLiteral("AssetMetadata{id: 1, logo: https://img.example/1.png, name: Bitcoin, symbol: BTC, slug: bitcoin}"));
    // Each key is tried both removed and set to null, since the reader could treat the two
    // differently.
    for (const char *key : {"id", "logo", "name", "symbol", "slug"}) {
        EXPECT_THROW(AssetMetadata::fromJson(without(QByteArray(kMetadata), key)), FormatException) << key;
        EXPECT_THROW(AssetMetadata::fromJson(with(QByteArray(kMetadata), key, "null")), FormatException) << key;
    }
    // logo can be unset in the type, as the printed null shows, even though the reader refuses a
    // null logo.
    EXPECT_EQ(AssetMetadata::empty().toString(), QStringLiteral("AssetMetadata{id: -1, logo: null, name: , symbol: , slug: }"));
}

TEST(SmallMarketValues, PrintedFormsAndReaders)
{
    EXPECT_EQ((TickerPrice{1.5, 0.0, 2.0, 3.25}).toString(),
              QStringLiteral("TickerPrice{bid: 1.5, bidQty: 0.0, ask: 2.0, askQty: 3.25}"));
    // Large values print in full digits, so 2.5e12 becomes 2500000000000.0 and not exponent form.
    EXPECT_EQ(MarketData::fromJson(JsonText::parse(QByteArrayLiteral(R"({"totalMarketCap":2.5e12})"))).toString(),
              QStringLiteral("MarketData{totalMarketCap: 2500000000000.0}"));
    // The same amount written as an integer is refused, like the decimal fields of a ticker.
    EXPECT_THROW(MarketData::fromJson(JsonText::parse(QByteArrayLiteral(R"({"totalMarketCap":2500000000000})"))), FormatException);
    EXPECT_THROW(MarketData::fromJson(JsonText::parse(QByteArrayLiteral(R"({})"))), FormatException);
    // The third member, false here, does not appear in the printed text.
    EXPECT_EQ((CryptoAmountObject{0.25, 100.0, false}).toString(), QStringLiteral("CryptoAmountObject{anzahlBase: 0.25, totalCost: 100.0}"));
    // Enum values print with their type name in front, so ask becomes "PriceType.ask".
    EXPECT_EQ(toString(PriceType::ask), QStringLiteral("PriceType.ask"));
    EXPECT_EQ(toString(PriceType::bid), QStringLiteral("PriceType.bid"));
    EXPECT_EQ(toString(OrderMode::buy), QStringLiteral("OrderMode.buy"));
    EXPECT_EQ(toString(OrderMode::sell), QStringLiteral("OrderMode.sell"));
}
