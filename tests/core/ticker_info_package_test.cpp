/*
 * Checks how a package of tickers is read from JSON, alone and in a list, and how it is printed.
 * The tests start from one valid JSON text built by package() and swap or remove single members of
 * it. A fault in a nested ticker fails its package, and that in turn fails a list holding the
 * package.
 */
#include "core/exceptions.h"
#include "model/ticker_info_package.h"

#include "model_fixtures.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace Fixtures;

namespace {

// Joins raw text, so the argument must be a complete JSON array with its brackets. By default it
// holds one ticker.
QByteArray package(const QByteArray &tickers = "[" + ticker() + "]")
{
    return R"({"id":4,"packageName":"Blue chips","tickerInfoList":)" + tickers
           + R"(,"totalPackageValue":250.0,"exchange":{"id":1,"exchangeName":"Kraken"},)"
             R"("baseCurrency":{"id":1,"code":"EUR","num":978,"d":2,"name":"Euro","altname":"ZEUR","currencySymbol":"€"}})";
}

} // namespace

TEST(TickerInfoPackage, ReadsTickersExchangeAndCurrency)
{
    const auto p = TickerInfoPackage::fromJson(JsonText::parse(package()));
    EXPECT_EQ(p.id, 4);
    EXPECT_EQ(p.packageName, QStringLiteral("Blue chips"));
    ASSERT_EQ(p.tickerInfoList.size(), 1);
    EXPECT_EQ(p.tickerInfoList[0].id, 7);
    EXPECT_EQ(p.totalPackageValue, 250.0);
    EXPECT_EQ(p.exchange.exchangeName, QStringLiteral("Kraken"));
    EXPECT_EQ(p.baseCurrency.currencySymbol, QStringLiteral("€"));
}

TEST(TickerInfoPackage, FieldRules)
{
    // A null raw removes the member. The ticker list may be empty but neither null nor missing,
    // whereas the name may be null and the total may be missing. A total that is present must be a
    // real number: the base text has 250.0, and 250 is refused.
    struct Case
    {
        const char *key;
        const char *raw;
        bool reads;
    } cases[] = {
        {"tickerInfoList", nullptr, false}, {"tickerInfoList", "[]", true},     {"tickerInfoList", "null", false},
        {"totalPackageValue", "250", false}, {"totalPackageValue", nullptr, true}, {"packageName", "null", true},
        {"exchange", nullptr, false},       {"baseCurrency", "{\"id\":1}", false}, {"id", "4.0", false},
    };
    for (const auto &c : cases) {
        const Json j = c.raw ? with(package(), c.key, c.raw) : without(package(), c.key);
        // A null char pointer must not be streamed into a message, so a removed member is shown as
        // a word.
        const char *shown = c.raw ? c.raw : "missing";
        if (c.reads)
            EXPECT_NO_THROW(TickerInfoPackage::fromJson(j)) << c.key << "=" << shown;
        else
            EXPECT_THROW(TickerInfoPackage::fromJson(j), FormatException) << c.key << "=" << shown;
    }
    EXPECT_TRUE(TickerInfoPackage::fromJson(with(package(), "tickerInfoList", "[]")).tickerInfoList.isEmpty());
    // One bad ticker fails the package, and the package fails the list.
    const QByteArray badTicker = with(ticker(), "price", "42").dump().c_str();
    // The good ticker comes first, so the reader has to go past it to meet the bad one, whose
    // price is the integer 42.
    const QByteArray badPackage = package("[" + ticker() + "," + badTicker + "]");
    EXPECT_THROW(TickerInfoPackage::fromJson(JsonText::parse(badPackage)), FormatException);
    // The list is read in a task, so the exception has to travel through await to reach the test.
    EXPECT_THROW(TestAsync::await(TickerInfoPackage::fromJsonListAsync(JsonText::parse("[" + package() + "," + badPackage + "]"))),
                 FormatException);
    // The counterpart without the bad package: two identical packages both stay in the list.
    EXPECT_EQ(TestAsync::await(TickerInfoPackage::fromJsonListAsync(JsonText::parse("[" + package() + "," + package() + "]"))).size(), 2);
}

TEST(TickerInfoPackage, PlaceholdersAndPrintedForm)
{
    const auto list = TickerInfoPackage::emptyList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, -1);
    EXPECT_TRUE(list[0].tickerInfoList.isEmpty());
    EXPECT_EQ(TickerInfoPackage::empty().toString(),
              QStringLiteral("TickerInfoPackage{id: -1, packageName: , tickerInfoList: [], totalPackageValue: 0.0, exchange: "
                             "ExchangeModel{id: null, exchangeName: null, websiteUrl: null, logo: null, colorHex: null, "
                             "disabled: null}, baseCurrency: FiatCurrency{id: null, code: null, num: 0, d: 0, name: null, "
                             "altname: null}}"));
    // The second ticker differs from the first in its id alone. The expected text stops right
    // after that id, which is enough to check the separator between two printed tickers.
    const QByteArray two = "[" + ticker() + "," + with(ticker(), "id", "8").dump().c_str() + "]";
    EXPECT_TRUE(TickerInfoPackage::fromJson(JsonText::parse(package(two)))
                    .toString()
                    .contains(QStringLiteral("tickerInfoList: [TickerInfo{id: 7, altname: XBTEUR, price: 42000.5, open: 41000.0, "
                                             "change: 1.02, volume: 12.5, volumeCounter: 500000.0, trades: 1234}, TickerInfo{id: 8, ")));
}
