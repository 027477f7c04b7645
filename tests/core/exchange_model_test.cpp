/*
 * Sets out how strictly three models are read from JSON and how they print. ExchangeModel accepts
 * missing members but checks the type of those present. FiatCurrency requires all its keys, and
 * ExchangeSetting requires an integer id and a nested currency object. Failures surface as
 * FormatException, and one bad entry fails a list.
 */
#include "model/exchange_model.h"
#include "model/exchange_setting.h"
#include "model/fiat_currency.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

// Complete and valid, so when a test drops or changes one member, a failure comes from that
// member.
const char *const kEur = R"({"id":1,"code":"EUR","num":978,"d":2,"name":"Euro","altname":"ZEUR","currencySymbol":"€"})";

} // namespace

TEST(ExchangeModel, FullAndEmptyObjects)
{
    // The unknown member extra must not make reading fail.
    const ExchangeModel full = ExchangeModel::fromJson(parse(
        R"({"id":3,"exchangeName":"Kraken","websiteUrl":"https://kraken.example","logo":"kraken.png","colorHex":"#5741d9","disabled":false,"extra":1})"));
    EXPECT_EQ(full.toString(),
              QStringLiteral("ExchangeModel{id: 3, exchangeName: Kraken, websiteUrl: https://kraken.example, logo: "
                             "kraken.png, colorHex: #5741d9, disabled: false}"));
    // toString does not print hasApiKey, so it is checked separately.
    EXPECT_FALSE(full.hasApiKey);

    const ExchangeModel empty = ExchangeModel::fromJson(parse("{}"));
    EXPECT_EQ(empty.toString(),
              QStringLiteral("ExchangeModel{id: null, exchangeName: null, websiteUrl: null, logo: null, colorHex: "
                             "null, disabled: null}"));
    EXPECT_FALSE(empty.hasApiKey);
    EXPECT_EQ(ExchangeModel::empty().toString(), empty.toString());
}

TEST(ExchangeModel, PresentValuesOfTheWrongKindFail)
{
    // 3.0 is refused for id although its value is whole: the kind of number counts. The last two
    // texts are not objects at all.
    for (const char *json : {R"({"id":"3"})", R"({"id":3.0})", R"({"disabled":"true"})", R"({"logo":7})", "[]", "5"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(ExchangeModel::fromJson(parse(json)), FormatException);
    }
}

TEST(ExchangeModel, ListFailsAsAWholeOnOneBadEntry)
{
    const auto list = ExchangeModel::fromJsonList(parse(R"([{"id":1,"exchangeName":"Kraken"},{"id":2}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].id, 2);
    EXPECT_THROW(ExchangeModel::fromJsonList(parse(R"([{"id":1},{"id":"2"}])")), FormatException);
    // A single object is not taken as a list of one.
    EXPECT_THROW(ExchangeModel::fromJsonList(parse(R"({"id":1})")), FormatException);
}

TEST(FiatCurrency, ReadsAndPrintsWithoutSymbol)
{
    const FiatCurrency eur = FiatCurrency::fromJson(parse(kEur));
    EXPECT_EQ(eur.currencySymbol, QStringLiteral("€"));
    EXPECT_EQ(eur.toString(),
              QStringLiteral("FiatCurrency{id: 1, code: EUR, num: 978, d: 2, name: Euro, altname: ZEUR}"));
    // num and d print 0 where the other fields print null, so a zero there does not tell whether a
    // value was read.
    EXPECT_EQ(FiatCurrency::empty().toString(),
              QStringLiteral("FiatCurrency{id: null, code: null, num: 0, d: 0, name: null, altname: null}"));
}

TEST(FiatCurrency, EveryKeyIsRequired)
{
    for (const char *key : {"id", "code", "num", "d", "name", "altname", "currencySymbol"}) {
        SCOPED_TRACE(key);
        // Parsed afresh on each pass so that exactly one key is missing. Erasing from a shared
        // object would leave earlier keys missing too and hide one that is not checked.
        Json j = parse(kEur);
        j.erase(key);
        EXPECT_THROW(FiatCurrency::fromJson(j), FormatException);
    }
    Json realNum = parse(kEur);
    realNum["num"] = 978.0;
    EXPECT_THROW(FiatCurrency::fromJson(realNum), FormatException);
}

TEST(FiatCurrency, ListKeepsOrder)
{
    // The ids run 2, 1 and the codes USD, EUR, so sorting by either would fail the test.
    const auto list = FiatCurrency::fromJsonList(parse(
        R"([{"id":2,"code":"USD","num":840,"d":2,"name":"Dollar","altname":"ZUSD","currencySymbol":"$"},)"
        R"({"id":1,"code":"EUR","num":978,"d":2,"name":"Euro","altname":"ZEUR","currencySymbol":"€"}])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].code, QStringLiteral("USD"));
    EXPECT_EQ(list[1].code, QStringLiteral("EUR"));
}

TEST(ExchangeSetting, NeedsAnIntegerIdAndACurrencyObject)
{
    const QByteArray currency(kEur);
    // The currency goes in without quotes, as a nested object. The id must be present even though
    // toString leaves it out.
    const ExchangeSetting s = ExchangeSetting::fromJson(JsonText::parse(R"({"id":7,"baseCurrency":)" + currency + "}"));
    EXPECT_EQ(s.toString(), QStringLiteral("ExchangeSetting{baseCurrency: FiatCurrency{id: 1, code: EUR, num: 978, d: "
                                           "2, name: Euro, altname: ZEUR}}"));
    EXPECT_THROW(ExchangeSetting::fromJson(JsonText::parse(R"({"baseCurrency":)" + currency + "}")), FormatException);
    EXPECT_THROW(ExchangeSetting::fromJson(JsonText::parse(R"({"id":7.0,"baseCurrency":)" + currency + "}")),
                 FormatException);
    EXPECT_THROW(ExchangeSetting::fromJson(parse(R"({"id":7,"baseCurrency":"EUR"})")), FormatException);
    EXPECT_THROW(ExchangeSetting::fromJson(parse(R"({"id":7})")), FormatException);
    // An empty setting still holds a currency, whose code is simply unset.
    EXPECT_EQ(ExchangeSetting::empty().baseCurrency.code, std::nullopt);
}
