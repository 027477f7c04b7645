// Asset cards and their grid across reloads: a load that starts leaves the cards alone, an answer equal
// to the one shown changes nothing, and a real change of state repaints the card without restyling it.
#include "account_fixture.h"

#include "ui/cards/asset_card.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/portfolio/meine_assets.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/pnl_band.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Counts style recomputations (every setStyleSheet sends them) of the widgets inside one root.
class StyleChanges : public QObject
{
public:
    // The filter sits on the application, so style events of cards created after this point are
    // seen too, without installing it on each widget.
    explicit StyleChanges(QWidget *root) : root_(root) { qApp->installEventFilter(this); }
    ~StyleChanges() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // Qt calls this for events of all the application's objects, so the type is tested first and
    // the widget cast is made only for style changes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // isAncestorOf() is false for the root itself, hence the separate comparison. It is
            // also false for a widget in another window, so a separate top-level window is not
            // counted.
            if (widget && (widget == root_ || root_->isAncestorOf(widget)))
                ++count;
        }
        // False lets the event travel on. True would swallow it, and the widgets would miss the
        // very change that is being counted.
        return false;
    }

private:
    QWidget *root_;
};

// Equal arguments give equal values in a fresh object, which the tests of an unchanged answer rely
// on. The default numbers agree with each other: a value of 150 with a gain of 25 was bought for
// 125, and 150 / 125 is the factor 1.2. A pnl below 1 is therefore a loss.
Order position(qint64 id, const QString &tag = {}, double pnl = 1.2)
{
    Order order = Order::empty();
    order.id = id;
    order.asset = QStringLiteral("C%1").arg(id);
    order.anzahl = 1.5;
    order.gesamtwertAktuell = 150;
    order.pnl = pnl;
    order.pnlEuro = 25;
    order.tag = tag;
    order.kaufdatum = QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC);
    // The address is on the local machine, so a card that loads its logo never depends on an
    // outside host.
    order.assetMetadata.logo = QStringLiteral("http://127.0.0.1:9/coins/c%1.png").arg(id);
    return order;
}

// Ids count up from 100, so positions(1) holds the same id as position(100). An update with the
// latter is then a change to the position shown and not a new one.
QList<Order> positions(int count)
{
    QList<Order> list;
    for (int i = 0; i < count; ++i)
        list.append(position(100 + i));
    return list;
}

class AssetCardRedrawTest : public AccountFixture
{
protected:
    // The base class goes first: the connector and the state are built from the user, the world
    // and the client it provides.
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        state = std::make_shared<MainState>(std::make_shared<FakeConnector>(QStringLiteral("Kraken"), user(), world),
                                            client(), user(), options());
        window.resize(1280, 800);
    }
    // The notifier is shared by the whole process. Resetting it here also covers a test that
    // switched to dark and ended early on a failed assertion.
    void TearDown() override
    {
        ColorNotifier::shared().setIsDark(false);
        AccountFixture::TearDown();
    }

    // Gives back a grid that has been laid out, filled and painted, so what a test counts
    // afterwards comes from its own steps. The grid belongs to the window, and it holds a pointer
    // to the fixture's selection: a test changes that list and then updates the grid.
    AssetCardGrid *shownGrid(const QList<Order> &orders)
    {
        AssetCardGrid::Options options;
        options.selection = &selection;
        auto *grid = new AssetCardGrid(state, services(), options, &window);
        grid->setWindowSize(QSize(1280, 800));
        grid->resize(1280, 800);
        window.show();
        grid->show(); // a grid made after the window was shown is not shown with it
        grid->update(AssetCardGrid::LoadState::done, orders);
        // Until the window has painted once: the cards in view have their content by then.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return orders.isEmpty() || grid->cards().first()->isBuilt(); }));
        // Handles what the first paint left in the queue. Otherwise late style events of the build
        // could be charged to the test's counter.
        QCoreApplication::processEvents();
        return grid;
    }

    std::shared_ptr<MainState> state;
    QList<Order> selection;
    // Declared last and so destroyed first, together with the grids it owns, while the selection
    // they point to still exists.
    QWidget window;
};

} // namespace

TEST_F(AssetCardRedrawTest, ALoadThatStartsLeavesTheCardsAsTheyAre)
{
    AssetCardGrid *grid = shownGrid(positions(6));
    const QList<AssetCard *> cards = grid->cards();
    // Addresses and not values are kept: a card given an equal position in a new object would pass
    // a comparison of values.
    QList<const Order *> objects;
    for (AssetCard *card : cards)
        objects << card->sharedOrder().get();

    StyleChanges styles(grid);
    grid->update(AssetCardGrid::LoadState::pending);
    QCoreApplication::processEvents();

    EXPECT_TRUE(grid->isShimmering()) << "the previous cards stay under the placeholder effect";
    EXPECT_EQ(grid->cards(), cards);
    for (int i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards.at(i)->sharedOrder().get(), objects.at(i)) << "card " << i << " was given its position again";
    EXPECT_EQ(styles.count, 0);
}

TEST_F(AssetCardRedrawTest, AnAnswerEqualToTheShownOneChangesNothing)
{
    AssetCardGrid *grid = shownGrid(positions(6));
    const QList<AssetCard *> cards = grid->cards();
    const QString amount = cards.at(2)->amountLabel()->text();

    StyleChanges styles(grid);
    // Each round runs the whole cycle of a reload, and the count must still be zero after the
    // third.
    for (int round = 0; round < 3; ++round) {
        grid->update(AssetCardGrid::LoadState::pending);
        grid->update(AssetCardGrid::LoadState::done, positions(6)); // fresh objects, same values
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(styles.count, 0);
    EXPECT_EQ(grid->cards(), cards);
    EXPECT_EQ(cards.at(2)->amountLabel()->text(), amount);
    EXPECT_FALSE(grid->isShimmering());
}

TEST_F(AssetCardRedrawTest, AChangedStateRepaintsTheCardWithoutRestylingIt)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    struct Case
    {
        const char *what;
        Order order;
        bool selected;
        QColor card, border, band;
    };
    // Each case differs from the position shown first in one respect, and one colour answers to
    // it: the tag sets the card colour, the selection the border, and a pnl below 1 the band. In
    // the loss case pnlEuro is still 25, so the band goes by the factor and not by the euro
    // amount.
    const QList<Case> cases{
        {"tagged", position(100, QStringLiteral("star")), false, colors.getColorForTag(QStringLiteral("star")),
         colors.getContainerBorder(), colors.colorProfit()},
        {"selected", position(100), true, colors.getColorForTag(QString()), colors.primaryColor(), colors.colorProfit()},
        {"turned to a loss", position(100, QString(), 0.8), false, colors.getColorForTag(QString()),
         colors.getContainerBorder(), colors.colorLoss()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts unselected, so that the selection becomes visible through the second
        // update and not through the first build.
        selection.clear();
        AssetCardGrid *grid = shownGrid(positions(1));
        AssetCard *card = grid->cards().first();
        if (c.selected)
            selection.append(c.order);
        StyleChanges styles(grid);
        grid->update(AssetCardGrid::LoadState::done, {c.order});
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->cards().first(), card);
        EXPECT_EQ(styles.count, 0);
        EXPECT_EQ(card->cardColour(), c.card);
        EXPECT_EQ(card->borderColour(), c.border);
        EXPECT_EQ(card->bandColour(), c.band);
        EXPECT_EQ(card->findChild<PnlBandWidget *>()->colour(), c.band);
        // isVisibleTo() asks whether the box would show if the card did, so the answer does not
        // depend on the window being on the screen.
        EXPECT_EQ(card->getSelectedCheckbox()->isVisibleTo(card), c.selected);
        // The window would otherwise keep the grid of each case, one on top of the other, until
        // the end of the test.
        delete grid;
    }
}

TEST_F(AssetCardRedrawTest, AThemeChangeRestylesEachCardOnceAndRecolours)
{
    AssetCardGrid *grid = shownGrid(positions(4));
    StyleChanges styles(grid);
    ColorNotifier::shared().setIsDark(true);
    QCoreApplication::processEvents();
    EXPECT_GT(styles.count, 0);
    for (AssetCard *card : grid->cards()) {
        EXPECT_EQ(card->borderColour(), ColorNotifier::shared().getContainerBorder());
        // The style sheet must carry the dark text colour in the form with alpha, #AARRGGBB. The
        // plain name() would leave the alpha out and look for another string.
        EXPECT_TRUE(card->styleSheet().contains(ColorNotifier::shared().textColor().name(QColor::HexArgb)));
    }
}

TEST_F(AssetCardRedrawTest, TheTabsReloadWithTheSameAnswerDoesNoStyleWorkOnTheCards)
{
    MeineAssets page(state, services());
    page.resize(1280, 800);
    page.show();
    // Until the window has painted the cards, which builds their content (and styles it, once).
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        // The check for an empty list is needed because all_of() is true for an empty range, which
        // would end the wait before a card exists.
        const QList<AssetCard *> shown = page.grid()->cards();
        return !page.isLoading() && !shown.isEmpty()
               && std::all_of(shown.begin(), shown.end(), [](AssetCard *card) { return card->isBuilt(); });
    }));
    QCoreApplication::processEvents();
    const QList<AssetCard *> cards = page.grid()->cards();

    StyleChanges styles(page.grid());
    // The number of requests so far tells the reload from the first load. isLoading() alone could
    // be false before the reload has begun.
    const auto loads = backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")).size();
    page.loadDataForWidget();
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")).size() > loads && !page.isLoading();
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page.grid()->cards(), cards);
    EXPECT_EQ(styles.count, 0);
}

TEST_F(AssetCardRedrawTest, ALongListBuildsTheCardsNearTheViewAndEachOtherBeforeItIsScrolledIntoView)
{
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.resize(1280, 800);
    AssetCardGrid::Options options;
    options.selection = &selection;
    // Made without a parent, because setWidget() hands the grid to the scroll area, which deletes
    // it.
    auto *grid = new AssetCardGrid(state, services(), options);
    grid->setWindowSize(QSize(1280, 800));
    scroll.setWidget(grid);
    scroll.show();
    QCoreApplication::processEvents();
    grid->update(AssetCardGrid::LoadState::done, positions(200));
    // A paint that comes before the layout has placed the new cards: every card still stands at the
    // same default place, which the view covers; only those the layout puts in view may be built.
    QEvent paintNow(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&scroll, &paintNow);
    qsizetype builtByThatPaint = 0;
    for (AssetCard *card : grid->cards())
        builtByThatPaint += card->isBuilt() ? 1 : 0;
    // With three columns and cards about 140 px high, the view and one more screen are 1600 px, or
    // 12 rows and some 36 cards. The bound of 60 leaves room for spacing and still fails if the
    // whole list of 200 is built.
    EXPECT_LT(builtByThatPaint, 60);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return grid->cards().size() == 200 && grid->cards().first()->isBuilt(); }));
    QCoreApplication::processEvents();

    const QList<AssetCard *> cards = grid->cards();
    ASSERT_EQ(cards.size(), 200);
    QWidget *viewport = scroll.viewport();
    // The card's rectangle is moved into the viewport's coordinates, so one that is only partly in
    // view counts as well.
    const auto onScreen = [&](AssetCard *card) {
        return QRect(card->mapTo(viewport, QPoint(0, 0)), card->size()).intersects(viewport->rect());
    };
    const auto contentShown = [](AssetCard *card) {
        // The null check comes first, so a card without content answers false and the band is not
        // looked up on it.
        auto *top = card->findChild<QWidget *>(QStringLiteral("assetCardTop"));
        return top && top->isVisible() && card->findChild<PnlBandWidget *>()->isVisible();
    };
    qsizetype built = 0;
    for (AssetCard *card : cards) {
        built += card->isBuilt() ? 1 : 0;
        if (onScreen(card))
            EXPECT_TRUE(card->isBuilt() && contentShown(card)) << card->order().id;
    }
    // Three columns of cards about 140 px high: the view and one screen below it, not the whole list.
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 60);

    // Scrolling builds and shows what comes into view before anything is painted.
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    AssetCard *last = cards.last();
    ASSERT_TRUE(onScreen(last));
    EXPECT_TRUE(last->isBuilt());
    EXPECT_TRUE(contentShown(last));

    // A card not built yet still answers with its texts: asking builds it.
    AssetCard *middle = cards.at(100);
    // Index 100 stands in row 33 of 67, far from the top and from the end, and the jump to the
    // maximum passed over it without building it.
    ASSERT_FALSE(middle->isBuilt());
    EXPECT_FALSE(middle->amountLabel()->text().isEmpty());
    EXPECT_TRUE(middle->isBuilt());
}
