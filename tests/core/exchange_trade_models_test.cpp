#include "model/closed_trade.h"
#include "model/deposit_method.h"
#include "model/exchange_asset.h"

#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char *text) { return JsonText::parse(QByteArray(text)); }

} // namespace

TEST(ClosedTrade, PrintedForms)
{
    EXPECT_EQ(ClosedTrade().toString(),
              QStringLiteral("ClosedTrade{txid: , ordertxid: , postxid: , pair: , time: 0.0, dateTime: null, type: , "
                             "ordertype: , price: 0.0, cost: 0.0, fee: 0.0, vol: 0.0, margin: 0.0, misc: , tradeId: 0, "
                             "maker: false}"));
    ClosedTrade t;
    t.ordertxid = QStringLiteral("OQCLML-BW3P3-BUCMWZ");
    t.pair = QStringLiteral("XXBTZEUR");
    t.price = 43210.5;
    t.cost = 2160.525;
    t.vol = 0.05;
    t.dateTime = QDateTime::fromSecsSinceEpoch(1714566896, Qt::UTC);
    t.tradeId = 9007199254740993; // above 2^53: kept exactly
    EXPECT_EQ(t.toString(),
              QStringLiteral("ClosedTrade{txid: , ordertxid: OQCLML-BW3P3-BUCMWZ, postxid: , pair: XXBTZEUR, time: 0.0, "
                             "dateTime: 2024-05-01 12:34:56.000Z, type: , ordertype: , price: 43210.5, cost: 2160.525, "
                             "fee: 0.0, vol: 0.05, margin: 0.0, misc: , tradeId: 9007199254740993, maker: false}"));
}

TEST(ExchangeAsset, ReadsKrakenAssetEntry)
{
    const ExchangeAsset a = ExchangeAsset::fromJson(
        parse(R"({"aclass":"currency","altname":"XBT","decimals":10,"display_decimals":5,"collateral_value":1.0,"status":"enabled"})"));
    EXPECT_EQ(a.toString(),
              QStringLiteral("ExchangeAsset{aclass: currency, altname: XBT, decimals: 10, displayDecimals: 5, status: enabled}"));
    for (const char *json : {R"({"aclass":"currency","altname":"XBT","decimals":10.0,"display_decimals":5,"status":"enabled"})",
                             R"({"aclass":"currency","altname":"XBT","decimals":10,"status":"enabled"})",
                             R"({"aclass":"currency","decimals":10,"display_decimals":5,"status":"enabled"})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(ExchangeAsset::fromJson(parse(json)), FormatException);
    }
}

TEST(DepositMethod, ReadsKrakenDepositMethods)
{
    // Kraken's DepositMethods "result".
    const auto list = DepositMethod::fromJsonList(parse(
        R"([{"method":"Bitcoin","limit":false,"fee":"0.0000000000","gen-address":true,"minimum":"0.00010000"},)"
        R"({"method":"Bitcoin Lightning","limit":"0.10000000","fee":"0.00000000","minimum":"0.00001000"},)"
        R"({"method":"SEPA","limit":false,"fee":0,"address-setup-fee":"","gen-address":false,"minimum":1}])"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toString(), QStringLiteral("DepositMethod{method: Bitcoin, limit: 0.0, fee: 0.0, addressSetupFee: "
                                                 ", genAddress: true, minimum: 0.0001}"));
    EXPECT_EQ(list[1].limit, 0.1);
    EXPECT_FALSE(list[1].genAddress);
    EXPECT_TRUE(list[1].addressSetupFee.isEmpty());
    EXPECT_EQ(list[2].toString(), QStringLiteral("DepositMethod{method: SEPA, limit: 0.0, fee: 0.0, addressSetupFee: , "
                                                 "genAddress: false, minimum: 1.0}"));
}

TEST(DepositMethod, ReadingRules)
{
    struct Case
    {
        const char *json;
        bool ok;
        double limit, fee, minimum;
    } cases[] = {
        {R"({"method":"SEPA","limit":true})", true, 0, 0, 0},
        {R"({"method":"SEPA","limit":"abc","fee":"n/a","minimum":"x"})", true, 0, 0, 0},
        {R"({"method":"SEPA","limit":5000,"fee":"0.5","minimum":1.5})", true, 5000, 0.5, 1.5},
        {R"({"method":"SEPA","address-setup-fee":null,"gen-address":null})", true, 0, 0, 0},
        {R"({"limit":false})", false, 0, 0, 0},
        {R"({"method":7})", false, 0, 0, 0},
        {R"({"method":"SEPA","address-setup-fee":0})", false, 0, 0, 0},
        {R"({"method":"SEPA","gen-address":"true"})", false, 0, 0, 0},
        {R"({"method":"SEPA","fee":[0]})", false, 0, 0, 0},
        {R"({"method":"SEPA","minimum":true})", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        if (!c.ok) {
            EXPECT_THROW(DepositMethod::fromJson(parse(c.json)), FormatException);
            continue;
        }
        const DepositMethod m = DepositMethod::fromJson(parse(c.json));
        EXPECT_EQ(m.limit, c.limit);
        EXPECT_EQ(m.fee, c.fee);
        EXPECT_EQ(m.minimum, c.minimum);
    }
    EXPECT_THROW(DepositMethod::fromJsonList(parse(R"([{"method":"SEPA"},{"method":"Bitcoin","gen-address":1}])")),
                 FormatException);
}
