// The closed-trade details: the derived figures and rows as tables, and the screen over the fake
// backend (the still-open dot, the order-info look-up, "Buy again", "View on", closing while loading).
#include "account_fixture.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "l10n/app_localizations.h"
#include "ui/history/history_details.h"
#include "ui/widgets/snack_bar.h"
#include "ui/history/history_details_rules.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/stub_page.h"
#include "ui/trading/buy_crypto.h"
#include "ui/widgets/circular_progress_pulse.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {

// The sale of 2 ETH that these tests vary by totals and fees. The unit prices are not derived from
// the totals: they carry many decimals so that the rows can show whether precision is kept. Order
// id 201 is the one the detail requests below ask for, and the sell txid is the one the order
// look-up sends. An empty trading pair makes "Buy again" search by asset.
HistoryEntity trade(double purchase, double sale, double buyFee, double sellFee)
{
    HistoryEntity entry = HistoryEntity::empty();
    entry.id = 201;
    entry.krakenOrderId = 201;
    entry.krakenSellOrderTxid = QStringLiteral("OSELL-201");
    entry.asset = QStringLiteral("ETH");
    entry.anzahlVerkauft = 2;
    entry.gesamtwertZumKauf = purchase;
    entry.gesamtwertZumVerkauf = sale;
    entry.buyOrderFee = buyFee;
    entry.sellOrderFee = sellFee;
    entry.stueckpreisZumKauf = 1500.123456789;
    entry.stueckpreisZumVerkauf = 0.00001234;
    entry.kaufdatum = QDateTime(QDate(2023, 1, 10), QTime(9, 5));
    entry.verkaufsdatum = QDateTime(QDate(2023, 9, 1), QTime(12, 30));
    return entry;
}

// A missing row gives a visible marker instead of an empty string, so the failed comparison tells
// an absent row from one without a value.
QString rowValue(const QList<HistoryDetailsRules::Row> &rows, const QString &key)
{
    for (const auto &row : rows)
        if (row.key == key)
            return row.value;
    return QStringLiteral("<none>");
}

} // namespace

// The inputs stand first, then the expected numbers, then the texts made from them.
struct DerivationCase
{
    double purchase, sale, buyFee, sellFee;
    double fees, realized, ratio;
    QString badge, label, feeRow, percent;
};

TEST(HistoryDetailsRulesTest, DerivedFigures)
{
    // First case: fees 0.5 + 0.6 = 1.1, realized 110 - 100 - 1.1 = 8.9, ratio 1 + 8.9 / 100 =
    // 1.089, shown as +8.90%. A result of exactly zero has no sign in the badge and takes the loss
    // label, while the fee row keeps its minus even at -0.00.
    const QList<DerivationCase> cases{
        {100, 110, 0.5, 0.6, 1.1, 8.9, 1.089, QStringLiteral("+8.90€"), QStringLiteral("Realized Profit"),
         QStringLiteral("-1.10€"), QStringLiteral("+8.90%")},
        {100, 100, 0, 0, 0, 0, 1.0, QStringLiteral("0.00€"), QStringLiteral("Realized Loss"), QStringLiteral("-0.00€"),
         QStringLiteral("+0.00%")},
        {100, 90, 0, 0, 0, -10, 0.9, QStringLiteral("-10.00€"), QStringLiteral("Realized Loss"),
         QStringLiteral("-0.00€"), QStringLiteral("-10.00%")},
        // No purchase total: no ratio to show, so break-even rather than "inf".
        {0, 50, 1, 0, 1, 49, 1.0, QStringLiteral("+49.00€"), QStringLiteral("Realized Profit"),
         QStringLiteral("-1.00€"), QStringLiteral("+0.00%")},
        {0, 0, 0, 0, 0, 0, 1.0, QStringLiteral("0.00€"), QStringLiteral("Realized Loss"), QStringLiteral("-0.00€"),
         QStringLiteral("+0.00%")},
    };
    for (const DerivationCase &c : cases) {
        SCOPED_TRACE(c.badge.toStdString());
        const HistoryEntity entry = trade(c.purchase, c.sale, c.buyFee, c.sellFee);
        const auto f = HistoryDetailsRules::figures(entry);
        // Sums such as 0.5 + 0.6 are not exact in binary, so the numbers are compared with a
        // tolerance and the formatted texts exactly.
        EXPECT_NEAR(f.fees, c.fees, 1e-12);
        EXPECT_NEAR(f.realized, c.realized, 1e-12);
        EXPECT_NEAR(f.ratio, c.ratio, 1e-12);
        EXPECT_EQ(HistoryDetailsRules::badgeAmount(f.realized, QStringLiteral("€")), c.badge);
        EXPECT_EQ(HistoryDetailsRules::badgeLabel(f.realized, false), c.label);
        const auto rows = HistoryDetailsRules::rows(entry, QStringLiteral("€"), false);
        EXPECT_EQ(rowValue(rows, QStringLiteral("detailFees")), c.feeRow);
        EXPECT_EQ(rowValue(rows, QStringLiteral("detailPercent")), c.percent);
        // The row and the badge show the same figure and must not drift apart in format.
        EXPECT_EQ(rowValue(rows, QStringLiteral("detailProfitLoss")), c.badge);
    }
}

// Pins the whole table, since the order of rows, their tones and the dividers are part of what the
// user sees.
TEST(HistoryDetailsRulesTest, RowsInOrderWithLabelsValuesAndTones)
{
    using HistoryDetailsRules::Tone;
    const auto rows = HistoryDetailsRules::rows(trade(1234567.891, 1300000, 0.5, 0.6), QStringLiteral("€"), false);
    struct Expected
    {
        const char *label;
        const char *value;
        Tone tone;
        bool divider;
    };
    // Worked from the totals: 1300000 - 1234567.891 - 1.1 = 65431.009, shown as 65,431.01, and
    // divided by the purchase total about 0.053, shown as +5.30%. Totals are rounded to two
    // decimals, while unit prices keep all their places and never turn into exponent form, as
    // 0.00001234 shows.
    const QList<Expected> expected{
        {"ID: ", "201", Tone::plain, false},
        {"OrderId: ", "201", Tone::plain, false},
        {"Purchase Date: ", "10.01.2023 09:05", Tone::plain, false},
        {"Sell Date: ", "01.09.2023 12:30", Tone::plain, false},
        {"Total Value/Buy Date: ", "1,234,567.89€", Tone::plain, true},
        {"Profit/Loss", "+65,431.01€", Tone::realized, false},
        {"Total Value/Sell Date: ", "1,300,000.00€", Tone::realized, false},
        {"Exchange Fee: ", "-1.10€", Tone::loss, false},
        {"Percent: ", "+5.30%", Tone::ratio, true},
        {"Unit Price/Buy Date: ", "1,500.123456789€", Tone::plain, true},
        {"Unit Price/Sell Date: ", "0.00001234€", Tone::realized, false},
    };
    // A fatal check, because the loop reads both lists by the same index.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected.at(i).label);
        EXPECT_EQ(rows.at(i).label, QString::fromUtf8(expected.at(i).label));
        EXPECT_EQ(rows.at(i).value, QString::fromUtf8(expected.at(i).value));
        EXPECT_EQ(rows.at(i).tone, expected.at(i).tone);
        EXPECT_EQ(rows.at(i).dividerBefore, expected.at(i).divider);
    }
    // The indexes follow the table above: 2 is the purchase date, 5 the profit or loss, 7 the fee
    // and 10 the unit price at the sale.
    const auto german = HistoryDetailsRules::rows(trade(100, 110, 0, 0), QStringLiteral("€"), true);
    EXPECT_EQ(german.at(2).label, QStringLiteral("Kaufdatum: "));
    EXPECT_EQ(german.at(5).label, QStringLiteral("Gewinn/Verlust"));
    EXPECT_EQ(german.at(7).label, QStringLiteral("Exchange Gebühr: "));
    EXPECT_EQ(german.at(10).label, QStringLiteral("Stückpreis Verkaufsdatum: "));
    EXPECT_EQ(HistoryDetailsRules::badgeLabel(0, true), QStringLiteral("Realisierter Verlust"));
}

// The asset is the fallback for an entry whose pair has no wsname; once the name is set it wins.
TEST(HistoryDetailsRulesTest, BuyAgainSearchesThePairNameElseTheAsset)
{
    HistoryEntity entry = trade(1, 1, 0, 0);
    EXPECT_EQ(HistoryDetailsRules::buyAgainSearch(entry), QStringLiteral("ETH"));
    entry.tradingPair.wsname = QStringLiteral("ETH/EUR");
    EXPECT_EQ(HistoryDetailsRules::buyAgainSearch(entry), QStringLiteral("ETH/EUR"));
}

// ---- the screen ----

namespace {

// Shared by the test and the connector, so a test can switch the answer or read the recorded calls
// after the connector has gone into MainState.
struct ExchangeScript
{
    bool answersOrderInfo = false;
    QStringList orderQueries;
    QStringList browserOpens;
};

class RecordingConnector : public FakeConnector
{
public:
    RecordingConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<ExchangeScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    // Records the id in place of opening a browser, so a test run starts no outside program.
    void openTxInBrowser(QString txid) override { script_->browserOpens.append(txid); }
    QCoro::Task<HttpResponse> getOrderInfo(QString txid, qint64 entityId, QString symbol) override
    {
        // The coroutine can be suspended while a page closes, so it holds its own reference to the
        // script and does not reach through the connector afterwards.
        auto script = script_;
        script->orderQueries.append(txid);
        // The flag is read per call, so one connector can first refuse and later answer. The
        // refusal is taken from IExchangeAPI itself, by a qualified call that skips overrides, so
        // the screen meets the real default behaviour.
        if (!script->answersOrderInfo) {
            // What a connector without order queries does.
            QCoro::Task<HttpResponse> base = IExchangeAPI::getOrderInfo(txid, entityId, symbol);
            HttpResponse refused = co_await std::move(base);
            co_return refused;
        }
        HttpResponse answer;
        answer.status = 200;
        answer.body = "{\"status\":\"closed\"}";
        co_return answer;
    }

private:
    std::shared_ptr<ExchangeScript> script_;
};

// Runs the details screen over the fake backend and a recording connector. Much of what the screen
// does in the background leaves no trace in its widgets, so the debug log is captured and searched
// as well.
class HistoryDetailsScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The sink captures the fixture, so TearDown has to reset it before the log member is
        // gone.
        DebugLog::setSink([this](const QString &line) { log.append(line); });
        backend.requireAuth = false;
        state = std::make_shared<MainState>(std::make_shared<RecordingConnector>(user(), world, script), client(),
                                            user(), options());
        // The details sit above a root page, as above the main window.
        root = new QWidget;
        runFor(root, navigator->push(root), [](const QVariant &) {});
    }
    void TearDown() override
    {
        DebugLog::resetSink();
        AccountFixture::TearDown();
    }
    // Pushes the page and returns at once, with its requests still under way; tests wait for what
    // they need. The pointer is good until the page is popped or closed and its deferred deletion
    // runs.
    HistoryDetails *open(const HistoryEntity &entry)
    {
        auto *page = new HistoryDetails(state, entry, services());
        runFor(root, navigator->push(page), [](const QVariant &) {});
        return page;
    }
    // Matches the start of a line, since the rest holds data that varies.
    bool logged(const QString &start) const
    {
        for (const QString &line : log)
            if (line.startsWith(start))
                return true;
        return false;
    }

    std::shared_ptr<ExchangeScript> script = std::make_shared<ExchangeScript>();
    std::shared_ptr<MainState> state;
    QWidget *root = nullptr;
    QStringList log;
};

} // namespace

TEST_F(HistoryDetailsScreenTest, AnOpenPositionShowsTheDotThatLeadsToIt)
{
    HistoryDetails *page = open(trade(3000, 3600, 0.5, 0.6)); // id 201: its position is still open
    // isVisibleTo asks whether the dot would show if the page did, so it works without a window on
    // screen. The dot starts hidden and appears when the backend's answer says the position is
    // open.
    EXPECT_FALSE(page->stillOpenDot()->isVisibleTo(page));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->initialOrderStillActive(); }));
    EXPECT_TRUE(page->stillOpenDot()->isVisibleTo(page));
    // The id comes from the backend's detail answer and differs from the trade's own 201, so it
    // shows that the received position is the one kept.
    EXPECT_EQ(page->initialOrder().id, 102);
    EXPECT_TRUE(logged(QStringLiteral("HistoryDetailsObject: ")));
    EXPECT_EQ(backend.server().requestsTo("GET", QStringLiteral("/api/history/detail/201")).size(), 1);
    // 3600 - 3000 - 1.1 = 598.90.
    EXPECT_EQ(page->badgeAmount()->text(), QStringLiteral("+598.90€"));
    EXPECT_EQ(page->rowValue(QStringLiteral("detailFees"))->text(), QStringLiteral("-1.10€"));

    page->openPosition();
    // Opening takes a few turns of the event loop, so the test waits for a current page other than
    // this one and guards against null in between.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() && navigator->current() != page; }));
    EXPECT_EQ(navigator->current()->objectName(), QStringLiteral("OrderDetails"));
}

TEST_F(HistoryDetailsScreenTest, AClosedPositionShowsNoDot)
{
    HistoryEntity entry = trade(100, 90, 0, 0);
    // Only the order id changes, entry.id stays 201. The request for 202 below therefore shows
    // that the detail is looked up by order id.
    entry.krakenOrderId = 202; // the fake knows no detail for it
    HistoryDetails *page = open(entry);
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return !backend.server().requestsTo("GET", QStringLiteral("/api/history/detail/202")).isEmpty(); }));
    // A condition that never holds keeps the event loop running for the full 100 ms. The wait
    // above ends when the request is recorded, before the page has handled the answer, and a dot
    // that must not appear gives nothing else to wait for.
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_FALSE(page->initialOrderStillActive());
    EXPECT_FALSE(page->stillOpenDot()->isVisibleTo(page));
}

TEST_F(HistoryDetailsScreenTest, TheOrderInfoLookUpOnlyLogsAndAMissingOperationIsSilent)
{
    HistoryDetails *page = open(trade(100, 110, 0, 0));
    // The look-up starts by itself when the page opens, without a press.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return script->orderQueries.size() == 1; }));
    TestAsync::spinUntil([] { return false; }, 50);
    // The sell order is asked for, not the numeric order id of the purchase.
    EXPECT_EQ(script->orderQueries.first(), QStringLiteral("OSELL-201"));
    // The three prefixes cover a success, a reported failure and a general error: a connector
    // without the operation must log none of them.
    EXPECT_FALSE(logged(QStringLiteral("Fetched Order Info")));
    EXPECT_FALSE(logged(QStringLiteral("Order info not fetched")));
    EXPECT_FALSE(logged(QStringLiteral("Error")));
    navigator->pop();

    // The new answer needs a new page, because the first one has already made its look-up.
    script->answersOrderInfo = true;
    page = open(trade(100, 110, 0, 0));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return logged(QStringLiteral("Fetched Order Info from exchange: ")); }));
    (void)page;
}

TEST_F(HistoryDetailsScreenTest, BuyAgainOpensTheBuyScreenWithTheFoundTicker)
{
    HistoryDetails *page = open(trade(100, 110, 0, 0));
    page->buyAgainButton()->click();
    // The first search is still running here, as no event loop has turned between the clicks. The
    // single recorded search below proves that the second press was dropped.
    page->buyAgainButton()->click(); // a second press while searching adds nothing
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BuyCrypto *>(navigator->current()) != nullptr; }));
    const auto searches = backend.server().requestsTo("GET", QStringLiteral("/api/ticker/search"));
    ASSERT_EQ(searches.size(), 1);
    // The trade has no pair name, so the asset is the search text.
    EXPECT_EQ(searches.first().queryItem(QStringLiteral("query")), QStringLiteral("ETH"));
    EXPECT_EQ(searches.first().queryItem(QStringLiteral("exchangeName")), QStringLiteral("Kraken"));
    EXPECT_EQ(page->buyAgainButton()->objectName(), QStringLiteral("buyAgain"));
}

// A search that finds nothing still opens the buy screen; a search that fails, as in the next
// test, does not.
TEST_F(HistoryDetailsScreenTest, BuyAgainForAnUnknownAssetOpensTheBuyScreenWithoutTicker)
{
    HistoryEntity entry = trade(100, 110, 0, 0);
    entry.asset = QStringLiteral("NOPE");
    HistoryDetails *page = open(entry);
    page->buyAgain();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BuyCrypto *>(navigator->current()) != nullptr; }));
}

TEST_F(HistoryDetailsScreenTest, AFailedBuyAgainSearchSaysSoAndOpensNothing)
{
    TopSnackBar::setDurations({0, 60'000, 0});
    const AppLocalizations *previous = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    // Replaces the route before the press, so the first search already gets the 503.
    backend.server().on("GET", QStringLiteral("/api/ticker/search"), FakeResponse::json(Json{{"error", "down"}}, 503));
    HistoryDetails *page = open(trade(100, 110, 0, 0));
    page->buyAgainButton()->click();
    const QString expected = QStringLiteral("The asset could not be looked up, so the buy screen cannot open. Please try again.");
    EXPECT_TRUE(TestAsync::spinUntil([&] { return TopSnackBar::current() && TopSnackBar::current()->message() == expected; }));
    // The message appears over the details page, which stays the current one.
    EXPECT_EQ(navigator->current(), page);
    // The press can be tried again.
    page->buyAgainButton()->click();
    // A second request can only go out if the failure ended the searching state that blocks
    // repeated presses.
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return backend.server().requestsTo("GET", QStringLiteral("/api/ticker/search")).size() == 2; }));
    AppLocalizations::setCurrent(*previous);
    TopSnackBar::resetDurations();
}

TEST_F(HistoryDetailsScreenTest, ViewOnOpensTheTradeAtTheExchange)
{
    HistoryEntity entry = trade(100, 110, 0, 0);
    // Larger than a 32-bit integer can hold (2147483647), so an id narrowed on its way to the text
    // would show up here.
    entry.krakenOrderId = 987654321012LL;
    HistoryDetails *page = open(entry);
    page->viewOnButton()->click();
    EXPECT_EQ(script->browserOpens, QStringList{QStringLiteral("987654321012")});
}

TEST_F(HistoryDetailsScreenTest, ClosingWhileTheDetailLoadsChangesNothing)
{
    // Set before the page opens, so that its request is sure to be caught without an answer.
    backend.server().hold("GET", QStringLiteral("/api/history/detail/201"));
    HistoryDetails *page = open(trade(100, 110, 0, 0));
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return !backend.server().requestsTo("GET", QStringLiteral("/api/history/detail/201")).isEmpty(); }));
    // Turns null when the page is destroyed, which a plain pointer could not tell.
    QPointer<HistoryDetails> watched(page);
    navigator->pop();
    // Deferred deletions are sent by hand, so the page is really gone before the answer is let
    // through.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(watched.isNull());
    // One held request is answered now, after the page's end. The wait that follows gives the
    // answer time to arrive, and the missing log line shows that the page's code did not go on
    // with it.
    EXPECT_EQ(backend.server().release("GET", QStringLiteral("/api/history/detail/201")), 1);
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_FALSE(logged(QStringLiteral("HistoryDetailsObject: ")));
}

TEST_F(HistoryDetailsScreenTest, ThePositionSoldOrDeletedFromTheDotReloadsTheDot)
{
    // The position behind the dot is sold (or deleted) on its details page: coming back, the dot must
    // not keep saying it is still open.
    for (const QString &word : {QStringLiteral("sold"), QStringLiteral("deleted"), QStringLiteral("")}) {
        SCOPED_TRACE(word.toStdString());
        // Sets the state afresh, because an earlier round leaves it false.
        backend.historyDetails[201]["initialOrderStillActive"] = true;
        HistoryDetails *page = open(trade(3000, 3600, 0.5, 0.6));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return page->initialOrderStillActive(); }));
        // The server keeps counting over all rounds, so the check compares with the number at this
        // point rather than with a fixed one.
        const qsizetype loads = backend.server().requestsTo("GET", QStringLiteral("/api/history/detail/201")).size();
        page->openPosition();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() && navigator->current() != page; }));
        // Changed while the position page is open, so the details page can learn of it only by
        // loading again. In the round without a word the position stays open.
        backend.historyDetails[201]["initialOrderStillActive"] = word.isEmpty();
        // The word is the result handed back to the page below; going back without a change hands
        // over an invalid QVariant.
        navigator->close(navigator->current(), word.isEmpty() ? QVariant() : QVariant(word));
        if (word.isEmpty()) {
            // Back without a change: nothing to reload.
            TestAsync::spinUntil([] { return false; }, 100);
            // An unchanged count rules out a reload that would merely have brought the same
            // answer.
            EXPECT_EQ(backend.server().requestsTo("GET", QStringLiteral("/api/history/detail/201")).size(), loads);
            EXPECT_TRUE(page->stillOpenDot()->isVisibleTo(page));
        } else {
            ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->initialOrderStillActive(); }));
            EXPECT_FALSE(page->stillOpenDot()->isVisibleTo(page));
        }
        // Leaves the root page alone again, so the next round starts from the same place.
        navigator->close(page);
    }
}
