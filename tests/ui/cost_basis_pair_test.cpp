// A held asset is priced in the pair of the session's base currency: the pair the form takes, the trades
// it offers and the one a tap may copy.
#include "figures_fixture.h"

TEST(CostBasisPairTest, ThePairIsTheOneQuotedInTheBaseCurrency)
{
    const QStringList euro{QStringLiteral("ZEUR"), QStringLiteral("EUR")};
    const TradingPair usd = pairOf(QStringLiteral("XBTUSD"), QStringLiteral("XBT"), QStringLiteral("USD"), QStringLiteral("XBT/USD"));
    const TradingPair eur = pairOf(QStringLiteral("XBTEUR"), QStringLiteral("XBT"), QStringLiteral("EUR"), QStringLiteral("XBT/EUR"));
    const TradingPair krakenEur = pairOf(QStringLiteral("XBTEUR"), QStringLiteral("XBT"), QStringLiteral("ZEUR"), QStringLiteral("XBT/EUR"));
    const TradingPair readableOnly = pairOf(QStringLiteral("XBTEUR"), QStringLiteral("XBT"), QStringLiteral("X1"), QStringLiteral("XBT/EUR"));
    const TradingPair eurOfOther = pairOf(QStringLiteral("ETHEUR"), QStringLiteral("ETH"), QStringLiteral("EUR"), QStringLiteral("ETH/EUR"));
    struct Case
    {
        const char *name;
        QList<TradingPair> hits;
        QString pair; // empty: none
    };
    const std::vector<Case> cases{
        {"a dollar pair first, the euro pair after it", {usd, eur}, QStringLiteral("XBTEUR")},
        {"only a dollar pair", {usd}, QString()},
        {"the exchange's code of the quote", {usd, krakenEur}, QStringLiteral("XBTEUR")},
        {"the readable quote of the display name", {readableOnly}, QStringLiteral("XBTEUR")},
        {"a euro pair of another coin", {eurOfOther, usd}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<TickerInfo> hits;
        for (const TradingPair &pair : c.hits)
            hits.append(hitOf(pair));
        const std::optional<TickerInfo> found = AddAssetRules::pairFor(hits, QStringLiteral("XBT"), euro);
        EXPECT_EQ(found ? found->tradingPair.altname.value_or(QString()) : QString(), c.pair);
    }
}

TEST(CostBasisPairTest, OnlyATradeOfThePairPricesThePosition)
{
    const TradingPair legacy = pairOf(QStringLiteral("XBTEUR"), QStringLiteral("XXBT"), QStringLiteral("ZEUR"), QStringLiteral("XBT/EUR"));
    const TradingPair newer = pairOf(QStringLiteral("SOLEUR"), QStringLiteral("SOL"), QStringLiteral("ZEUR"), QStringLiteral("SOL/EUR"));
    struct Case
    {
        const char *tradePair;
        const TradingPair *pair;
        bool taken;
    };
    const Case cases[] = {
        {"XXBTZEUR", &legacy, true}, // Kraken's key of the pair
        {"XBTEUR", &legacy, true},   // its altname
        {"XXBTZUSD", &legacy, false},
        {"XXBTZEURX", &legacy, false},
        {"XETHZEUR", &legacy, false},
        {"SOLEUR", &newer, true},
        {"SOLUSD", &newer, false},
        {"", &newer, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tradePair);
        EXPECT_EQ(AddAssetRules::tradeOfPair(closedTrade(QStringLiteral("T"), QString::fromLatin1(c.tradePair), 1.0), *c.pair),
                  c.taken);
    }
}

// The backend lists the dollar pair first: the form takes the euro pair, offers only its trades, and a
// dollar trade's price never becomes the unit price of the euro position.
TEST_F(FiguresTest, AHeldAssetIsPricedInTheBaseCurrencysPairOnly)
{
    backend.tickers[QStringLiteral("Kraken")] =
        Json::array({FakeBackend::tickerRecord(7, QStringLiteral("XBT"), QStringLiteral("Bitcoin"), 45000.0, QStringLiteral("USD")),
                     FakeBackend::tickerRecord(1, QStringLiteral("XBT"), QStringLiteral("Bitcoin"), 42000.5, QStringLiteral("EUR"))});
    exchange->pages.push_back({{closedTrade(QStringLiteral("E1"), QStringLiteral("XBTEUR"), 41000.0)}, 2});
    auto *page = new AddSelectedAsset(state, QStringLiteral("XBT"), 0.5, services());
    auto result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->pairName().isEmpty() || !page->pairFound(); }));
    EXPECT_EQ(page->pairName(), QStringLiteral("XBTEUR"));
    EXPECT_EQ(page->quote(), QStringLiteral("EUR"));
    ASSERT_NE(page->tradePicker(), nullptr);
    EXPECT_EQ(page->tradePicker()->picker()->pairPrefix(), QStringLiteral("XBTEUR"));

    nextPage(page->tradePicker());
    ASSERT_EQ(exchange->pageRequests.size(), 1);
    EXPECT_EQ(exchange->pageRequests.first().first, QStringLiteral("XBTEUR"));
    auto *card = page->tradePicker()->findChild<QWidget *>(QStringLiteral("tradeHistoryList"))->findChild<ClosedTradeCard *>();
    ASSERT_NE(card, nullptr);

    // A dollar trade handed in anyway changes nothing.
    EXPECT_FALSE(page->pickTrade(closedTrade(QStringLiteral("U1"), QStringLiteral("XXBTZUSD"), 45000.0)));
    EXPECT_TRUE(page->priceField()->text().isEmpty());
    EXPECT_TRUE(page->dateField()->text().isEmpty());
    card->tap();
    EXPECT_EQ(page->priceField()->text(), QStringLiteral("41000.0"));

    ASSERT_TRUE(page->add());
    EXPECT_EQ(TestAsync::await(std::move(result)).toString(), QStringLiteral("added"));
    const QList<RecordedRequest> creations = backend.server().requestsTo("POST", QStringLiteral("/api/kraken-order"));
    ASSERT_EQ(creations.size(), 1);
    EXPECT_EQ(creations.first().json().at("tradingPairName"), "XBTEUR");
}

TEST_F(FiguresTest, AnAssetTradedOnlyInAnotherCurrencyCannotBeAdded)
{
    backend.tickers[QStringLiteral("Kraken")] =
        Json::array({FakeBackend::tickerRecord(7, QStringLiteral("XBT"), QStringLiteral("Bitcoin"), 45000.0, QStringLiteral("USD"))});
    auto *page = new AddSelectedAsset(state, QStringLiteral("XBT"), 0.5, services());
    auto result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->pairFound(); }));
    EXPECT_EQ(snackText(), QStringLiteral("This asset cannot be added."));
    EXPECT_EQ(page->tradePicker(), nullptr);
    page->priceField()->setText(QStringLiteral("45000"));
    EXPECT_FALSE(page->add());
    EXPECT_TRUE(exchange->pageRequests.isEmpty());
    navigator->pop();
    TestAsync::await(std::move(result));
    EXPECT_TRUE(backend.server().requestsTo("POST", QStringLiteral("/api/kraken-order")).isEmpty());
}
