// The History list as a model and a painting view: what the model tells its view across reloads, the
// cells the view lays out, and that a long list costs no widgets and a click opens the closed trade.
#include "account_fixture.h"

#include "ui/history/history.h"
#include "ui/history/history_card_delegate.h"
#include "ui/history/history_card_view.h"
#include "ui/history/history_details.h"
#include "ui/history/history_list_model.h"
#include "ui/history/history_rules.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a sold trade whose figures agree with each other: bought for 100, sold for 100 plus the
// result, with pnl as the ratio of sale to purchase. A result of 50 gives 150 and 1.5; -20 gives
// 80 and 0.8.
HistoryEntity closed(qint64 id, double realized = 50)
{
    HistoryEntity entry = HistoryEntity::empty();
    entry.id = id;
    entry.asset = QStringLiteral("C%1").arg(id);
    entry.anzahlVerkauft = 2;
    entry.gesamtwertZumKauf = 100;
    entry.gesamtwertZumVerkauf = 100 + realized;
    entry.pnleuro = realized;
    entry.pnl = (100 + realized) / 100;
    entry.verkaufsdatum = QDateTime(QDate(2024, 3, 15), QTime(8, 0), Qt::UTC);
    return entry;
}

// Ids run from 500 and results alternate between 30 and -20. Two calls with the same count give
// equal lists, and the tests below rely on that when they compare a reload or an expected text
// with a freshly built list.
QList<HistoryEntity> closedTrades(int count)
{
    QList<HistoryEntity> list;
    for (int i = 0; i < count; ++i)
        list.append(closed(500 + i, i % 2 ? -20 : 30));
    return list;
}

} // namespace

// The expected texts come from HistoryRules::cardText rather than from literals, so this test
// checks that each role hands out the right part of the card. The wording itself is pinned by the
// rule tests in history_test.cpp.
TEST(HistoryListModelTest, TextsAreThoseOfTheCardRules)
{
    HistoryListModel model;
    model.setEntries(closedTrades(3), QStringLiteral("€"), false);
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const HistoryRules::CardText expected = HistoryRules::cardText(closedTrades(3).at(row), QStringLiteral("€"), false);
        const QModelIndex index = model.index(row);
        EXPECT_EQ(index.data(HistoryListModel::TitleRole).toString(), expected.title);
        EXPECT_EQ(index.data(HistoryListModel::LineRole).toString(), expected.line);
        EXPECT_EQ(index.data(HistoryListModel::DateRole).toString(), expected.date);
        EXPECT_EQ(index.data(HistoryListModel::PnlEuroRole).toString(), expected.pnlEuro);
        EXPECT_EQ(index.data(HistoryListModel::PnlRole).toString(), expected.pnl);
        EXPECT_EQ(index.data(HistoryListModel::ProfitRole).toBool(), expected.profit);
        EXPECT_EQ(index.data(HistoryListModel::IdRole).toLongLong(), 500 + row);
    }
}

// With an unchanged number of trades the model must report at most one dataChanged range and no
// reset; a different number must give one reset and no dataChanged. Each case starts from the same
// five trades in euros.
TEST(HistoryListModelTest, AReloadTellsTheViewOnlyWhatChanged)
{
    struct Case
    {
        const char *what;
        std::function<void(QList<HistoryEntity> &)> change;
        QString symbol;
        bool reset;
        int firstChanged, lastChanged; // -1: no change reported
    };
    // The reported range spans the first to the last changed row: changes in rows 1 and 3 are told
    // as 1 to 3, with the unchanged row 2 inside. Another currency symbol alters no trade but
    // touches each card's text, hence 0 to 4.
    const QList<Case> cases{
        {"the same list again", [](QList<HistoryEntity> &) {}, QStringLiteral("€"), false, -1, -1},
        {"one result changed", [](QList<HistoryEntity> &l) { l[2].pnleuro = 99; }, QStringLiteral("€"), false, 2, 2},
        {"two rows changed", [](QList<HistoryEntity> &l) { l[1].asset = QStringLiteral("X"); l[3].gesamtwertZumKauf = 1; },
         QStringLiteral("€"), false, 1, 3},
        {"another trade in a place", [](QList<HistoryEntity> &l) { l[0] = closed(900); }, QStringLiteral("€"), false, 0, 0},
        {"another currency", [](QList<HistoryEntity> &) {}, QStringLiteral("$"), false, 0, 4},
        {"one more trade", [](QList<HistoryEntity> &l) { l.append(closed(901)); }, QStringLiteral("€"), true, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HistoryListModel model;
        model.setEntries(closedTrades(5), QStringLiteral("€"), false);
        // Asking for each text before the reload matters: a text the model held on to from the old
        // list would then show up in the title comparison at the end of the case.
        for (int row = 0; row < model.rowCount(); ++row)
            model.text(row); // as painted
        QList<HistoryEntity> next = closedTrades(5);
        c.change(next);
        // The spies are attached after the first fill, so they count the signals of the reload
        // alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setEntries(next, c.symbol, false);
        EXPECT_EQ(reset.size(), c.reset ? 1 : 0);
        if (c.firstChanged < 0) {
            EXPECT_EQ(changed.size(), 0);
        } else {
            // This must stop the test on failure, since first() below needs a recorded signal.
            ASSERT_EQ(changed.size(), 1);
            EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), c.firstChanged);
            EXPECT_EQ(changed.first().at(1).value<QModelIndex>().row(), c.lastChanged);
        }
        // Whatever was reported, the texts are those of the new list.
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.text(row).title, HistoryRules::cardText(next.at(row), c.symbol, false).title);
        EXPECT_EQ(model.entries().size(), next.size());
    }
}

// Checks the grid arithmetic with numbers that can be followed by hand: column width from the
// view's width and the gaps, card height from width divided by ratio and rounded, then the way
// back from a point to a card.
TEST(HistoryCardViewTest, CellsFollowColumnsRatioAndSpacing)
{
    HistoryListModel model;
    model.setEntries(closedTrades(7), QStringLiteral("€"), false);
    HistoryCardView view;
    view.setModel(&model);
    view.setColumns(3);
    view.setAspectRatio(3.0);
    view.setSpacings(10, 5);
    // The view gets the height it asks for, so all three rows fit and no scroll offset enters the
    // rectangles below.
    view.resize(620, view.heightForWidth(620));
    // (620 - 2 × 10) / 3 = 200 wide, 200 / 3 ≈ 67 high; three rows.
    EXPECT_EQ(view.heightForWidth(620), 3 * 67 + 2 * 5);
    EXPECT_EQ(view.visualRect(model.index(0)), QRect(0, 0, 200, 67));
    // Card 4 stands in row 1, column 1: x is 200 + 10 = 210 and y is 67 + 5 = 72. Card 6 begins
    // row 2, at y = 2 × 72 = 144.
    EXPECT_EQ(view.visualRect(model.index(4)), QRect(210, 72, 200, 67));
    EXPECT_EQ(view.visualRect(model.index(6)), QRect(0, 144, 200, 67));
    EXPECT_EQ(view.indexAt(QPoint(215, 80)).row(), 4);
    EXPECT_FALSE(view.indexAt(QPoint(205, 80)).isValid()) << "between two cards";
    // The point lies in row 2, column 1, where card 7 would be; with seven cards the last index is
    // 6, so the place is empty.
    EXPECT_FALSE(view.indexAt(QPoint(250, 160)).isValid()) << "after the last card";
    view.setColumns(1);
    // One column takes the full width: 620 / 3 ≈ 207 high, seven cards with six gaps of 5, which
    // makes 1479.
    EXPECT_EQ(view.heightForWidth(620), 7 * 207 + 6 * 5);
}

namespace {

// Gives each test a MainState on a fake Kraken account, with a backend that asks for no login. The
// tests build their own History page from it, after the history they want has been put in the
// backend.
class HistoryListScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        auto connector = std::make_shared<FakeConnector>(QStringLiteral("Kraken"), user(), world);
        state = std::make_shared<MainState>(connector, client(), user(), options());
    }
    // Runs the event loop until the page has stopped loading. The result has to be asserted by the
    // caller, because it says whether that happened.
    static bool settled(History &page)
    {
        return TestAsync::spinUntil([&] { return !page.isLoading(); });
    }
    // Replaces the whole Kraken history in the backend. Call it before building the page, whose
    // first load is to receive these records.
    void serveClosedTrades(int count)
    {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(FakeBackend::historyRecord(3000 + i, QStringLiteral("ETH"), QStringLiteral("2024-05-01T10:00:00Z"),
                                                      1.0, 100.0, 110.0));
        backend.history[QStringLiteral("Kraken")] = list;
    }
    std::shared_ptr<MainState> state;
};

} // namespace

// Compares two pages instead of expecting a fixed number of widgets, so the page's own controls
// may change without breaking the test. An equal count for 2 and 300 trades shows that the rows
// add none.
TEST_F(HistoryListScreenTest, ALongListCostsNoWidgetPerClosedTrade)
{
    serveClosedTrades(2);
    History small(state, services());
    ASSERT_TRUE(settled(small));
    ASSERT_EQ(small.listModel()->rowCount(), 2);
    const qsizetype widgetsForTwo = small.findChildren<QWidget *>().size();

    serveClosedTrades(300);
    History large(state, services());
    ASSERT_TRUE(settled(large));
    ASSERT_EQ(large.listModel()->rowCount(), 300);
    EXPECT_EQ(large.findChildren<QWidget *>().size(), widgetsForTwo);
}

// Follows one page from its ten placeholders to the two trades of the default history. Loading and
// shimmering must begin and end together, and opening a placeholder must leave the navigator's
// depth as it was.
TEST_F(HistoryListScreenTest, PlaceholdersShimmerUntilTheListArrives)
{
    History page(state, services());
    page.resize(1280, 760);
    page.show();
    // No event has run yet: the answer cannot be there.
    EXPECT_EQ(page.listModel()->rowCount(), 10);
    EXPECT_TRUE(page.listView()->isLoading());
    EXPECT_TRUE(page.listView()->isShimmering());
    const int depth = navigator->depth();
    page.openEntry(0); // a placeholder leads nowhere
    EXPECT_EQ(navigator->depth(), depth);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page.listModel()->rowCount(), 2);
    EXPECT_FALSE(page.listView()->isLoading());
    EXPECT_FALSE(page.listView()->isShimmering()) << "no animation runs once the list is there";
}

// The "Details" button is painted by the delegate and is no widget of its own, so the test works
// out its place from the card's rectangle and clicks there.
TEST_F(HistoryListScreenTest, AClickOnACardOpensItsClosedTrade)
{
    History page(state, services());
    page.resize(1280, 760);
    page.show();
    ASSERT_TRUE(settled(page));
    // Lets pending layout events run, so the card's rectangle is read after the page has taken its
    // size.
    QCoreApplication::processEvents();
    HistoryCardView *view = page.listView();
    ASSERT_EQ(page.listModel()->rowCount(), 2);
    const QRect second = view->visualRect(page.listModel()->index(1));
    ASSERT_FALSE(second.isEmpty());
    // On the painted "Details" button, as on the rest of the card.
    const QPoint onButton = HistoryCardDelegate::geometry(second).button.center();
    const int depth = navigator->depth();
    // visualRect gives viewport coordinates, and a scroll area receives its mouse events on the
    // viewport, so the click goes there and not to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onButton);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->depth() == depth + 1; }));
    auto *details = qobject_cast<HistoryDetails *>(navigator->current());
    ASSERT_NE(details, nullptr);
    // The id ties the opened page to the clicked row; the greater depth alone would also be
    // reached by opening the wrong trade.
    EXPECT_EQ(details->entry().id, page.listModel()->entry(1).id);
}
