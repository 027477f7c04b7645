// The History tab: its sums, year and file-name rules as tables, and the tab itself over the fake
// backend (loads, year, search, the PDF export written and opened, failures).
#include "account_fixture.h"
#include "url_catcher.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "ui/history/history.h"
#include "ui/history/history_card_view.h"
#include "ui/history/history_details.h"
#include "ui/history/history_list_model.h"
#include "ui/history/history_rules.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/select_year_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

// ---- rules ----

struct SumsCase
{
    // One realized result per trade goes in. The expected loss keeps its minus sign, so the total
    // is profit plus loss, not their difference.
    QList<double> realized;
    double profit, loss, total, tax, net;
};

// The estimate is 27.5 % of the total, taken only when the total is above zero. For 600 and -100
// the total is 500, the tax 137.5 and the net 362.5; for -50 there is no tax and the net equals
// the total.
TEST(HistoryRulesTest, SumsAndTaxEstimate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Results that are not finite are left out one by one before adding. That is why inf and -inf
    // beside -20 give a total of -20: added together they would make nan and spoil each sum after
    // them.
    const QList<SumsCase> cases{
        {{}, 0, 0, 0, 0, 0},
        {{1000}, 1000, 0, 1000, 275, 725},
        {{-50}, 0, -50, -50, 0, -50},
        {{0}, 0, 0, 0, 0, 0},             // a zero result counts to the loss and changes nothing
        {{0, 200}, 200, 0, 200, 55, 145},
        {{600, -100}, 600, -100, 500, 137.5, 362.5},
        {{100, -100}, 100, -100, 0, 0, 0}, // a total of exactly 0: no tax
        {{nan, 1000}, 1000, 0, 1000, 275, 725},
        {{inf, -inf, -20}, 0, -20, -20, 0, -20},
    };
    for (const SumsCase &c : cases) {
        // The values are copied into a std::vector so that a failing case is named by its numbers.
        SCOPED_TRACE(::testing::PrintToString(std::vector<double>(c.realized.begin(), c.realized.end())));
        const HistoryRules::Sums s = HistoryRules::sums(c.realized);
        EXPECT_DOUBLE_EQ(s.profit, c.profit);
        EXPECT_DOUBLE_EQ(s.loss, c.loss);
        EXPECT_DOUBLE_EQ(s.total, c.total);
        EXPECT_DOUBLE_EQ(s.tax, c.tax);
        EXPECT_DOUBLE_EQ(s.net, c.net);
    }
}

// Dropping bad inputs is not enough: 1e308 is finite, but twice that overflows a double to
// infinity. The test therefore looks at the shown texts and not at the numbers.
TEST(HistoryRulesTest, SumsNeverReachTheScreenAsNanOrInf)
{
    const HistoryRules::Sums s = HistoryRules::sums(QList<double>{std::nan(""), 1e308, 1e308});
    for (double v : {s.total, s.tax, s.net}) {
        // Both formats are joined into one string, so a single search covers the summary line and
        // the large total.
        const QString shown = HistoryRules::summaryValue(v, QStringLiteral("€"), false)
                              + HistoryRules::largeTotal(v, QStringLiteral("€"), false);
        EXPECT_FALSE(shown.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << shown.toStdString();
    }
}

// Two rules treat the same year differently. yearSent turns "Alle" into an empty text and passes
// the rest on unchanged, while exportFileName accepts exactly four digits and falls back to "Alle"
// otherwise. So "20245" is sent as it stands, yet its file is History_Alle.pdf.
TEST(HistoryRulesTest, YearSentAndExportFileName)
{
    const QList<std::tuple<QString, QString, QString>> cases{
        {QStringLiteral("Alle"), QString(), QStringLiteral("History_Alle.pdf")},
        {QStringLiteral("2024"), QStringLiteral("2024"), QStringLiteral("History_2024.pdf")},
        // A stored year is a file name part: nothing but four digits gets through.
        {QStringLiteral("../../x"), QStringLiteral("../../x"), QStringLiteral("History_Alle.pdf")},
        {QStringLiteral("20245"), QStringLiteral("20245"), QStringLiteral("History_Alle.pdf")},
    };
    for (const auto &[year, sent, file] : cases) {
        EXPECT_EQ(HistoryRules::yearSent(year), sent) << year.toStdString();
        EXPECT_EQ(HistoryRules::exportFileName(year), file) << year.toStdString();
    }
    EXPECT_EQ(HistoryRules::normalizedYear(QStringLiteral("2023")), QStringLiteral("2023"));
    // With no year stored, the choice is "Alle", so callers need not handle an empty year.
    EXPECT_EQ(HistoryRules::normalizedYear(QString()), QStringLiteral("Alle"));
}

// The widths stand on both sides of each limit, and the limit itself belongs to the smaller grid:
// 1000 still gives two columns, 1001 gives three. Up to 640 the rule answers 0, which the tab
// shows as one column.
TEST(HistoryRulesTest, GridShapeFollowsTheWindow)
{
    const QList<std::pair<double, int>> widths{{640, 0}, {641, 2}, {1000, 2}, {1001, 3}, {1300, 3},
                                               {1301, 4}, {2400, 4}, {2401, 5}};
    for (const auto &[width, columns] : widths)
        EXPECT_EQ(HistoryRules::columns(width), columns) << width;
    // The ratio is width divided by height, so a larger number means a flatter card. A card 200
    // wide is about 67 high at 3.0 and about 43 at 4.6.
    const QList<std::pair<double, double>> heights{{600, 3.0}, {781, 3.0}, {782, 3.2}, {800, 3.2}, {801, 3.4},
                                                   {900, 3.4}, {901, 3.5}, {1001, 3.6}, {1300, 3.6}, {1301, 4.6}};
    for (const auto &[height, ratio] : heights)
        EXPECT_DOUBLE_EQ(HistoryRules::aspectRatio(height), ratio) << height;
}

// Only a total above zero is called a profit; exactly 0 reads as a loss. The last argument differs
// by function: for realizedLabel it selects the German text, for summaryValue and largeTotal it
// hides the amount.
TEST(HistoryRulesTest, SummaryTexts)
{
    EXPECT_EQ(HistoryRules::realizedLabel(0, QStringLiteral("2024"), false), QStringLiteral("Realized Loss (2024)"));
    EXPECT_EQ(HistoryRules::realizedLabel(0.01, QStringLiteral("2024"), false), QStringLiteral("Realized Profit (2024)"));
    EXPECT_EQ(HistoryRules::realizedLabel(-3, QStringLiteral("Alle"), true), QStringLiteral("Realisierter Verlust (Alle)"));
    EXPECT_EQ(HistoryRules::realizedLabel(3, QStringLiteral("Alle"), true), QStringLiteral("Realisierter Gewinn (Alle)"));
    EXPECT_EQ(HistoryRules::summaryValue(1234.56, QStringLiteral("€"), false), QStringLiteral("€1,234.56"));
    // Amounts below one get four decimals in the summary, where 1234.56 gets two. The large total
    // puts its symbol behind the number and shows zero with two decimals.
    EXPECT_EQ(HistoryRules::summaryValue(0.5, QStringLiteral("€"), false), QStringLiteral("€0.5000"));
    EXPECT_EQ(HistoryRules::summaryValue(0.5, QStringLiteral("€"), true), QStringLiteral("**********"));
    EXPECT_EQ(HistoryRules::largeTotal(1234.56, QStringLiteral("€"), false), QStringLiteral("1,234.56€"));
    EXPECT_EQ(HistoryRules::largeTotal(0, QStringLiteral("€"), false), QStringLiteral("0.00€"));
    EXPECT_EQ(HistoryRules::largeTotal(-5, QStringLiteral("€"), true), QStringLiteral("**********"));
}

// pnl is the sale divided by the purchase, not a percentage: 1250 / 1000 = 1.25 is shown as
// +25.00%, and 0.965 as -3.50%.
TEST(HistoryRulesTest, CardTexts)
{
    HistoryEntity entry = HistoryEntity::empty();
    entry.asset = QStringLiteral("BTC");
    entry.anzahlVerkauft = 0.5;
    entry.gesamtwertZumKauf = 1000;
    entry.gesamtwertZumVerkauf = 1250;
    entry.pnleuro = 250;
    entry.pnl = 1.25;
    entry.verkaufsdatum = QDateTime(QDate(2024, 3, 15), QTime(8, 0));
    HistoryRules::CardText text = HistoryRules::cardText(entry, QStringLiteral("€"), false);
    EXPECT_EQ(text.title, QStringLiteral("0.5 BTC"));
    EXPECT_EQ(text.line, QStringLiteral("€ 1,250.00 (previous: €1,000.00)"));
    EXPECT_EQ(text.date, QStringLiteral("15.03.2024"));
    EXPECT_EQ(text.pnlEuro, QStringLiteral("250.00€"));
    EXPECT_EQ(text.pnl, QStringLiteral("+25.00%"));
    EXPECT_TRUE(text.profit);

    entry.pnl = 0.965;
    // A trading pair with a wsname replaces the plain asset in the title.
    entry.tradingPair.wsname = QStringLiteral("XBT/EUR");
    text = HistoryRules::cardText(entry, QStringLiteral("€"), true);
    EXPECT_EQ(text.title, QStringLiteral("0.5 XBT/EUR"));
    EXPECT_TRUE(text.line.contains(QStringLiteral("(vorher: €1,000.00)")));
    EXPECT_EQ(text.pnl, QStringLiteral("-3.50%"));
    // The profit flag follows the ratio: pnleuro is still 250 here, but 0.965 is below 1 and the
    // card counts as a loss.
    EXPECT_FALSE(text.profit);

    // A ratio that could not be computed reads as break-even, never "inf".
    entry.pnl = std::numeric_limits<double>::infinity();
    EXPECT_EQ(HistoryRules::cardText(entry, QStringLiteral("€"), false).pnl, QStringLiteral("+0.00%"));
}

// ---- the tab ----

namespace {

// Sets the tab up with a fake exchange, a client that writes its documents to a temporary folder,
// English texts and a captured debug log. The tests then steer it from outside, by holding or
// replacing backend answers and by releasing delays by hand.
class HistoryScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the backend, user and world used below belong to it.
        AccountFixture::SetUp();
        ASSERT_TRUE(documents.isValid());
        // The sink writes to a member of this fixture, so TearDown has to take it away before the
        // object is gone.
        DebugLog::setSink([this](const QString &line) { log.append(line); });
        backend.requireAuth = false;
        // The current texts are shared by the whole process. Keeping their address lets TearDown
        // give later tests the language they had before.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        BackendOptions clientOptions;
        clientOptions.baseUrl = backend.baseUrl();
        // The client asks this function for its folder, which keeps exports out of the real
        // documents folder and lets the tests look for the file under a known path.
        clientOptions.documentsFolder = [this] { return documents.path(); };
        auto connector = std::make_shared<FakeConnector>(QStringLiteral("Kraken"), user(), world);
        state = std::make_shared<MainState>(connector, BackendAPI::create(user(), clientOptions), user(), options());
    }
    void TearDown() override
    {
        AppLocalizations::setCurrent(*previousTexts);
        DebugLog::resetSink();
        AccountFixture::TearDown();
    }

    // Requests count as soon as they reach the server, even while their answer is held. A test can
    // therefore wait for a request to arrive and only then release its answer.
    QList<RecordedRequest> loads() { return backend.server().requestsTo("GET", QStringLiteral("/api/history")); }
    QList<RecordedRequest> exports() { return backend.server().requestsTo("GET", QStringLiteral("/api/export")); }
    // Waits for at least this many loads. Where a surplus load would be wrong, the test has to
    // check the exact number as well.
    bool waitForLoads(qsizetype count)
    {
        return TestAsync::spinUntil([&] { return loads().size() >= count; });
    }
    // A failed load also ends the loading, so a settled page does not mean that a list arrived.
    // With nothing in flight this is true at once, which is why waitForLoads comes first where a
    // new request is expected.
    static bool settled(History &page)
    {
        return TestAsync::spinUntil([&] { return !page.isLoading(); });
    }
    QString valueOf(History &page, const char *name) { return page.summaryValue(QString::fromLatin1(name))->text(); }

    // Declared before the state, so it is destroyed after it and the folder outlasts the client
    // that writes there.
    QTemporaryDir documents;
    std::shared_ptr<MainState> state;
    QStringList log;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

// Follows the default history through the page: one load, two cards, the sums, a refresh and then
// hidden balances. The figures can be checked by hand: 600 - 100 = 500, of which 27.5 % is 137.50,
// leaving 362.50.
TEST_F(HistoryScreenTest, ListsTheClosedTradesWithTheirSums)
{
    History page(state, services());
    // Before the first answer: placeholders and no figures.
    EXPECT_EQ(page.listModel()->rowCount(), 10);
    EXPECT_FALSE(page.sums().has_value());
    ASSERT_TRUE(settled(page));

    ASSERT_EQ(loads().size(), 1);
    EXPECT_EQ(loads().first().queryItem(QStringLiteral("exchangeName")), QStringLiteral("Kraken"));
    // "Alle" asks for every year with an empty year.
    EXPECT_EQ(loads().first().queryItem(QStringLiteral("year")), QString());

    ASSERT_EQ(page.listModel()->rowCount(), 2);
    EXPECT_EQ(page.listModel()->text(0).title, QStringLiteral("10 SOL")); // newest sale first
    EXPECT_EQ(page.listModel()->text(1).line, QStringLiteral("€ 3,600.00 (previous: €3,000.00)"));
    // ETH +600, SOL −100.
    EXPECT_EQ(valueOf(page, "historyProfit"), QStringLiteral("€600.00"));
    EXPECT_EQ(valueOf(page, "historyLoss"), QStringLiteral("€-100.00"));
    EXPECT_EQ(valueOf(page, "historyDiff"), QStringLiteral("€500.00"));
    EXPECT_EQ(valueOf(page, "historyTax"), QStringLiteral("€137.50"));
    EXPECT_EQ(valueOf(page, "historyNet"), QStringLiteral("€362.50"));
    EXPECT_EQ(page.totalLabel()->text(), QStringLiteral("500.00€"));
    EXPECT_EQ(page.realizedLabel()->text(), QStringLiteral("Realized Profit (Alle)"));
    EXPECT_TRUE(log.contains(QStringLiteral("History entries shown: 2")));

    // Refreshing loads again with the same year and search.
    page.refreshButton()->click();
    // The click starts a second load. Waiting for its request first makes sure that the check
    // reads the new request and not the first one.
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(loads().last().queryItem(QStringLiteral("year")), QString());
    ASSERT_TRUE(settled(page));

    // Hidden balances hide the summary, not the cards.
    state->userOverview.changeHideBalance();
    page.selectYear(QStringLiteral("Alle"));
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(valueOf(page, "historyNet"), QStringLiteral("**********"));
    EXPECT_EQ(page.totalLabel()->text(), QStringLiteral("**********"));
    EXPECT_EQ(page.listModel()->text(0).pnlEuro, QStringLiteral("-100.00€"));
}

// The year and the search text are kept apart but sent in one request, so changing either must not
// lose the other. The test changes the search, then the year, then the search again, and looks at
// the request each time.
TEST_F(HistoryScreenTest, YearAndSearchTravelTogether)
{
    History page(state, services());
    ASSERT_TRUE(settled(page));

    page.searchField()->setText(QStringLiteral("E"));
    page.searchField()->setText(QStringLiteral("ET"));
    // Each typed text starts its own delay, so two are released here. Only the one for "ET" may
    // lead to a load.
    EXPECT_EQ(delay->releaseOnly(500ms), 2);
    ASSERT_TRUE(waitForLoads(2));
    ASSERT_TRUE(settled(page));
    // waitForLoads would also accept a third request, so the exact count is checked once the page
    // has settled.
    EXPECT_EQ(loads().size(), 2); // one load for the last text only
    EXPECT_EQ(loads().last().queryItem(QStringLiteral("query")), QStringLiteral("ET"));
    EXPECT_EQ(state->userOverview.historySearchText, QStringLiteral("ET"));

    page.yearPicker()->pick(QStringLiteral("2023"));
    ASSERT_TRUE(waitForLoads(3));
    EXPECT_EQ(loads().last().queryItem(QStringLiteral("year")), QStringLiteral("2023"));
    EXPECT_EQ(loads().last().queryItem(QStringLiteral("query")), QStringLiteral("ET"));
    EXPECT_EQ(state->appPrefs.getHistoryYear(), QStringLiteral("2023"));
    EXPECT_TRUE(log.contains(QStringLiteral("Year selected: 2023")));
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(page.listModel()->rowCount(), 1);
    EXPECT_EQ(page.realizedLabel()->text(), QStringLiteral("Realized Profit (2023)"));

    // A later search keeps the year; a newly built tab starts with both.
    page.searchField()->setText(QString());
    EXPECT_EQ(delay->releaseOnly(500ms), 1);
    ASSERT_TRUE(waitForLoads(4));
    EXPECT_EQ(loads().last().queryItem(QStringLiteral("year")), QStringLiteral("2023"));
    History later(state, services());
    // The year is read without waiting for a load: the new page must take it from what was stored
    // as it is built.
    EXPECT_EQ(later.year(), QStringLiteral("2023"));
}

// An empty history is a valid answer and gives real zeros, unlike a failed load. The label and the
// colour treat zero differently: the label says loss, since only more than zero is a profit, while
// the total is painted in the profit colour.
TEST_F(HistoryScreenTest, NoClosedTradesGiveZerosInGreen)
{
    backend.history[QStringLiteral("Kraken")] = Json::array();
    History page(state, services());
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.listModel()->rowCount(), 0);
    EXPECT_EQ(page.totalLabel()->text(), QStringLiteral("0.00€"));
    EXPECT_EQ(page.realizedLabel()->text(), QStringLiteral("Realized Loss (Alle)"));
    EXPECT_TRUE(page.totalLabel()->styleSheet().contains(ColorNotifier::shared().colorProfit().name(QColor::HexArgb)));
    for (const char *name : {"historyProfit", "historyLoss", "historyDiff", "historyTax", "historyNet"})
        EXPECT_EQ(valueOf(page, name), QStringLiteral("€0.0000")) << name;
}

// After an error the sums stay without a value and the fields keep their placeholder. Zeros here
// could not be told from an account that has no closed trades.
TEST_F(HistoryScreenTest, AFailedLoadShowsOnlyItsError)
{
    backend.server().on("GET", QStringLiteral("/api/history"), FakeResponse::text("down", 500));
    History page(state, services());
    ASSERT_TRUE(settled(page));
    // The page itself is never shown, so isVisible() would be false for each of its children;
    // isVisibleTo asks whether the label would appear if the page did.
    EXPECT_TRUE(page.errorLabel()->isVisibleTo(&page));
    EXPECT_FALSE(page.errorLabel()->text().isEmpty());
    EXPECT_FALSE(page.sums().has_value());
    EXPECT_EQ(valueOf(page, "historyNet"), QStringLiteral("…"));
}

// Two loads are under way and their answers come in reverse order. The page must keep the answer
// to its latest request, whichever arrives last.
TEST_F(HistoryScreenTest, AnOlderAnswerArrivingLateIsDropped)
{
    History page(state, services());
    ASSERT_TRUE(settled(page));
    backend.server().hold("GET", QStringLiteral("/api/history"));
    page.selectYear(QStringLiteral("2023")); // ETH only
    ASSERT_TRUE(waitForLoads(2));
    page.selectYear(QStringLiteral("2024")); // SOL only
    ASSERT_TRUE(waitForLoads(3));
    // The filter picks the 2024 answer from the two held ones, so the release further down can
    // only be the one for 2023.
    EXPECT_EQ(backend.server().releaseNewest("GET", QStringLiteral("/api/history"), "year=2024"), 1);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(backend.server().release("GET", QStringLiteral("/api/history")), 1);
    // The condition is never met: this just runs the event loop for 100 ms, so the late answer has
    // time to arrive and do its harm if it is not dropped. The result is ignored on purpose.
    TestAsync::spinUntil([] { return false; }, 100);
    ASSERT_EQ(page.listModel()->rowCount(), 1);
    EXPECT_EQ(page.listModel()->entry(0).asset, QStringLiteral("SOL"));
    // Had the late answer been taken, the total would be the 600 of the ETH sale.
    EXPECT_DOUBLE_EQ(page.sums()->total, -100); // the sums belong to the list shown
}

// Follows an export from the click to the opened file: busy flag and hidden button at once, then
// the served bytes on disk, the request, the log line and the button back in place. A second
// export checks that the chosen year reaches both the file name and the request.
TEST_F(HistoryScreenTest, ExportWritesTheServedFileAndOpensIt)
{
    // Collects the file addresses the program asks to open, so the test can compare them with the
    // written path.
    UrlCatcher files({QStringLiteral("file")});
    backend.exportBytes = QByteArrayLiteral("%PDF-1.4 the served export");
    History page(state, services());
    ASSERT_TRUE(settled(page));

    page.exportButton()->click();
    EXPECT_TRUE(state->userOverview.downloading);
    EXPECT_FALSE(page.exportButton()->isVisibleTo(&page)); // the spinner stands in its place
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !state->userOverview.downloading; }));

    const QString path = QDir(documents.path()).filePath(QStringLiteral("History_Alle.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), backend.exportBytes);
    ASSERT_EQ(files.urls.size(), 1);
    EXPECT_EQ(files.urls.first(), QUrl::fromLocalFile(path));
    ASSERT_EQ(exports().size(), 1);
    EXPECT_EQ(exports().first().queryItem(QStringLiteral("fileFormat")), QStringLiteral("PDF"));
    EXPECT_EQ(exports().first().queryItem(QStringLiteral("exchangeName")), QStringLiteral("Kraken"));
    EXPECT_TRUE(log.contains(QStringLiteral("Storage Path: ") + path));
    EXPECT_TRUE(page.exportButton()->isVisibleTo(&page));

    // A chosen year names the file.
    page.selectYear(QStringLiteral("2024"));
    page.exportButton()->click();
    // Opening is the last step of an export, so the second address also shows that the request and
    // the file are done.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return files.urls.size() == 2; }));
    EXPECT_EQ(files.urls.last().fileName(), QStringLiteral("History_2024.pdf"));
    // A request without "from" would give no value; the empty default turns that into a failed
    // check. The year 2024 has to begin on its first of January.
    EXPECT_TRUE(exports().last().queryItem(QStringLiteral("from")).value_or(QString()).startsWith(QStringLiteral("2024-01-01")));
}

// The folder already holds a file of the same name. After a failed export that file must be
// neither opened as if it were the new one nor overwritten by the error text.
TEST_F(HistoryScreenTest, AFailedExportOpensNothingNotEvenAnOlderFile)
{
    UrlCatcher files({QStringLiteral("file")});
    // An export of an earlier day lies where this one would go.
    const QString path = QDir(documents.path()).filePath(QStringLiteral("History_Alle.pdf"));
    {
        // The inner scope closes the file, so its content is on disk before the export runs.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old export");
    }
    backend.server().on("GET", QStringLiteral("/api/export"), FakeResponse::text("no such export", 404));
    History page(state, services());
    ASSERT_TRUE(settled(page));

    page.exportButton()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !state->userOverview.downloading; }));
    ASSERT_NE(TopSnackBar::current(), nullptr);
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::error);
    // The busy flag has already dropped here. The extra 50 ms give a wrongly opened file time to
    // show up before the list is checked.
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_TRUE(files.urls.isEmpty());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old export"));
    EXPECT_TRUE(page.exportButton()->isVisibleTo(&page));
}

// The answer is held to keep the first export running while it is asked for again, once directly
// and once through the button. Only one request may reach the server.
TEST_F(HistoryScreenTest, ASecondPressWhileExportingDoesNothing)
{
    UrlCatcher files({QStringLiteral("file")});
    backend.server().hold("GET", QStringLiteral("/api/export"));
    // The page lives on the heap so that the test can destroy it in the middle of the export.
    auto page = std::make_unique<History>(state, services());
    ASSERT_TRUE(settled(*page));

    page->exportPdf();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return exports().size() == 1; }));
    page->exportPdf();
    page->exportButton()->click();
    // A second request would need time to reach the server, so the count is read after a short
    // wait.
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_EQ(exports().size(), 1);

    // The tab going away does not leave the export busy for good.
    page.reset();
    EXPECT_EQ(backend.server().release("GET", QStringLiteral("/api/export")), 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !state->userOverview.downloading; }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return files.urls.size() == 1; }));
}

// Sizes are passed in by hand, so no window has to be shown. At 640 the rule gives 0 columns and
// the page falls back to one; a single pixel more makes it two.
TEST_F(HistoryScreenTest, TheGridFollowsTheWindowWidth)
{
    History page(state, services());
    ASSERT_TRUE(settled(page));
    page.setWindowSize(QSize(640, 781));
    EXPECT_EQ(page.columns(), 1);
    page.setWindowSize(QSize(641, 781));
    EXPECT_EQ(page.columns(), 2);
    page.setWindowSize(QSize(1600, 900));
    EXPECT_EQ(page.columns(), 4);
}

// openEntry takes a row of the list, not an id. The newest sale comes first, so row 1 is the older
// ETH sale, whose id is 201.
TEST_F(HistoryScreenTest, ACardOpensTheClosedTradeDetails)
{
    History page(state, services());
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(page.listModel()->rowCount(), 2);
    const int depth = navigator->depth();
    page.openEntry(1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->depth() == depth + 1; }));
    auto *details = qobject_cast<HistoryDetails *>(navigator->current());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->entry().id, 201);
}
