// The Assets tab and the portfolio header views over the fake backend, with a connector whose balance
// and order queries the test scripts, and a delay source the test releases by hand.
#include "account_fixture.h"
#include "ui/batch/batch_sell.h"
#include "ui/cards/asset_card.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/portfolio/asset_total_value_widget.h"
#include "ui/cards/available_balance_widget.h"
#include "ui/portfolio/meine_assets.h"
#include "ui/portfolio/not_realized_profit_and_loss.h"
#include "ui/portfolio/portfolio_value_actions_card.h"
#include "ui/widgets/manage_visibility_widget.h"
#include "ui/widgets/user_feedback_icon.h"
#include "ui/kit/app_bar.h"
#include "ui/portfolio/portfolio_page.h"
#include "ui/widgets/notification_widget.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/deposit_button.h"
#include "ui/widgets/withdraw_button.h"

#include "core/debug_log.h"
#include "core/exceptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// A test and its connector share one of these through a shared_ptr, so a value the test changes
// takes effect in a connector already in use. The test writes the answers and switches; the
// connector writes the counters and orderQueries, which the test reads back.
struct ConnectorScript
{
    // With this default and EUR as the base currency, the balance view shows €1,234.50, the text
    // several tests wait for.
    AmountMap balances{{QStringLiteral("EUR"), 1234.5}};
    bool balanceFails = false;
    int balanceReads = 0;
    std::optional<BalanceMap> extended; // none: the connector has no extended balance
    QStringList orderQueries;
    // Just the query with exactly this id throws; queries for other ids still get a normal answer.
    QString failingOrder;
    bool withdrawals = false;
    // Counted when a reading starts, before any hold or failure, so a reading that never delivers
    // an answer still shows up here.
    int extendedReads = 0;
    // When set, balance readings wait until the test releases it (an answer arriving late).
    std::shared_ptr<ManualDelay> hold;
};

// Answers balance and order queries from the shared script and leaves the rest to FakeConnector.
// The name is fixed to Kraken, so two of these with different scripts look the same by name; a
// test tells them apart by the numbers and counters in their scripts.
class ScriptedConnector : public FakeConnector
{
public:
    ScriptedConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<ConnectorScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QString getBaseCurrency() const override { return QStringLiteral("EUR"); }
    // Read from the script at each call, so a test can turn withdrawals on after a view was built
    // and see the change at the view's next update.
    bool isWithdrawalSupported() const override { return script_->withdrawals; }

    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        // The coroutine keeps its own shared_ptr to the script. While it is suspended on the hold
        // the connector may be destroyed, and nothing after the co_await touches the connector
        // itself.
        auto script = script_;
        // Counted before the hold, so a test can see that a reading has started while its answer
        // is still held back.
        ++script->balanceReads;
        if (script->hold) {
            // The zero duration has no meaning of its own: the wait ends when the test calls
            // release() on the hold, however long that takes.
            QCoro::Task<void> late = ManualDelay::source(script->hold)(std::chrono::milliseconds(0));
            co_await std::move(late);
        }
        // The failure switch and the balances are looked at after the hold, so a held reading
        // answers with what the script says at the moment of release, not at the moment of the
        // request.
        if (script->balanceFails)
            throw std::runtime_error("exchange down");
        co_return AmountMap(script->balances);
    }
    QCoro::Task<BalanceMap> getAccountBalanceMapExtended() override
    {
        // Same pattern as the plain balance: own the script, count, wait for the hold, then
        // answer. A script without an extended balance is therefore counted first and fails
        // afterwards with "not available".
        auto script = script_;
        ++script->extendedReads;
        if (script->hold) {
            QCoro::Task<void> late = ManualDelay::source(script->hold)(std::chrono::milliseconds(0));
            co_await std::move(late);
        }
        if (!script->extended)
            throw std::runtime_error("not available");
        co_return BalanceMap(*script->extended);
    }
    QCoro::Task<HttpResponse> getOrderInfo(QString txid, qint64, QString) override
    {
        auto script = script_;
        // Recorded before the failure check, so the failing order also appears in orderQueries and
        // a test can prove that it was asked for.
        script->orderQueries.append(txid);
        if (txid == script->failingOrder)
            throw std::runtime_error("order query failed");
        HttpResponse answer;
        answer.status = 200;
        // The id is the key of the JSON body: order O-1 answers {"O-1":"closed"}. The sync test
        // finds this text again in the log, which ties a log line to one order.
        answer.body = "{\"" + txid.toUtf8() + "\":\"closed\"}";
        co_return answer;
    }

private:
    std::shared_ptr<ConnectorScript> script_;
};

// Gives the tests a MainState whose connector is scripted, captures the debug log line by line,
// and offers filters over the requests the fake backend recorded. GoogleTest builds a new fixture
// object for each test, so script, log and state start fresh.
class PortfolioScreensTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The sink holds a raw pointer to this fixture, so it must be taken out again before the
        // fixture goes away; TearDown does that first.
        DebugLog::setSink([this](const QString &line) { log.append(line); });
        backend.requireAuth = false;
        // The connector gets the same script object the tests hold. Changing its fields later
        // works, but assigning a new object to the script member would leave this connector on the
        // old one.
        state = std::make_shared<MainState>(std::make_shared<ScriptedConnector>(user(), world, script), client(), user(),
                                            options());
    }
    void TearDown() override
    {
        // Reset before the base class tears down, so that a line logged during or after that is
        // not appended to the log of a fixture that is ending.
        DebugLog::resetSink();
        AccountFixture::TearDown();
    }

    // The page's own loads (sorted by purchase date); the portfolio value asks the same path by value.
    QList<RecordedRequest> assetLoads()
    {
        QList<RecordedRequest> loads;
        // The prefix matches both directions, kaufdatum,DESC and kaufdatum,ASC. A request without
        // a sort parameter counts as an empty text and is left out.
        for (const RecordedRequest &r : backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")))
            if (r.queryItem(QStringLiteral("sort")).value_or(QString()).startsWith(QStringLiteral("kaufdatum")))
                loads.append(r);
        return loads;
    }
    QList<RecordedRequest> valueLoads()
    {
        QList<RecordedRequest> loads;
        // The whole sort value must match here. A request without a sort parameter is an empty
        // optional, which never equals a text, so it is left out.
        for (const RecordedRequest &r : backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")))
            if (r.queryItem(QStringLiteral("sort")) == QStringLiteral("gesamtwertAktuell,DESC"))
                loads.append(r);
        return loads;
    }
    bool waitForLoads(qsizetype count)
    {
        // The count runs from the start of the test, not from this call, and more loads than asked
        // for also satisfy it. A test that needs an exact number has to compare the size itself
        // afterwards.
        return TestAsync::spinUntil([&] { return assetLoads().size() >= count; });
    }
    bool logHas(const QString &text) const
    {
        // A match anywhere in a line counts, and so does a line logged long before the call. A
        // test that wants to look at new lines alone clears the log first.
        for (const QString &line : log)
            if (line.contains(text))
                return true;
        return false;
    }

    std::shared_ptr<ConnectorScript> script = std::make_shared<ConnectorScript>();
    std::shared_ptr<MainState> state;
    QStringList log;
};

// The mouse held down on a card until the long press fires (its timer shortened), then released.
void longPress(AssetCard *card)
{
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(5, 5));
    // Waiting for a change from the state before the press makes the helper work both ways: it
    // selects an unselected card and deselects a selected one.
    const bool before = card->isSelected();
    // Restarting the running timer with 0 makes it fire in the next turn of the event loop, which
    // spinUntil runs. The button is still down then, as a long press needs.
    card->longPressTimer()->start(0);
    // The result is not checked here: if the selection never flips, the wait runs out and the
    // caller's own check on the selection fails.
    TestAsync::spinUntil([&] { return card->isSelected() != before; });
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

TEST_F(PortfolioScreensTest, OpensWithTheBackendsPositionsAsCards)
{
    MeineAssets page(state, services());
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(assetLoads().first().queryItem(QStringLiteral("sort")), QStringLiteral("kaufdatum,DESC"));
    EXPECT_EQ(assetLoads().first().queryItem(QStringLiteral("exchangeName")), QStringLiteral("Kraken"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading(); }));
    ASSERT_EQ(page.grid()->cards().size(), 2);
    EXPECT_FALSE(page.grid()->isShimmering());
    EXPECT_TRUE(page.grid()->cards().at(0)->amountLabel()->text().endsWith(QStringLiteral("BTC"))
                || page.grid()->cards().at(0)->amountLabel()->text().endsWith(QStringLiteral("XBT")));

    // The waits of the page: the 3 s one-shot and the 40 s reload (and the header's first value load).
    const auto waits = delay->durations();
    // Looks at the durations requested so far, so the test proves that both waits were started
    // without letting that time pass.
    EXPECT_NE(std::find(waits.begin(), waits.end(), 3000ms), waits.end());
    EXPECT_NE(std::find(waits.begin(), waits.end(), 40000ms), waits.end());

    // The arrow flips the direction of the next load.
    page.findChild<QToolButton *>(QStringLiteral("sortDirectionButton"))->click();
    // One load from opening plus one from the click makes two.
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(assetLoads().last().queryItem(QStringLiteral("sort")), QStringLiteral("kaufdatum,ASC"));

    // The 40 s reload runs again after each round.
    EXPECT_EQ(delay->releaseOnly(40000ms), 1);
    // Waiting for the load between the two releases matters: the second release finds a 40 s wait
    // only if the round started by the first one has armed a new one.
    ASSERT_TRUE(waitForLoads(3));
    EXPECT_EQ(delay->releaseOnly(40000ms), 1);
    ASSERT_TRUE(waitForLoads(4));
}

TEST_F(PortfolioScreensTest, TypingLoadsOnceWithTheLastText)
{
    MeineAssets page(state, services());
    ASSERT_TRUE(waitForLoads(1));
    auto *search = page.getSearchAssetsTextField();
    for (const char *text : {"b", "bt", "btc"})
        search->setText(QString::fromLatin1(text));
    // Three texts started three separate 500 ms waits, and all of them end here. The page must
    // still send one request, so the waits of the overtaken texts have to end without loading.
    EXPECT_EQ(delay->releaseOnly(500ms), 3);
    ASSERT_TRUE(waitForLoads(2));
    // The condition can never come true, so this just keeps the event loop running until the
    // limit. It gives a surplus load the time to appear before the exact count is checked.
    TestAsync::spinUntil([] { return false; }, 100);
    ASSERT_EQ(assetLoads().size(), 2);
    EXPECT_EQ(assetLoads().last().queryItem(QStringLiteral("search")), QStringLiteral("btc"));
    // The text lives in the state that the pages share, not in the page, which is how a page
    // opened later can start with it.
    EXPECT_EQ(state->userOverview.assetSearchText, QStringLiteral("btc"));

    // A page opened later starts with the text.
    MeineAssets later(state, services());
    EXPECT_EQ(later.getSearchAssetsTextField()->text(), QStringLiteral("btc"));
}

TEST_F(PortfolioScreensTest, AnOlderLoadAnsweringLateIsIgnored)
{
    // Held requests are recorded and their answers are fixed on arrival, but delivery waits. That
    // lets the test deliver the second answer before the first.
    backend.server().hold("GET", QStringLiteral("/api/kraken-order"));
    MeineAssets page(state, services());
    ASSERT_TRUE(waitForLoads(1)); // answered with the two seeded positions, held back
    // Removes the second of the two seeded positions, so the number of cards tells which answer
    // was shown: two for the old load, one for the new.
    backend.positions[QStringLiteral("Kraken")].erase(1);
    page.findChild<QToolButton *>(QStringLiteral("refreshAssetsButton"))->click();
    ASSERT_TRUE(waitForLoads(2)); // answered with one position
    // The header's value load uses the same path and is held too. Filtering by "kaufdatum" picks
    // the newest load of the list itself.
    EXPECT_EQ(backend.server().releaseNewest("GET", QStringLiteral("/api/kraken-order"), "kaufdatum"), 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading(); }));
    ASSERT_EQ(page.grid()->cards().size(), 1);

    // Now everything still held is delivered, including the first answer with two positions. The
    // grid must stay at one card.
    backend.server().release("GET", QStringLiteral("/api/kraken-order"));
    TestAsync::spinUntil([] { return false; }, 200);
    EXPECT_EQ(page.grid()->cards().size(), 1);
    EXPECT_FALSE(page.grid()->isShimmering());
}

TEST_F(PortfolioScreensTest, UnsyncedOrdersAreQueriedFiveSecondsApartAndOneFailureEndsOnlyItself)
{
    backend.unsyncedOrders[QStringLiteral("Kraken")] = Json::array({"O-1", "O-2", "O-3"});
    script->failingOrder = QStringLiteral("O-2");
    MeineAssets page(state, services());
    // The third order's wait is 15 s, so once it is in the list the waits of 5 s and 10 s for the
    // first two can be released one at a time.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const auto w = delay->durations();
        return std::find(w.begin(), w.end(), 15000ms) != w.end();
    }));
    EXPECT_EQ(delay->releaseOnly(5000ms), 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return script->orderQueries.contains(QStringLiteral("O-1")); }));
    // The waits are staggered, not all ended by the first release: with 5 s over, O-3 still has 10
    // s to go and must not have been asked for.
    EXPECT_FALSE(script->orderQueries.contains(QStringLiteral("O-3")));
    EXPECT_EQ(delay->releaseOnly(10000ms), 1);
    EXPECT_EQ(delay->releaseOnly(15000ms), 1);
    // O-3 comes after the failing O-2, so its log line proves that one failure does not stop the
    // orders behind it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return logHas(QStringLiteral("Synced {\"O-3\"")); }));
    EXPECT_TRUE(script->orderQueries.contains(QStringLiteral("O-2")));
    EXPECT_TRUE(logHas(QStringLiteral("Synced {\"O-1\"")));
    EXPECT_TRUE(logHas(QStringLiteral("Checking for unsynced orders")));
}

TEST_F(PortfolioScreensTest, LeavingWithinThreeSecondsStartsNoLaterLoad)
{
    // Created on the heap so the test can destroy the page while its waits are still pending.
    auto *page = new MeineAssets(state, services());
    ASSERT_TRUE(waitForLoads(1));
    const qsizetype before = assetLoads().size();
    delete page;
    delay->release(); // the 3 s one-shot, the 40 s reload, the header's waits: all end after the page
    // The released waits resume in code whose page no longer exists. Running the event loop gives
    // them the chance to load by mistake before the count is compared.
    TestAsync::spinUntil([] { return false; }, 200);
    EXPECT_EQ(assetLoads().size(), before);
}

TEST_F(PortfolioScreensTest, SelectionSheetFollowsLongPressesInSelectionOrder)
{
    MeineAssets page(state, services());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading() && page.grid()->cards().size() == 2; }));
    // isHidden() asks for the widget's own flag. The page is never shown in this test, so
    // isVisible() would be false for the sheet in either state.
    EXPECT_TRUE(page.getSelectedOrdersWidget()->isHidden());
    // The second card is pressed first on purpose: the first entry of the selection must then be
    // the second card, which differs from the order in the grid.
    longPress(page.grid()->cards().at(1));
    longPress(page.grid()->cards().at(0));
    ASSERT_EQ(page.selection().size(), 2);
    EXPECT_EQ(page.selection().at(0).id, page.grid()->cards().at(1)->order().id);
    EXPECT_FALSE(page.getSelectedOrdersWidget()->isHidden());
    auto *text = page.findChild<QLabel *>(QStringLiteral("selectedOrdersText"));
    // Compared up to the currency sign, since the amount behind it depends on the positions'
    // prices.
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("2 Assets selected | PNL: €")));
    EXPECT_TRUE(logHas(QStringLiteral("User selected: 2")));

    page.findChild<QPushButton *>(QStringLiteral("deselectButton"))->click();
    EXPECT_TRUE(page.selection().isEmpty());
    EXPECT_TRUE(page.getSelectedOrdersWidget()->isHidden());
    EXPECT_FALSE(page.grid()->cards().at(0)->isSelected());
}

TEST_F(PortfolioScreensTest, HiddenBalancesShowAsterisksInEveryView)
{
    // Set before the views are built, so real figures have no moment in which they could be shown.
    state->userOverview.hideBalance = true;
    MeineAssets page(state, services());
    AvailableBalanceWidget balance(state, services(), {});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading() && page.grid()->cards().size() == 2; }));
    // The total value does not load before this wait ends, so it has to be released for the test
    // to cover a value that was actually loaded.
    delay->releaseOnly(AssetTotalValueWidget::kFirstLoadDelay);
    const QString hidden = QStringLiteral("**********");
    auto *total = page.findChild<AssetTotalValueWidget *>();
    auto *pnl = page.findChild<NotRealizedProfitAndLoss *>();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return total->valueLabel()->text() == hidden; }));
    EXPECT_EQ(pnl->profitLabel()->text(), hidden);
    EXPECT_EQ(pnl->lossLabel()->text(), hidden);
    EXPECT_EQ(balance.amountLabel()->text(), hidden);
    for (AssetCard *card : page.grid()->cards()) {
        // The value label holds more than the hidden amount, so it is searched for the asterisks,
        // while the profit label must consist of them alone.
        EXPECT_TRUE(card->valueLabel()->text().contains(hidden));
        EXPECT_EQ(card->pnlEuroLabel()->text(), hidden);
    }
}

TEST_F(PortfolioScreensTest, AvailableBalanceCacheRules)
{
    // First reading: from the exchange, and written to the cache.
    {
        // The inner blocks destroy each view before the next step, so what carries over from one
        // view to the next is the cache in the state.
        AvailableBalanceWidget view(state, services(), {});
        ASSERT_TRUE(TestAsync::spinUntil([&] { return view.amountLabel()->text() == QStringLiteral("€1,234.50"); }));
        EXPECT_TRUE(state->userOverview.availableBalance.isAvailable());
    }
    // Within 60 s another view shows it at once, without a placeholder.
    script->balances = {{QStringLiteral("EUR"), 99.0}};
    // The clock the cache sees is moved by hand: 59 s after the first reading is still inside the
    // 60 s limit, and the 2 s added further down make 61 s, which is past it.
    now = now.addSecs(59);
    {
        AvailableBalanceWidget view(state, services(), {});
        // Checked straight after construction, with no event loop in between. The old €1,234.50
        // instead of the new €99.00 proves that the text came from the cache.
        EXPECT_EQ(view.amountLabel()->text(), QStringLiteral("€1,234.50"));
    }
    // A balance without the base currency: 0.00, not cached by the first reading...
    now = now.addSecs(2);
    // The cached value has expired by now, so the view has to ask the exchange again and gets a
    // map without EUR.
    script->balances = {{QStringLiteral("XBT"), 1.0}};
    {
        AvailableBalanceWidget view(state, services(), {});
        ASSERT_TRUE(TestAsync::spinUntil([&] { return view.amountLabel()->text() == QStringLiteral("€0.00"); }));
        EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
        // ...but the reading 800 ms after a redraw writes the 0, and the map.
        view.update();
        EXPECT_EQ(delay->releaseOnly(AvailableBalanceWidget::kStaleReloadDelay), 1);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return state->userOverview.availableBalance.isAvailable(); }));
        // The cached 0 is a real entry: it counts as available, unlike the state before, where
        // nothing was cached.
        EXPECT_EQ(state->userOverview.availableBalance.value, 0.0);
        ASSERT_TRUE(state->userOverview.accountBalanceMap);
        // The map is kept as the exchange sent it, here with XBT as its single entry, even though
        // the base currency is absent.
        EXPECT_EQ(state->userOverview.accountBalanceMap->size(), 1);
    }
    // No extended balance on this connector: one log line, nothing else.
    delay->releaseOnly(AvailableBalanceWidget::kExtendedDelay);
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_FALSE(logHas(QStringLiteral("Error fetching extended balance"))); // the views are gone
    {
        // This view is still alive when its extended wait ends, so it asks the connector, which
        // throws because the script has no extended balance, and the error is logged.
        AvailableBalanceWidget view(state, services(), {});
        delay->releaseOnly(AvailableBalanceWidget::kExtendedDelay);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return logHas(QStringLiteral("Error fetching extended balance: not available")); }));
    }
    // A failed reading shows "No connection" and leaves the cache alone.
    state->userOverview.invalidateCache();
    // The cache was emptied just before. Otherwise the 0 written earlier would still be fresh and
    // the view would not need the reading that is meant to fail.
    script->balanceFails = true;
    {
        AvailableBalanceWidget view(state, services(), {});
        ASSERT_TRUE(TestAsync::spinUntil([&] { return logHas(QStringLiteral("Error loading: exchange down")); }));
        // A failure must not look like an empty account.
        EXPECT_NE(view.amountLabel()->text(), QStringLiteral("€0.00"));
        EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
    }
}

TEST_F(PortfolioScreensTest, ABalanceOfAnExchangeNoLongerCurrentIsNeitherShownNorCached)
{
    auto first = state->exchangeAPI();
    auto otherScript = std::make_shared<ConnectorScript>();
    // 7.0 here against 1234.5 on the first connector: both are named Kraken, so the amount is what
    // shows whose reading a view displays.
    otherScript->balances = {{QStringLiteral("EUR"), 7.0}};
    auto other = std::make_shared<ScriptedConnector>(user(), world, otherScript);
    BalanceObject held;
    held.balance = 1234.5;
    // The extended answer carries the same 1234.5 as the plain one, so a single value gives away a
    // late answer on either route.
    script->extended = BalanceMap{{QStringLiteral("EUR"), held}};
    // The hold belongs to the first script alone; the second connector answers without waiting.
    script->hold = std::make_shared<ManualDelay>();

    AvailableBalanceWidget view(state, services(), {});
    // A QCoro task runs at once up to its first real suspension. The reading is therefore already
    // counted and parked on the hold when the constructor returns.
    ASSERT_EQ(script->balanceReads, 1);
    // Another exchange is chosen while the first one's reading is on its way.
    state->useConnector(other);
    script->hold->release();
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_NE(view.amountLabel()->text(), QStringLiteral("€1,234.50"));
    // Whatever is cached now is the new exchange's own reading, never the first one's.
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable() && state->userOverview.availableBalance.value == 1234.5);

    // The extended reading asks the exchange that is current when its wait ends.
    delay->releaseOnly(AvailableBalanceWidget::kExtendedDelay);
    // The second connector has no extended balance either, so the call fails, but it is counted
    // first, and the count is what shows which exchange was asked.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return otherScript->extendedReads == 1; }));
    EXPECT_EQ(script->extendedReads, 0);

    // An extended answer that arrives after the exchange changed back is dropped as well.
    state->useConnector(first);
    // The second half needs an empty cache, or a value left by the other exchange would hide what
    // the late answer does.
    state->userOverview.invalidateCache();
    {
        AvailableBalanceWidget again(state, services(), {});
        delay->releaseOnly(AvailableBalanceWidget::kExtendedDelay);
        // The reading has reached the first connector and is waiting on the hold again, so the
        // exchange changes while the extended answer is under way.
        ASSERT_EQ(script->extendedReads, 1);
        state->useConnector(other);
        script->hold->release();
        TestAsync::spinUntil([] { return false; }, 50);
        EXPECT_FALSE(state->userOverview.availableBalance.isAvailable() && state->userOverview.availableBalance.value == 1234.5);
        // The extended answer would also fill the per-currency balances, so these must have stayed
        // empty too.
        EXPECT_TRUE(state->userOverview.balances.isEmpty());
        EXPECT_NE(again.amountLabel()->text(), QStringLiteral("€1,234.50"));
    }
}

TEST_F(PortfolioScreensTest, HeaderFiguresLoadOnlyWhenTheirParametersChange)
{
    AssetTotalValueWidget total(state, services(), QStringLiteral("Kraken"), Qt::white, Qt::AlignHCenter, 0);
    NotRealizedProfitAndLoss pnl(state, services(), 0);
    EXPECT_EQ(valueLoads().size(), 0); // it waits 1100 ms first
    delay->releaseOnly(AssetTotalValueWidget::kFirstLoadDelay);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return total.valueLabel()->text().startsWith(QStringLiteral("€")); }));
    // Baselines taken after the first load. The checks below compare against them and so do not
    // depend on how many requests opening the widgets took.
    const qsizetype loads = valueLoads().size();
    const qsizetype summaries = backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order/account")).size();
    // Same exchange and same counter as at construction, so no request may follow. Raising the
    // counter from 0 to 1 further down is what has to cause one more on each path.
    total.update(QStringLiteral("Kraken"), 0);
    pnl.update(0);
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_EQ(valueLoads().size(), loads);
    EXPECT_EQ(backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order/account")).size(), summaries);
    total.update(QStringLiteral("Kraken"), 1);
    pnl.update(1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return valueLoads().size() == loads + 1; }));
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order/account")).size() == summaries + 1;
    }));
}

TEST_F(PortfolioScreensTest, WithdrawShowsOnlyWhereSupportedAndDepositOpensTheScreen)
{
    WithdrawButton withdraw(state, services());
    EXPECT_TRUE(withdraw.isHidden());
    script->withdrawals = true;
    // The button asks the connector when it updates; changing the script alone leaves it hidden.
    withdraw.update();
    EXPECT_FALSE(withdraw.isHidden());

    stack.addWidget(new QLabel(QStringLiteral("root")));
    DepositButton deposit(state, services());
    deposit.button()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return stack.currentWidget()->objectName() == QStringLiteral("Deposit"); }));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PortfolioScreensTest, ExchangeChangeLoadsForTheNewExchangeWithoutReadingTheBalance)
{
    MeineAssets page(state, services());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading(); }));
    // A marker in the cache: finding it gone afterwards shows that the exchange change dropped the
    // old balance.
    state->userOverview.availableBalance.setItem(5.0);
    // Taken after the page has finished loading, so readings caused by opening it are not blamed
    // on the change.
    const int reads = script->balanceReads;
    const qsizetype before = backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")).size();
    state->selectExchange(QStringLiteral("Binance"));
    page.onExchangeChanged();
    // The list's own load, told by its sort: the header's figures load positions of their own, and on a
    // busy machine either may arrive first.
    const auto listLoad = [&]() -> std::optional<RecordedRequest> {
        const QList<RecordedRequest> loads = backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order"));
        // Starts behind the requests recorded before the change. The first load of the old
        // exchange has the same sort and would otherwise be found first.
        for (qsizetype i = before; i < loads.size(); ++i) {
            if (loads.at(i).queryItem(QStringLiteral("sort")) == QStringLiteral("kaufdatum,DESC"))
                return loads.at(i);
        }
        return std::nullopt;
    };
    ASSERT_TRUE(TestAsync::spinUntil([&] { return listLoad().has_value(); }));
    EXPECT_EQ(listLoad()->queryItem(QStringLiteral("exchangeName")), state->exchangeAPI()->getExchangeName());
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
    EXPECT_EQ(script->balanceReads, reads);
    EXPECT_TRUE(logHas(QStringLiteral("Exchange changed to ")));
}

TEST_F(PortfolioScreensTest, CardResultsReloadAndBatchSellEmptiesTheSelection)
{
    stack.addWidget(new QLabel(QStringLiteral("root")));
    auto *page = new MeineAssets(state, services());
    navigator->replace(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading() && page->grid()->cards().size() == 2; }));
    const qsizetype loads = assetLoads().size();

    // A tap opens the position; "deleted" coming back reloads the page.
    AssetCard *card = page->grid()->cards().at(0);
    // A plain click ends before the long press fires, so it opens the position instead of
    // selecting the card.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current()->objectName() == QStringLiteral("OrderDetails"); }));
    // The value handed to pop() is the result the page receives from the details screen; here it
    // is what triggers the reload.
    navigator->pop(QStringLiteral("deleted"));
    ASSERT_TRUE(waitForLoads(loads + 1));
    EXPECT_TRUE(logHas(QStringLiteral("NavigationResult: deleted")));

    // The batch sale takes the selection; whatever it answers, the selection is emptied.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading() && page->grid()->cards().size() == 2; }));
    // The card is fetched from the grid again, since the reload may have replaced the card widgets
    // and the pointer from before cannot be relied on.
    longPress(page->grid()->cards().at(0));
    ASSERT_EQ(page->selection().size(), 1);
    page->findChild<QPushButton *>(QStringLiteral("batchSellButton"))->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current()->objectName() == QStringLiteral("BatchSell"); }));
    // An invalid QVariant stands for a screen closed without a result, the weakest answer the page
    // can get.
    navigator->pop(QVariant());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->selection().isEmpty(); }));
    EXPECT_TRUE(page->getSelectedOrdersWidget()->isHidden());
}

TEST_F(PortfolioScreensTest, TheSelectionFollowsTheLoadsAndTheExchangeAndTheBatchSaleGetsTheFreshAmounts)
{
    const Json btc = FakeBackend::tickerRecord(1, QStringLiteral("XBT"), QStringLiteral("Bitcoin"), 42000.5);
    const Json eth = FakeBackend::tickerRecord(2, QStringLiteral("ETH"), QStringLiteral("Ethereum"), 2250.25);
    // Ids 101 and 102 stay the same through the changes below, so a position in a new answer can
    // be matched to the one that was selected.
    backend.positions[QStringLiteral("Kraken")] =
        Json::array({FakeBackend::positionRecord(101, btc, 0.5, 40000.0), FakeBackend::positionRecord(102, eth, 2.0, 2500.0)});
    stack.addWidget(new QLabel(QStringLiteral("root")));
    auto *page = new MeineAssets(state, services());
    navigator->replace(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading() && page->grid()->cards().size() == 2; }));
    longPress(page->grid()->cards().at(0));
    longPress(page->grid()->cards().at(1));
    ASSERT_EQ(page->selection().size(), 2);

    // Sold in part elsewhere (details, another device): the next load brings the new amount.
    backend.positions[QStringLiteral("Kraken")] =
        Json::array({FakeBackend::positionRecord(101, btc, 0.2, 40000.0), FakeBackend::positionRecord(102, eth, 2.0, 2500.0)});
    page->loadDataForWidget();
    // This wait relies on isLoading() being true as soon as loadDataForWidget() returns; if it
    // were set later, the wait would end at once and the old data would be checked.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    ASSERT_EQ(page->selection().size(), 2);
    // The selection was made with 0.5 and now says 0.2, so its entries are replaced by the loaded
    // ones and are not frozen at the moment of the long press.
    EXPECT_DOUBLE_EQ(page->selection().at(0).anzahl, 0.2);

    // Sold completely: it leaves the selection, and the sheet counts what is left.
    backend.positions[QStringLiteral("Kraken")] = Json::array({FakeBackend::positionRecord(101, btc, 0.2, 40000.0)});
    page->loadDataForWidget();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    // Position 102 is no longer in the answer, so the selection shrinks from two to one without a
    // click.
    ASSERT_EQ(page->selection().size(), 1);
    EXPECT_EQ(page->selection().at(0).id, 101);
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("selectedOrdersText"))->text().startsWith(QStringLiteral("1 Assets selected")));

    // The batch sale sells what the backend holds now, and the tab reloads when it returns.
    page->findChild<QPushButton *>(QStringLiteral("batchSellButton"))->click();
    // Read directly after the click, without running events, so the batch screen has to open
    // within the click itself.
    auto *batch = qobject_cast<BatchSell *>(navigator->current());
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->orders().size(), 1);
    EXPECT_DOUBLE_EQ(batch->orders().at(0).anzahl, 0.2);
    const qsizetype loads = assetLoads().size();
    navigator->close(batch);
    ASSERT_TRUE(waitForLoads(loads + 1));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading(); }));
    EXPECT_TRUE(page->selection().isEmpty());

    // Positions picked on one exchange are no positions of the next.
    longPress(page->grid()->cards().at(0));
    ASSERT_EQ(page->selection().size(), 1);
    // The page's onExchangeChanged() is not called by hand here: changing the exchange in the
    // state has to be enough to empty the selection.
    state->selectExchange(QStringLiteral("Binance"));
    EXPECT_TRUE(page->selection().isEmpty());
    EXPECT_TRUE(page->getSelectedOrdersWidget()->isHidden());
}

TEST_F(PortfolioScreensTest, NoTrackedPositionsAreLoggedOnlyWithoutASearch)
{
    backend.positions[QStringLiteral("Kraken")] = Json::array();
    {
        MeineAssets page(state, services());
        ASSERT_TRUE(TestAsync::spinUntil([&] { return logHas(QStringLiteral("User is not tracking any assets for Kraken")); }));
        // The holdings come from the scripted balance, 1234.5 EUR, so this line shows that the
        // connector was asked once no positions were found.
        EXPECT_TRUE(logHas(QStringLiteral("USER has holdings: {EUR: 1234.5}")));
        EXPECT_TRUE(page.grid()->cards().isEmpty());
        EXPECT_FALSE(page.grid()->isShimmering());
    }
    // The line from the first page would otherwise still be found and spoil the check below that
    // no such line is written.
    log.clear();
    // The page takes its search text from the state, so it opens with the search already active.
    // An empty result then means no match, not an account without positions.
    state->userOverview.assetSearchText = QStringLiteral("doge");
    MeineAssets page(state, services());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading(); }));
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_FALSE(logHas(QStringLiteral("User is not tracking any assets")));
}

TEST_F(PortfolioScreensTest, AFailedLoadShowsPlaceholderCardsUnderTheShimmer)
{
    // Replaces the answer for the whole path, so the list's load fails, and so does any other GET
    // to it.
    backend.server().on("GET", QStringLiteral("/api/kraken-order"), FakeResponse::empty(500));
    MeineAssets page(state, services());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading(); }));
    EXPECT_EQ(page.grid()->cards().size(), Order::emptyList().size());
    // Loading has ended, yet the shimmer stays on: it marks the cards as placeholders, not as
    // positions.
    EXPECT_TRUE(page.grid()->isShimmering());
}

TEST_F(PortfolioScreensTest, BatchSellGetsThePositionsInTheOrderTheyWereSelected)
{
    stack.addWidget(new QLabel(QStringLiteral("root")));
    auto *page = new MeineAssets(state, services());
    navigator->replace(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading() && page->grid()->cards().size() == 2; }));
    // Copied as values before the batch screen opens, so the comparison at the end does not depend
    // on the cards still being there.
    const Order second = page->grid()->cards().at(1)->order();
    const Order first = page->grid()->cards().at(0)->order();
    longPress(page->grid()->cards().at(1));
    longPress(page->grid()->cards().at(0));
    page->findChild<QPushButton *>(QStringLiteral("batchSellButton"))->click();
    auto *batch = qobject_cast<BatchSell *>(navigator->current());
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->orders().size(), 2);
    EXPECT_EQ(batch->orders().at(0).id, second.id);
    EXPECT_EQ(batch->orders().at(1).id, first.id);
}

namespace {

TEST_F(PortfolioScreensTest, FiguresChangedByAMoneyActionReloadTheAssetsListAndTheBalance)
{
    MeineAssets page(state, services());
    AvailableBalanceWidget balance(state, services(), {});
    // Both views must be settled first, or a late opening load could pass for the reload the test
    // is about.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page.isLoading() && balance.amountLabel()->text() == QStringLiteral("€1,234.50"); }));
    const qsizetype loads = assetLoads().size();
    const int reads = script->balanceReads;

    // A buy elsewhere spent money: the figures the views show are old now.
    script->balances = {{QStringLiteral("EUR"), 1000.0}};
    // The clock has not moved since the balance was read, so the cached €1,234.50 is still within
    // its 60 s. Showing €1,000.00 therefore requires the announcement to get past the cache.
    state->userOverview.announceFiguresChanged();
    ASSERT_TRUE(waitForLoads(loads + 1)) << "the Assets list reloads without waiting for its timer";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return balance.amountLabel()->text() == QStringLiteral("€1,000.00"); }))
        << balance.amountLabel()->text().toStdString();
    EXPECT_GT(script->balanceReads, reads);
}

} // namespace

// The Portfolio tab has the tabs' app bar: feedback, hide balances, exchange and the (empty)
// notification widget, in that order, as the Assets tab has.
TEST_F(PortfolioScreensTest, PortfolioAndAssetsTabsShareTheAppBarsActionsInOrder)
{
    PortfolioPage portfolio(state, [](int) {}, services());
    MeineAssets assets(state, services());
    // The casts give both entries one type, which the braced list needs in order to be looped
    // over.
    for (QWidget *page : {static_cast<QWidget *>(&portfolio), static_cast<QWidget *>(&assets)}) {
        page->resize(1280, 760);
        page->show();
        auto *bar = page->findChild<AppBar *>();
        ASSERT_NE(bar, nullptr) << page->objectName().toStdString();
        // Runs the pending layout work, so that the positions compared below are those of the
        // laid-out bar.
        QCoreApplication::processEvents();
        auto *feedback = bar->findChild<UserFeedbackIcon *>();
        auto *eye = bar->findChild<ManageVisibilityWidget *>();
        auto *exchange = bar->findChild<SelectExchangeWidget *>();
        auto *notification = bar->findChild<NotificationWidget *>();
        ASSERT_TRUE(feedback && eye && exchange && notification) << page->objectName().toStdString();
        EXPECT_LT(feedback->x(), eye->x());
        EXPECT_LT(eye->x(), exchange->x());
        // The widget has no size, so it may sit exactly at the right edge of the exchange
        // selector; hence "greater or equal" against x plus width.
        EXPECT_GE(notification->x(), exchange->x() + exchange->width());
        EXPECT_EQ(notification->size(), QSize(0, 0)) << "shows nothing";
        page->hide();
    }
}

TEST_F(PortfolioScreensTest, PortfolioEyeHidesTheValueAndTheBalanceAndShowsThemAgain)
{
    PortfolioPage page(state, [](int) {}, services());
    page.show();
    delay->releaseOnly(AssetTotalValueWidget::kFirstLoadDelay);
    // The balance has its own wait, separate from the value's, so both are released before the
    // test looks for real figures.
    delay->releaseOnly(AvailableBalanceWidget::kStaleReloadDelay);
    const QString hidden = QStringLiteral("**********");
    QLabel *value = page.valueCard()->totalValue()->valueLabel();
    QLabel *balance = page.valueCard()->availableBalance()->amountLabel();
    // An empty label does not count as loaded: hiding it would prove nothing about a real value.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !value->text().isEmpty() && value->text() != hidden; }));
    ASSERT_NE(balance->text(), hidden);

    auto *eye = page.findChild<ManageVisibilityWidget *>();
    ASSERT_NE(eye, nullptr);
    eye->click();
    EXPECT_TRUE(state->userOverview.hideBalance);
    // Checked right after the click: hiding must take effect at once, without a request or a turn
    // of the event loop.
    EXPECT_EQ(value->text(), hidden);
    EXPECT_EQ(balance->text(), hidden);

    eye->click();
    EXPECT_FALSE(state->userOverview.hideBalance);
    // Showing the figures again is given time, as they may have to be loaded anew; both labels
    // must have left the asterisks behind.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return value->text() != hidden && balance->text() != hidden; }));
}
