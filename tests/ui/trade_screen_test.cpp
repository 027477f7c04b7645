// The Trade tab over the fake backend: which list it asks for (default, segment, search, favourites),
// the search wait driven by hand, and answers that come back out of order.
#include "account_fixture.h"
#include "ui/cards/available_balance_widget.h"
#include "ui/trading/ticker_info_card_grid.h"
#include "ui/trading/trade_page_card.h"
#include "ui/kit/search_text.h"
#include "ui/trading/trade.h"

#include "core/debug_log.h"
#include "core/integration_key.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Operates the Trade page through its buttons and search field, then compares the requests the
// fake backend recorded with what the grid shows. The page starts loading when it is built, so
// held or failing answers are set up before that. settled() waits for the grid to stop loading;
// the favourites load beside it and are awaited through their request count or log line. Search
// waits sit in the fixture's manual delay until a test releases them, which makes the order of
// typing, waiting and answering exact.
class TradeScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The sink captures this fixture, so TearDown has to reset it before the fixture is gone.
        DebugLog::setSink([this](const QString &line) { log.append(line); });
        backend.requireAuth = false;
        state = std::make_shared<MainState>(std::make_shared<FakeConnector>(QStringLiteral("Kraken"), user(), world),
                                            client(), user(), options());
    }
    void TearDown() override
    {
        DebugLog::resetSink();
        AccountFixture::TearDown();
    }

    // Path and query of the ticker list requests. Searches and favourites have paths of their own
    // and are not counted here, which the exact counts in the tests rely on.
    QStringList tickerTargets()
    {
        QStringList targets;
        for (const RecordedRequest &r : backend.server().requestsTo("GET", QStringLiteral("/api/ticker")))
            targets << r.target();
        return targets;
    }
    QList<RecordedRequest> searches() { return backend.server().requestsTo("GET", QStringLiteral("/api/ticker/search")); }
    qsizetype favoriteLoads() { return backend.server().requestsTo("GET", QStringLiteral("/api/ticker/favorite")).size(); }
    // True at once when nothing is loading. It therefore says nothing about a load that has yet to
    // start; where that matters, the tests wait for the request count first.
    static bool settled(const Trade &page) { return TestAsync::spinUntil([&] { return !page.grid()->isLoading(); }); }
    // Gives null for an unknown object name, and the callers use the result unchecked.
    static QAbstractButton *segment(const Trade &page, const char *name)
    {
        return page.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    std::shared_ptr<MainState> state;
    // The page gets a pointer to this. As a fixture member it outlives the page, which is local to
    // each test.
    SearchText search;
    QStringList log;
};

} // namespace

TEST_F(TradeScreenTest, StartsWithTheDefaultListWhileAllIsHighlightedAndPassesItOn)
{
    Trade page(state, services(), &search);
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(tickerTargets().size(), 1);
    // Both size parameters, the page's first.
    EXPECT_TRUE(tickerTargets().first().contains(QStringLiteral("sort=volumeCounter,DESC&size=250&exchangeName=Kraken&counter=EUR&size=20")))
        << tickerTargets().first().toStdString();
    EXPECT_EQ(page.grid()->cards().size(), 3);
    EXPECT_EQ(state->userOverview.tickerInfoList.size(), 3);
    // The grid can be settled while the favourites are still on their way, so this waits for their
    // log line.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return log.contains(QStringLiteral("Favorites loaded: 1")); }));
    EXPECT_EQ(state->userOverview.favorites.size(), 1);
    EXPECT_TRUE(segment(page, "sortByAll")->isChecked());

    // The selected segment reports nothing: the 500-entry list needs another segment first.
    segment(page, "sortByAll")->click();
    // The condition never holds, so the event loop runs for the whole limit and a request that
    // should not exist gets time to show up.
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_EQ(tickerTargets().size(), 1);
}

TEST_F(TradeScreenTest, EachSegmentRequestsItsOwnList)
{
    struct Case
    {
        const char *button;
        const char *sort; // empty: the favourites
    };
    // "All" is selected at the start and a click on it would send nothing, so it comes after two
    // other segments have been chosen.
    const Case cases[] = {{"sortByLosers", "sort=change,ASC&size=500"},
                          {"sortByWinners", "sort=change,DESC&size=500"},
                          {"sortByAll", "sort=volumeCounter,DESC&size=500"},
                          {"sortByFavorites", ""}};
    Trade page(state, services(), &search);
    ASSERT_TRUE(settled(page));
    // The page loads the favourites once by itself. Unless that has arrived before the loop, it
    // could be counted as the result of a click.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return favoriteLoads() == 1; }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        const qsizetype tickersBefore = tickerTargets().size();
        const qsizetype favoritesBefore = favoriteLoads();
        segment(page, c.button)->click();
        ASSERT_TRUE(settled(page));
        EXPECT_TRUE(segment(page, c.button)->isChecked());
        // An empty sort text begins with the terminating zero, which leads to the favourites
        // branch.
        if (*c.sort) {
            ASSERT_EQ(tickerTargets().size(), tickersBefore + 1);
            EXPECT_TRUE(tickerTargets().last().startsWith(QStringLiteral("/api/ticker?") + QLatin1String(c.sort)));
            EXPECT_EQ(page.grid()->cards().size(), 3);
        } else {
            EXPECT_EQ(favoriteLoads(), favoritesBefore + 1);
            EXPECT_EQ(page.grid()->cards().size(), 1);
        }
    }
}

TEST_F(TradeScreenTest, RefreshShowsTheDefaultListAndKeepsTheSegment)
{
    Trade page(state, services(), &search);
    ASSERT_TRUE(settled(page));
    // Moves away from the starting state first; otherwise a refresh that reset the segment would
    // go unnoticed.
    segment(page, "sortByLosers")->click();
    ASSERT_TRUE(settled(page));
    page.findChild<QToolButton *>(QStringLiteral("refreshTickersButton"))->click();
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(tickerTargets().last().contains(QStringLiteral("sort=volumeCounter,DESC&size=250")));
    EXPECT_EQ(page.shownRequest(), QStringLiteral("default"));
    EXPECT_EQ(page.selectedSegment(), QStringLiteral("losers"));
    EXPECT_TRUE(segment(page, "sortByLosers")->isChecked());
}

TEST_F(TradeScreenTest, TypingSearchesOnceAfterTheWaitAndAnEmptyTextLoadsTheDefaultAtOnce)
{
    Trade page(state, services(), &search);
    ASSERT_TRUE(settled(page));
    segment(page, "sortByWinners")->click();
    ASSERT_TRUE(settled(page));
    // Two keys start two waits, and nothing is sent until the test releases them.
    QTest::keyClicks(page.searchField(), QStringLiteral("so"));
    EXPECT_EQ(search.text(), QStringLiteral("so")); // the window keeps the text
    EXPECT_TRUE(searches().isEmpty());
    EXPECT_EQ(delay->releaseOnly(Trade::kSearchDebounce), 2);
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(searches().size(), 1); // the first key's wait was overtaken
    EXPECT_EQ(searches().first().queryItem(QStringLiteral("query")), QStringLiteral("so"));
    EXPECT_EQ(page.grid()->cards().size(), 1);
    EXPECT_EQ(page.selectedSegment(), QStringLiteral("winners"));

    // Deleting the text: the default list at once, the empty search after the wait.
    const qsizetype tickersBefore = tickerTargets().size();
    // The first Backspace leaves "s" and starts another wait; the second empties the field. Only
    // the empty text loads the default list at once, hence one new ticker request and not two.
    QTest::keyClick(page.searchField(), Qt::Key_Backspace);
    QTest::keyClick(page.searchField(), Qt::Key_Backspace);
    EXPECT_EQ(page.shownRequest(), QStringLiteral("default"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return tickerTargets().size() == tickersBefore + 1; }));
    ASSERT_TRUE(settled(page));
    // Counted again after the answer, to catch a second request that came later.
    EXPECT_EQ(tickerTargets().size(), tickersBefore + 1);
    delay->releaseOnly(Trade::kSearchDebounce);
    // Both Backspace waits were released, but the one for "s" was overtaken: the total rises from
    // one search to two, not three.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return searches().size() == 2; }));
    // The fallback "?" tells a query parameter that is absent from one that is present but empty;
    // the latter is expected.
    EXPECT_EQ(searches().last().queryItem(QStringLiteral("query")).value_or(QStringLiteral("?")), QString());
    EXPECT_EQ(page.shownRequest(), QStringLiteral("search:"));
}

TEST_F(TradeScreenTest, TheClearButtonDisarmsTheSearchStillWaiting)
{
    Trade page(state, services(), &search);
    // Child widgets of a window that is not shown never count as visible, and the clear button's
    // visibility is checked below.
    page.show();
    ASSERT_TRUE(settled(page));
    QTest::keyClicks(page.searchField(), QStringLiteral("sol"));
    auto *clear = page.findChild<QToolButton *>(QStringLiteral("clearTickerSearchButton"));
    ASSERT_TRUE(clear && clear->isVisible());
    clear->click();
    EXPECT_TRUE(page.searchField()->text().isEmpty());
    EXPECT_EQ(page.shownRequest(), QStringLiteral("default"));
    // Lets the waits of the three keys run out. Unlike deleting by key, clearing by button sends
    // no empty search afterwards.
    delay->releaseOnly(Trade::kSearchDebounce);
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(searches().isEmpty()) << "the cleared text was searched after all";
    EXPECT_EQ(page.shownRequest(), QStringLiteral("default"));
    EXPECT_EQ(page.grid()->cards().size(), 3);
}

TEST_F(TradeScreenTest, TheListAssignedLastWinsAndTheFirstDefaultListStillReachesTheOverview)
{
    // Held before the page exists, so its first list request stays unanswered while the search
    // overtakes it.
    backend.server().hold("GET", QStringLiteral("/api/ticker"));
    Trade page(state, services(), &search);
    // The list request must have reached the backend before the search begins, or the two would
    // not overlap.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return tickerTargets().size() == 1; }));
    QTest::keyClicks(page.searchField(), QStringLiteral("sol"));
    delay->releaseOnly(Trade::kSearchDebounce);
    // The grid settles although the first list is still held: its loading state belongs to the
    // request assigned last.
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.grid()->cards().size(), 1);

    backend.server().release("GET", QStringLiteral("/api/ticker"));
    // The late answer still fills the overview with its three tickers, while the grid keeps the
    // single search hit.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return state->userOverview.tickerInfoList.size() == 3; }));
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_EQ(page.grid()->cards().size(), 1);
    EXPECT_EQ(page.shownRequest(), QStringLiteral("search:sol"));
}

TEST_F(TradeScreenTest, AnExchangeChangeReloadsTheListButNotTheFavourites)
{
    Trade page(state, services(), &search);
    ASSERT_TRUE(settled(page));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return favoriteLoads() == 1; }));
    // A cached figure to lose: the change has to discard it, as checked below.
    state->userOverview.availableBalance.setItem(5.0);
    page.onExchangeChanged();
    ASSERT_TRUE(settled(page));
    // One request from opening the page and one from the reload.
    EXPECT_EQ(tickerTargets().size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Exchange changed. Reloading data for Trading page")));
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_EQ(favoriteLoads(), 1);
}

TEST_F(TradeScreenTest, TheHeaderBalanceFollowsTheEyeAndTheExchange)
{
    Trade page(state, services(), &search);
    ASSERT_TRUE(settled(page));
    QLabel *balance = page.pageCard()->availableBalance()->amountLabel();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return balance->text() == QStringLiteral("€0.00"); }));

    page.findChild<QToolButton *>(IntegrationKeys::getKey(IntegrationKey::hideBalance))->click();
    EXPECT_TRUE(state->userOverview.hideBalance);
    // Read without waiting: the click masks the label directly, currency sign included.
    EXPECT_EQ(balance->text(), QStringLiteral("**********"));
    page.findChild<QToolButton *>(IntegrationKeys::getKey(IntegrationKey::hideBalance))->click();
    EXPECT_EQ(balance->text(), QStringLiteral("€0.00"));

    // A cached figure of the old exchange goes with the change; the new exchange is read.
    state->userOverview.availableBalance.setItem(5.0);
    page.pageCard()->availableBalance()->refresh();
    // The cached 5.0 is shown without a request, so no waiting is needed here either.
    ASSERT_EQ(balance->text(), QStringLiteral("€5.00"));
    // The state gets the new exchange before the page is told of the change.
    state->selectExchange(QStringLiteral("KuCoin"));
    page.onExchangeChanged();
    // The old figure must be gone at once, before the new exchange has been read.
    EXPECT_NE(balance->text(), QStringLiteral("€5.00"));
    // Exactly one reload is waiting. The zero balance below appears after its release.
    EXPECT_EQ(delay->releaseOnly(AvailableBalanceWidget::kStaleReloadDelay), 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return balance->text() == QStringLiteral("€0.00"); }));
}

TEST_F(TradeScreenTest, AFailedListShowsTheNoConnectionStateAndKeepsTheOverviewList)
{
    // Gives the overview a known list before the page loads, so a failed load that replaced it
    // with one of another length would show.
    state->userOverview.tickerInfoList = TickerInfo::emptyList();
    const qsizetype before = state->userOverview.tickerInfoList.size();
    backend.server().on("GET", QStringLiteral("/api/ticker"), FakeResponse::json(Json{{"status", 500}}, 500));
    Trade page(state, services(), &search);
    // A failed load also ends the grid's loading state, so the same wait serves here.
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(page.grid()->failed());
    EXPECT_EQ(state->userOverview.tickerInfoList.size(), before);
}
