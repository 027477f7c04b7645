// Small figures: the open-order volume of several coins, and the Assets header's loads.
#include "figures_fixture.h"

TEST(SmallFiguresTest, TheOpenOrderVolumeIsSummedOnlyForOneAsset)
{
    const auto orderOf = [](const char *pair, double vol) {
        OpenKrakenOrder order;
        order.pair = QString::fromLatin1(pair);
        order.vol = vol;
        order.price = 100.0;
        return order;
    };
    TickerInfo eth;
    eth.tradingPair = pairOf(QStringLiteral("ETHEUR"), QStringLiteral("ETH"), QStringLiteral("EUR"), QStringLiteral("ETH/EUR"));
    struct Case
    {
        const char *name;
        QList<OpenKrakenOrder> shown;
        std::optional<TickerInfo> ticker;
        QString volume;
    };
    const Case cases[] = {
        {"two coins without a ticker", {orderOf("ETHEUR", 0.012), orderOf("XBTEUR", 0.01)}, std::nullopt, "Volumen Gesamt: – "},
        {"one pair without a ticker", {orderOf("ETHEUR", 0.012), orderOf("ETHEUR", 0.01)}, std::nullopt, "Volumen Gesamt: 0.022 "},
        {"the sell screen's coin", {orderOf("ETHEUR", 0.012), orderOf("ETHEUR", 0.01)}, eth, "Volumen Gesamt: 0.022 ETH"},
        {"no orders", {}, std::nullopt, "Volumen Gesamt: 0.0 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenOrdersRules::summarize(c.shown, std::nullopt, c.ticker).volume, c.volume);
    }
}

// The Assets tab's header figures load once for each load of the page: once when it opens (the value
// after its first wait), and once more with the page's reload three seconds later.
TEST_F(FiguresTest, TheHeaderFiguresLoadOncePerLoadOfThePage)
{
    const auto accountLoads = [this] { return backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order/account")).size(); };
    const auto assetLoads = [this] { return backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")).size(); };
    MeineAssets page(state, services());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading(); }));
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(accountLoads(), 1); // the not-realized figures
    EXPECT_EQ(assetLoads(), 1);   // the page's positions
    EXPECT_EQ(delay->releaseOnly(AssetTotalValueWidget::kFirstLoadDelay), 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return assetLoads() == 2; })); // the portfolio value
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(accountLoads(), 1);
    EXPECT_EQ(assetLoads(), 2);

    EXPECT_GE(delay->releaseOnly(MeineAssets::kFirstReloadDelay), 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return assetLoads() == 4 && accountLoads() == 2; }));
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(accountLoads(), 2);
    EXPECT_EQ(assetLoads(), 4); // the page's and the value's
}
