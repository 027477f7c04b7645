// The History sums stand only under the year, exchange and search they belong to, with placeholders
// while they load, a word when the load failed and a note when the backend's page cut the list.
#include "figures_fixture.h"

// The default fake history: ETH sold in 2023 (+600), SOL in 2024 (−100).
TEST_F(HistoryTruthTest, SumsStandOnlyUnderTheChoiceTheyBelongTo)
{
    History page(state, services());
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.totalLabel()->text(), QStringLiteral("500.00€"));
    EXPECT_EQ(page.realizedLabel()->text(), QStringLiteral("Realized Profit (Alle)"));

    // Another year: placeholders under the new label while it loads, then that year's sums.
    backend.server().hold("GET", QStringLiteral("/api/history"));
    page.selectYear(QStringLiteral("2024"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loads().size() == 2; }));
    EXPECT_TRUE(allPlaceholders(page)) << figures(page).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(page.realizedLabel()->text(), QStringLiteral("Realized (2024) …"));
    EXPECT_EQ(backend.server().release("GET", QStringLiteral("/api/history")), 1);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.totalLabel()->text(), QStringLiteral("-100.00€"));
    EXPECT_EQ(page.realizedLabel()->text(), QStringLiteral("Realized Loss (2024)"));

    // A year whose load fails: no figures of 2024 under 2023, and the label says they are missing.
    backend.server().on("GET", QStringLiteral("/api/history"), FakeResponse::text("down", 500));
    page.selectYear(QStringLiteral("2023"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loads().size() == 3 && !page.isLoading(); }));
    EXPECT_TRUE(allPlaceholders(page)) << figures(page).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(page.realizedLabel()->text(), QStringLiteral("Sums could not be loaded (2023)"));
    EXPECT_FALSE(page.sums().has_value());
}

TEST_F(HistoryTruthTest, AnExchangeChangeOrANewSearchShowsNoOldSums)
{
    History page(state, services());
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(page.totalLabel()->text(), QStringLiteral("500.00€"));

    // Typed but not yet sent: the sums are those of the old search.
    page.searchField()->setText(QStringLiteral("SOL"));
    EXPECT_TRUE(allPlaceholders(page));
    backend.server().hold("GET", QStringLiteral("/api/history"));
    EXPECT_EQ(delay->releaseOnly(History::kSearchDebounce), 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loads().size() == 2; }));
    EXPECT_TRUE(allPlaceholders(page));
    EXPECT_EQ(backend.server().release("GET", QStringLiteral("/api/history")), 1);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.totalLabel()->text(), QStringLiteral("-100.00€"));

    // Another exchange: the old exchange's sums never stand beside its symbol.
    world->symbol = QStringLiteral("$");
    state->useConnector(std::make_shared<FakeConnector>(QStringLiteral("Binance"), user(), world));
    backend.server().hold("GET", QStringLiteral("/api/history"));
    page.onExchangeChanged();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loads().size() == 3; }));
    EXPECT_EQ(loads().last().queryItem(QStringLiteral("exchangeName")), QStringLiteral("Binance"));
    EXPECT_TRUE(allPlaceholders(page)) << figures(page).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(backend.server().release("GET", QStringLiteral("/api/history")), 1);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.totalLabel()->text(), QStringLiteral("0.00$"));
}

TEST_F(HistoryTruthTest, AListCutAtTheBackendsPageSaysTheSumsCoverTheNewestOnly)
{
    struct Case
    {
        int sales;
        const char *label;
    };
    for (const Case &c : {Case{BackendAPI::kHistoryPageSize - 1, "Realized Profit (Alle)"},
                          Case{BackendAPI::kHistoryPageSize + 5, "Realized Profit (Alle) – newest 1000 sales"}}) {
        SCOPED_TRACE(c.sales);
        Json list = Json::array();
        for (int i = 0; i < c.sales; ++i)
            list.push_back(FakeBackend::historyRecord(1000 + i, QStringLiteral("ETH"),
                                                      QDateTime(QDate(2023, 1, 1), QTime(0, 0)).addSecs(i * 60).toString(Qt::ISODate),
                                                      1.0, 100.0, 101.0));
        backend.history[QStringLiteral("Kraken")] = list;
        History page(state, services());
        ASSERT_TRUE(settled(page));
        EXPECT_EQ(page.listModel()->rowCount(), std::min(c.sales, BackendAPI::kHistoryPageSize));
        EXPECT_EQ(page.realizedLabel()->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(loads().last().queryItem(QStringLiteral("size")), QStringLiteral("1000"));
    }
}

// A 2xx answer that is no PDF (a proxy's or a login page) is neither saved nor opened: the user reads
