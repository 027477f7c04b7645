// The History list by keyboard: Tab reaches it, the arrows move through the grid, Enter opens a trade.
#include "figures_fixture.h"

// Drives the list inside a real, active window, because keyboard focus needs one. It first tries
// Enter while placeholders may stand, then walks the two loaded trades with the arrows and End,
// and opens the row those keys left current.
TEST_F(HistoryTruthTest, TheListIsReachedByKeyboardAndEnterOpensATrade)
{
    QWidget window;
    auto *page = new History(state, services(), &window);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(page);
    window.resize(1600, 900);
    page->setWindowSize(QSize(1600, 900));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    HistoryCardView *list = page->listView();
    EXPECT_NE(list->focusPolicy() & Qt::TabFocus, 0);

    // While loading, Enter on a placeholder opens nothing.
    list->setFocus(Qt::TabFocusReason);
    // Waiting for the window runs the event loop, so the answer may already be in; the placeholder
    // check is made only while the load still runs.
    if (page->isLoading()) {
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(navigator->current()->objectName(), QString());
    }
    ASSERT_TRUE(settled(*page));
    ASSERT_EQ(page->listModel()->rowCount(), 2);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    // Taking focus must leave a current card, or the arrows below would have no place to start
    // from.
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_Right); // the last card: it stays
    EXPECT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), 1);

    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<HistoryDetails *>(navigator->current()) != nullptr; }));
    EXPECT_EQ(navigator->depth(), 2);
}

// Seven cards in three columns leave a last row with one card, which brings out the edge cases of
// moving up and down.
TEST(HistoryKeyboardTest, ArrowsMoveThroughTheGrid)
{
    HistoryListModel model;
    QList<HistoryEntity> entries;
    for (int i = 0; i < 7; ++i) {
        HistoryEntity entry = HistoryEntity::empty();
        entry.id = i;
        entries.append(entry);
    }
    model.setEntries(entries, QStringLiteral("€"), false);
    HistoryCardView view;
    view.setModel(&model);
    view.setColumns(3);
    view.resize(900, 600);
    view.show();
    // 0 1 2 / 3 4 5 / 6
    struct Case
    {
        int from;
        Qt::Key key;
        int to;
    };
    // Down adds a row of 3 and stops at the last card: 3 goes to 6, and 5 would go to 8, so it
    // ends on 6. Up from the first row stays put. Left and Right step by one across row ends, so 2
    // goes to 3.
    const Case cases[] = {
        {0, Qt::Key_Down, 3}, {3, Qt::Key_Down, 6}, {5, Qt::Key_Down, 6}, {6, Qt::Key_Down, 6},
        {6, Qt::Key_Up, 3},   {1, Qt::Key_Up, 1},   {2, Qt::Key_Right, 3}, {3, Qt::Key_Left, 2},
        {0, Qt::Key_Left, 0}, {4, Qt::Key_Home, 0}, {1, Qt::Key_End, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " key " << c.key);
        // Setting the start for each case keeps the cases independent of their order.
        view.setCurrentIndex(model.index(c.from, 0));
        QTest::keyClick(&view, c.key);
        EXPECT_EQ(view.currentIndex().row(), c.to);
    }
    QList<int> opened;
    QObject::connect(&view, &HistoryCardView::openRequested, [&opened](const QModelIndex &index) { opened.append(index.row()); });
    view.setCurrentIndex(model.index(4, 0));
    QTest::keyClick(&view, Qt::Key_Enter);
    QTest::keyClick(&view, Qt::Key_Space);
    // The keypad's Enter and Space each ask once to open the current card.
    EXPECT_EQ(opened, (QList<int>{4, 4}));
}
