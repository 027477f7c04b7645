// The holdings doughnut: the slice builder (order, colours, failures), the text in the ring, and the
// chart over the fake backend (table, row tap, reloads only on an exchange change).
#include "account_fixture.h"

#include "l10n/app_localizations.h"
#include "ui/portfolio/doughnut_rules.h"
#include "ui/portfolio/doughnut_view.h"
#include "ui/portfolio/transaction_chart.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using DoughnutRules::ChartData;

namespace {

// Builds account summaries as JSON and runs them through AccountAssetInfo::fromJson into
// DoughnutRules, then has a TransactionChart load the same kind of answer from the fake backend. A
// Model starts with placeholder slices and takes an answer through apply(), which throws on one it
// cannot use. In the chart tests the answer is set before make(), because the chart starts loading
// when it is built; after idle() the ring, heading and table can be compared. Row taps come back
// through the callback that make() passes in.
Json balance(double value, std::optional<std::string> colour, double amount = 1.5)
{
    Json b{{"anzahl", amount}, {"eurValue", value}, {"logo", "http://127.0.0.1:9/coins/coin.png"}};
    // Without a colour the member is left out entirely instead of being null.
    if (colour)
        b["colorHex"] = *colour;
    return b;
}

Json summary(const Json &donut, double total = 1234.5)
{
    // The count is taken from the series, so it always agrees with the number of assets given.
    return Json{{"count", qint64(donut.size())}, {"logo", "Crypto"}, {"totalValue", total}, {"totalProfit", 0.0},
                {"totalLoss", 0.0}, {"notRealizedProfit", 0.0}, {"notRealizedLoss", 0.0}, {"donutSeries", donut}};
}

AccountAssetInfo info(const Json &donut, double total = 1234.5)
{
    return AccountAssetInfo::fromJson(summary(donut, total));
}

// Members in an order no sorting would give.
Json threeAssets(const std::string &a, std::optional<std::string> ac, const std::string &b, std::optional<std::string> bc,
                 const std::string &c, std::optional<std::string> cc)
{
    Json donut = Json::object();
    // Inserted in the order of the arguments with falling values 30, 20, 10, so a test can
    // recognise each asset by its position and its value.
    donut[a] = balance(30.0, ac);
    donut[b] = balance(20.0, bc);
    donut[c] = balance(10.0, cc);
    return donut;
}

// A drawn colour can only be checked by its range: fully opaque and no channel above 254, which
// also rules out pure white.
bool randomOpaque(const QColor &c)
{
    return c.alpha() == 255 && c.red() <= 254 && c.green() <= 254 && c.blue() <= 254;
}

} // namespace

TEST(DoughnutRules, SliceColours)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> colour;
        bool random;
        QRgb expected;
    };
    // The comparison with white depends on the case of the letters: "#ffffff" leads to a drawn
    // colour, "#FFFFFF" is used as given. Six digits get alpha FF in front, F7931A becoming
    // FFF7931A; with eight digits the first two are the alpha, here 80.
    const Case cases[] = {
        {"lower-case white means no colour", "#ffffff", true, 0},
        {"absent", std::nullopt, true, 0},
        {"upper-case white is white", "#FFFFFF", false, 0xFFFFFFFF},
        {"six digits are opaque", "#F7931A", false, 0xFFF7931A},
        {"six digits without hash", "1DCE5C", false, 0xFF1DCE5C},
        {"eight digits keep their alpha", "80F7931A", false, 0x80F7931A},
    };
    // A fixed seed, so a failing draw can be repeated.
    std::mt19937 random(7);
    for (const Case &c : cases) {
        const QColor colour = DoughnutRules::sliceColour(AssetBalance::fromJson(balance(1.0, c.colour)), random);
        if (c.random)
            EXPECT_TRUE(randomOpaque(colour)) << c.name << " " << colour.name(QColor::HexArgb).toStdString();
        else
            EXPECT_EQ(colour.rgba(), c.expected) << c.name << " " << colour.name(QColor::HexArgb).toStdString();
    }
    // The same seed draws the same colours; the next draw another one.
    std::mt19937 a(42), b(42);
    const AssetBalance none = AssetBalance::fromJson(balance(1.0, std::nullopt));
    const QColor first = DoughnutRules::sliceColour(none, a);
    EXPECT_EQ(first, DoughnutRules::sliceColour(none, b));
    EXPECT_NE(first, DoughnutRules::sliceColour(none, a));
}

TEST(DoughnutRules, SlicesKeepTheBackendsOrderAndValues)
{
    DoughnutRules::Model model(1);
    // A container sorted by key would return ADA, BTC, ZEC and fail the checks below. The three
    // colours cover a given one, the white that means none, and an absent one.
    model.apply({info(threeAssets("ZEC", "#F7931A", "BTC", "#ffffff", "ADA", std::nullopt))});
    const QList<ChartData> &slices = model.slices();
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices.at(0).name, QStringLiteral("ZEC"));
    EXPECT_EQ(slices.at(1).name, QStringLiteral("BTC"));
    EXPECT_EQ(slices.at(2).name, QStringLiteral("ADA"));
    EXPECT_EQ(slices.at(0).value, 30.0);
    EXPECT_EQ(slices.at(2).value, 10.0);
    EXPECT_EQ(slices.at(0).color.rgba(), 0xFFF7931A);
    EXPECT_TRUE(randomOpaque(slices.at(1).color));
    EXPECT_TRUE(randomOpaque(slices.at(2).color));
    EXPECT_EQ(model.sliceCount(), 3);
    EXPECT_EQ(DoughnutRules::heading(model.sliceCount()), QStringLiteral("Assets (3)"));
    ASSERT_TRUE(model.summary());
    EXPECT_EQ(model.summary()->totalValue, 1234.5);

    // Only the first summary of the answer counts.
    model.apply({info(Json{{"ETH", balance(5.0, "#0153FF")}}, 5.0), info(threeAssets("A", {}, "B", {}, "C", {}))});
    // The first summary has one asset and the second three, so a single slice shows that the
    // second was ignored and the earlier slices were replaced.
    ASSERT_EQ(model.slices().size(), 1);
    EXPECT_EQ(model.slices().at(0).name, QStringLiteral("ETH"));
}

TEST(DoughnutRules, PlaceholderAndFailedLoads)
{
    // Before the first answer the model holds three nameless placeholders in fixed colours, yet
    // its count is 1. The count is therefore not simply the number of slices.
    DoughnutRules::Model model(1);
    ASSERT_EQ(model.slices().size(), 3);
    EXPECT_EQ(model.slices().at(0).value, 50.0);
    EXPECT_EQ(model.slices().at(1).value, 25.0);
    EXPECT_EQ(model.slices().at(0).color.rgba(), 0xFF6B39F4);
    EXPECT_EQ(model.slices().at(1).color.rgba(), 0xFF0153FF);
    EXPECT_EQ(model.slices().at(2).color.rgba(), 0xFF1DCE5C);
    EXPECT_TRUE(model.slices().at(0).name.isEmpty());
    EXPECT_EQ(model.sliceCount(), 1);

    // An empty answer fails before the slices are touched.
    EXPECT_ANY_THROW(model.apply({}));
    // The placeholders survive, so a view reading the model after the exception still has
    // something to draw.
    EXPECT_EQ(model.slices().size(), 3);
    EXPECT_EQ(model.sliceCount(), 1);
    EXPECT_FALSE(model.summary());

    // An unreadable colour: the slices before it stay, summary and count keep their previous values.
    model.apply({info(Json{{"ETH", balance(5.0, "#0153FF")}}, 5.0)});
    // The slices are rebuilt one by one: ETH is dropped, SOL is added, BTC throws and ADA is never
    // reached. Count and summary change only after the last slice, so they still hold 1 and 5.0
    // from the ETH answer, not 3 and 60.0.
    EXPECT_ANY_THROW(model.apply({info(threeAssets("SOL", "#1DCE5C", "BTC", "#nothex", "ADA", {}), 60.0)}));
    ASSERT_EQ(model.slices().size(), 1);
    EXPECT_EQ(model.slices().at(0).name, QStringLiteral("SOL"));
    EXPECT_EQ(model.sliceCount(), 1);
    EXPECT_EQ(model.summary()->totalValue, 5.0);

    // An empty series: no slices, count 0, the total still in the middle.
    model.apply({info(Json::object(), 77.0)});
    // An empty series is a valid answer, unlike an empty list of summaries, and replaces the
    // slices with none.
    EXPECT_TRUE(model.slices().isEmpty());
    EXPECT_EQ(model.sliceCount(), 0);
    EXPECT_EQ(DoughnutRules::centreText(QStringLiteral("€"), model.summary(), false), QStringLiteral(" €77.00"));
}

TEST(DoughnutRules, CentreText)
{
    // No assets are needed, since the centre text is made from the total alone.
    const AccountAssetInfo loaded = info(Json::object(), 1234.5);
    const AccountAssetInfo small = info(Json::object(), 0.5);
    struct Case
    {
        std::optional<AccountAssetInfo> summary;
        bool hide;
        QString expected;
    };
    // The number of decimals depends on the size: 1234.5 is shown with two and a thousands
    // separator, 0.5 with four. Hiding replaces the number but keeps the leading space and the
    // currency sign.
    const Case cases[] = {
        {std::nullopt, false, QStringLiteral(" €0.00")},
        {std::nullopt, true, QStringLiteral(" €0.00")}, // nothing to hide before a load
        {loaded, false, QStringLiteral(" €1,234.50")},
        {loaded, true, QStringLiteral(" €**********")},
        {small, false, QStringLiteral(" €0.5000")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DoughnutRules::centreText(QStringLiteral("€"), c.summary, c.hide), c.expected) << c.expected.toStdString();
}

TEST(DoughnutRules, TableCells)
{
    // The two columns have different sources: the amount is read from the balance's anzahl,
    // 1234.5678 becoming 1,234.57, and the value from the slice, 21000.256 becoming 21,000.26.
    ChartData slice{QStringLiteral("BTC"), 21000.256, AssetBalance::fromJson(balance(21000.256, {}, 1234.5678)), Qt::red};
    EXPECT_EQ(DoughnutRules::amountText(slice, false), QStringLiteral("1,234.57"));
    EXPECT_EQ(DoughnutRules::valueText(QStringLiteral("$"), slice, false), QStringLiteral("$21,000.26"));
    // The amount is optional in the balance; without one the cell shows zero.
    slice.balance.anzahl.reset();
    EXPECT_EQ(DoughnutRules::amountText(slice, false), QStringLiteral("0.00"));
}

namespace {

class TransactionChartTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        // Kept so that TearDown can bring back the texts used before the switch to English.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // One summary of three assets, covering a given, a white and an absent colour. Tests that
        // need another answer replace this entry or the route later.
        backend.accountInfo[QStringLiteral("kraken")] =
            Json::array({summary(threeAssets("BTC", "#F7931A", "ETH", "#ffffff", "SOL", std::nullopt), 1234.5)});
        state = makeState();
    }
    void TearDown() override
    {
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    std::unique_ptr<TransactionChart> make()
    {
        // The callback notes the search text at the moment of the switch, because reading the
        // state after the click could not show which of the two came first. It captures the
        // fixture, which outlives the chart.
        auto chart = std::make_unique<TransactionChart>(state, QStringLiteral("kraken"), [this](int index) {
            selected.append(index);
            searchAtSelect = state->userOverview.assetSearchText;
        });
        // Gives the table enough room for its rows to be laid out and clicked.
        chart->resize(900, 800);
        return chart;
    }
    // Counts by path alone, whatever exchange the query names.
    int accountRequests()
    {
        int n = 0;
        for (const auto &r : backend.server().requests())
            n += r.path == QLatin1String("/api/kraken-order/account");
        return n;
    }

    std::shared_ptr<MainState> state;
    QList<int> selected;
    QString searchAtSelect;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(TransactionChartTest, ShowsTheBackendsHoldingsAndHidesTheTotalOnRequest)
{
    // The load is already under way, but its answer needs the event loop. Until the first spin the
    // placeholders can be read reliably.
    auto chart = make();
    // Before the answer: placeholders, "0.00" and the count 1.
    EXPECT_EQ(chart->doughnut()->slices().size(), 3);
    EXPECT_EQ(chart->doughnut()->centreText(), QStringLiteral(" €0.00"));
    EXPECT_EQ(chart->headingLabel()->text(), QStringLiteral("Assets (1)"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return chart->idle(); }));

    EXPECT_EQ(chart->headingLabel()->text(), QStringLiteral("Assets (3)"));
    EXPECT_EQ(chart->doughnut()->centreText(), QStringLiteral(" €1,234.50"));
    QTableWidget *table = chart->table();
    ASSERT_EQ(table->rowCount(), 3);
    // The columns are coin image, amount, name and total value, numbered from 0; the checks below
    // address them by these numbers.
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Amount"));
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("Total value"));
    const QStringList names{table->item(0, 2)->text(), table->item(1, 2)->text(), table->item(2, 2)->text()};
    EXPECT_EQ(names, (QStringList{QStringLiteral("BTC"), QStringLiteral("ETH"), QStringLiteral("SOL")}));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("1.50"));
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("€30.00"));
    EXPECT_NE(table->cellWidget(0, 0), nullptr); // the coin image
    EXPECT_EQ(backend.server().requests().last().query, QStringLiteral("exchangeName=kraken"));

    // The eye masks the ring's total and every amount and value of the table at once, and shows them
    // again when it opens.
    state->userOverview.changeHideBalance();
    // No waiting here: the chart reacts to the state's change directly, without a new load.
    EXPECT_EQ(chart->doughnut()->centreText(), QStringLiteral(" €**********"));
    for (int row = 0; row < table->rowCount(); ++row) {
        // Amounts are masked whole, while the values in the last column keep their currency sign.
        EXPECT_EQ(table->item(row, 1)->text(), QStringLiteral("**********")) << row;
        EXPECT_EQ(table->item(row, 3)->text(), QStringLiteral("€**********")) << row;
        EXPECT_FALSE(table->item(row, 2)->text().contains(QLatin1Char('*'))) << row; // the coin's name stays
    }
    state->userOverview.changeHideBalance();
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("1.50"));
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("€30.00"));
    EXPECT_EQ(chart->doughnut()->centreText(), QStringLiteral(" €1,234.50"));
}

TEST_F(TransactionChartTest, RowTapSetsTheSearchTextBeforeSwitchingToAssets)
{
    auto chart = make();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return chart->idle(); }));
    // Without being shown the table may not have been laid out, and the cell's rectangle would be
    // no use for a click.
    chart->show();
    const QRect cell = chart->table()->visualRect(chart->table()->model()->index(1, 2));
    // The rectangle is in the viewport's coordinates, and the viewport is what receives the mouse
    // in a Qt item view. Row 1, column 2 is the name cell of ETH.
    QTest::mouseClick(chart->table()->viewport(), Qt::LeftButton, {}, cell.center());
    // Comparing the whole list also proves that one tap switches once.
    EXPECT_EQ(selected, QList<int>{TransactionChart::kAssetsPage});
    // The Assets page is built during the switch and must find the text already there.
    EXPECT_EQ(searchAtSelect, QStringLiteral("ETH"));
    EXPECT_EQ(state->userOverview.assetSearchText, QStringLiteral("ETH"));
}

TEST_F(TransactionChartTest, ReloadsOnlyWhenTheExchangeChanges)
{
    auto chart = make();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return chart->idle(); }));
    // The same exchange again: the count stays at the one load started on construction.
    chart->update(QStringLiteral("kraken"));
    EXPECT_EQ(chart->loadsStarted(), 1);
    EXPECT_EQ(accountRequests(), 1);

    // Another exchange with an empty portfolio: an empty ring and table, the count 0, its total.
    backend.accountInfo[QStringLiteral("kraken")] = Json::array({summary(Json::object(), 9.0)});
    // The replaced entry is the one this reload reads, although the name passed here is another;
    // the total of 9.00 below comes from it.
    chart->update(QStringLiteral("binance"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return chart->idle(); }));
    EXPECT_EQ(chart->loadsStarted(), 2);
    // The three old rows must go. An empty portfolio is a successful answer, in contrast to a
    // failed load, which keeps them.
    EXPECT_EQ(chart->table()->rowCount(), 0);
    EXPECT_EQ(chart->headingLabel()->text(), QStringLiteral("Assets (0)"));
    EXPECT_EQ(chart->doughnut()->centreText(), QStringLiteral(" €9.00"));
}

TEST_F(TransactionChartTest, AFailedLoadKeepsWhatWasShown)
{
    auto chart = make();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return chart->idle(); }));
    // Changed only after the first load has succeeded, so there is something on screen that the
    // failure could wipe out.
    backend.server().on("GET", QStringLiteral("/api/kraken-order/account"), FakeResponse::json(Json{{"error", "down"}}, 500));
    chart->update(QStringLiteral("binance"));
    // A failed load also returns the chart to idle.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return chart->idle(); }));
    EXPECT_EQ(chart->table()->rowCount(), 3);
    EXPECT_EQ(chart->headingLabel()->text(), QStringLiteral("Assets (3)"));
    EXPECT_EQ(chart->doughnut()->centreText(), QStringLiteral(" €1,234.50"));
}

TEST_F(TransactionChartTest, ClosingWhileTheLoadRunsTouchesNothing)
{
    // Held before the chart is built, as the request goes out on construction.
    backend.server().hold("GET", QStringLiteral("/api/kraken-order/account"));
    auto chart = make();
    // The request must really be waiting at the backend, or the chart would be closed before its
    // load was out.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return backend.server().heldCount() == 1; }));
    // Destroys the chart while its load is pending; the answer released next finds no chart to
    // update.
    chart.reset();
    backend.server().release("GET", QStringLiteral("/api/kraken-order/account"));
    // Several rounds of the event loop, so the answer and whatever follows from it are delivered
    // within this test.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // Getting this far is the result: a load that touched the destroyed chart could crash before
    // it.
    SUCCEED();
}

TEST_F(TransactionChartTest, ATapMovesTheSliceOut)
{
    auto chart = make();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return chart->idle(); }));
    DoughnutView *view = chart->doughnut();
    // Slice positions follow from the widget's size, so it is set before a point is asked for. The
    // middle is then at 300, 150.
    view->resize(600, 300);
    // Taken from the view itself, so the test does not repeat the ring's geometry; the next line
    // checks that the hit test agrees with it.
    const QPointF middle = view->sliceCentre(1);
    EXPECT_EQ(view->sliceAt(middle), 1);
    EXPECT_EQ(view->sliceAt(QPointF(view->width() / 2.0, view->height() / 2.0)), -1); // the hole
    QTest::mouseClick(view, Qt::LeftButton, {}, middle.toPoint());
    EXPECT_EQ(view->explodedIndex(), 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2)); // outside the ring
    // A tap that hits no slice leaves the exploded one where it is instead of pulling it back.
    EXPECT_EQ(view->explodedIndex(), 1);
}
