// The Trade tab's market list at full length (250 coins, as the service answers by default): cards are
// made near the view only and follow scrolling and resizing; a star changed on the buy screen repaints
// that card and makes none again; the painted card answers its info mark, its keys and keeps its texts
// apart.
#include "account_fixture.h"
#include "ui/kit/search_text.h"
#include "ui/theme/color_notifier.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/ticker_info_card.h"
#include "ui/trading/ticker_info_card_grid.h"
#include "ui/trading/trade.h"
#include "ui/widgets/app_skeletonizer.h"

#include "core/debug_log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TickerGridTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        DebugLog::setSink([this](const QString &line) { log.append(line); });
        backend.requireAuth = false;
        Json list = Json::array();
        for (int i = 0; i < kCoins; ++i)
            list.push_back(FakeBackend::tickerRecord(100 + i, QStringLiteral("C%1").arg(i), QStringLiteral("Coin %1").arg(i),
                                                     10.0 + i));
        backend.tickers[QStringLiteral("Kraken")] = list;
        backend.favoriteIds.clear();
        state = std::make_shared<MainState>(std::make_shared<FakeConnector>(QStringLiteral("Kraken"), user(), world),
                                            client(), user(), options());
        stack.resize(1000, 900);
    }
    void TearDown() override
    {
        DebugLog::resetSink();
        AccountFixture::TearDown();
    }

    // The Trade tab as the navigator's first page in a shown window, its list arrived.
    Trade *openTrade()
    {
        auto *page = new Trade(state, services(), &search);
        navigator->replace(page);
        stack.show();
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->grid()->isLoading(); }));
        paintPasses();
        return page;
    }
    // A few passes of the loop with the window painted between them.
    static void paintPasses(int passes = 4)
    {
        for (int i = 0; i < passes; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }
    }
    // The id of the coin in place `i` of the list the service answered.
    qint64 listed(int i) const { return state->userOverview.tickerInfoList.at(i).id; }
    static QScrollArea *scrollOf(Trade *page) { return page->findChild<QScrollArea *>(QStringLiteral("tradeScroll")); }
    // The cells of the grid that the scroll area's viewport shows.
    static QList<int> cellsInView(Trade *page)
    {
        TickerInfoCardGrid *grid = page->grid();
        QWidget *viewport = scrollOf(page)->viewport();
        const QRect view(grid->mapFrom(viewport, QPoint(0, 0)), viewport->size());
        QList<int> cells;
        for (int i = 0; i < grid->count(); ++i)
            if (grid->cellRect(i).intersects(view))
                cells.append(i);
        return cells;
    }
    void expectEveryCellInViewHasItsCard(Trade *page)
    {
        const QList<int> cells = cellsInView(page);
        ASSERT_FALSE(cells.isEmpty());
        QList<TickerInfoCard *> built = page->grid()->builtCards();
        for (int i : cells) {
            const auto found = std::find_if(built.begin(), built.end(), [&](TickerInfoCard *card) {
                return card->geometry() == page->grid()->cellRect(i);
            });
            ASSERT_NE(found, built.end()) << "cell " << i << " has no card";
            EXPECT_TRUE((*found)->isVisible()) << "cell " << i;
            EXPECT_EQ((*found)->tickerInfo().id, listed(i));
        }
    }

    static constexpr int kCoins = 250;
    std::shared_ptr<MainState> state;
    SearchText search;
    QStringList log;
};

TEST_F(TickerGridTest, OnlyTheCardsNearTheViewAreMadeAndScrollingMakesTheRest)
{
    Trade *page = openTrade();
    TickerInfoCardGrid *grid = page->grid();
    ASSERT_EQ(grid->count(), kCoins);
    EXPECT_EQ(grid->columns(), 3);
    expectEveryCellInViewHasItsCard(page);
    // The cells within a view's height below come over the next passes; the far end of the list not.
    for (int i = 0; i < 30; ++i)
        paintPasses(1);
    const qsizetype nearTheTop = grid->builtCards().size();
    EXPECT_GT(nearTheTop, cellsInView(page).size());
    EXPECT_LT(nearTheTop, kCoins / 2);
    // The grid is as tall as all of its rows, made or not, so the scroll bar covers the whole list.
    const QRect last = grid->cellRect(kCoins - 1);
    EXPECT_EQ(grid->height(), last.bottom() + 1);

    QScrollBar *bar = scrollOf(page)->verticalScrollBar();
    bar->setValue(bar->maximum());
    paintPasses();
    expectEveryCellInViewHasItsCard(page);
    EXPECT_LT(grid->builtCards().size(), kCoins);
    EXPECT_EQ(grid->builtCards().last()->tickerInfo().id, listed(kCoins - 1));

    // A wider window: five columns, every card made so far in its new cell, the view filled again.
    stack.resize(1700, 900);
    paintPasses();
    EXPECT_EQ(grid->columns(), 5);
    QHash<qint64, int> cellOf;
    for (int i = 0; i < grid->count(); ++i)
        cellOf.insert(listed(i), i);
    for (TickerInfoCard *card : grid->builtCards()) {
        const int cell = cellOf.value(card->tickerInfo().id);
        EXPECT_EQ(card->geometry(), grid->cellRect(cell)) << cell;
    }
    expectEveryCellInViewHasItsCard(page);
}

TEST_F(TickerGridTest, TabGoesThroughTheCardsInListOrderWhicheverOrderTheyWereMadeIn)
{
    Trade *page = openTrade();
    TickerInfoCardGrid *grid = page->grid();
    QScrollBar *bar = scrollOf(page)->verticalScrollBar();
    // The top first, then the end of the list, then its middle.
    bar->setValue(bar->maximum());
    paintPasses();
    bar->setValue(bar->maximum() / 2);
    paintPasses();
    QHash<qint64, int> cellOf;
    for (int i = 0; i < grid->count(); ++i)
        cellOf.insert(listed(i), i);
    const QList<TickerInfoCard *> built = grid->builtCards();
    ASSERT_GT(built.size(), 20);
    QList<int> chain;
    QWidget *w = built.first();
    for (int step = 0; step < 2000 && chain.size() < built.size(); ++step, w = w->nextInFocusChain()) {
        if (auto *card = qobject_cast<TickerInfoCard *>(w))
            chain.append(cellOf.value(card->tickerInfo().id));
    }
    ASSERT_EQ(chain.size(), built.size());
    EXPECT_TRUE(std::is_sorted(chain.begin(), chain.end()));
}

TEST_F(TickerGridTest, AReplacedListDropsEveryCardOfTheOldOne)
{
    Trade *page = openTrade();
    QList<QPointer<TickerInfoCard>> old;
    for (TickerInfoCard *card : page->grid()->builtCards())
        old.append(card);
    ASSERT_FALSE(old.isEmpty());
    backend.tickers[QStringLiteral("Kraken")] = Json::array(
        {FakeBackend::tickerRecord(7, QStringLiteral("NEW"), QStringLiteral("New coin"), 1.0)});
    page->loadDefault();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->grid()->isLoading(); }));
    paintPasses();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<TickerInfoCard> &card : old)
        EXPECT_TRUE(card.isNull());
    ASSERT_EQ(page->grid()->builtCards().size(), 1);
    EXPECT_EQ(page->grid()->builtCards().first()->tickerInfo().id, 7);
}

TEST_F(TickerGridTest, AStarChangedOnTheBuyScreenRepaintsThatCardAndMakesNoCardAgain)
{
    Trade *page = openTrade();
    const QList<TickerInfoCard *> before = page->grid()->builtCards();
    ASSERT_GE(before.size(), 2);
    TickerInfoCard *card = before.at(1);
    EXPECT_FALSE(card->isStarred());
    const qsizetype favouriteLoads = backend.server().requestsTo("GET", QStringLiteral("/api/ticker/favorite")).size();

    // The user opens the coin, stars it there and goes back.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 8));
    auto *buy = qobject_cast<BuyCrypto *>(navigator->current());
    ASSERT_NE(buy, nullptr);
    QAbstractButton *star = buy->findChild<QAbstractButton *>(QStringLiteral("favoriteButton"));
    ASSERT_NE(star, nullptr);
    star->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return buy->favoriteChanged(); }));
    EXPECT_TRUE(backend.favoriteIds.contains(card->tickerInfo().id));
    buy->leave();

    // The favourites are read again, and the card shows its star as soon as they are in.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return card->isStarred(); }));
    EXPECT_GT(backend.server().requestsTo("GET", QStringLiteral("/api/ticker/favorite")).size(), favouriteLoads);
    EXPECT_EQ(card->cardColor(), ColorNotifier::shared().favoriteCardColor());
    EXPECT_EQ(page->grid()->builtCards().mid(0, before.size()), before);
    EXPECT_FALSE(before.at(0)->isStarred());
}

TEST_F(TickerGridTest, TheInfoMarkShowsTheCoinAndTheKeysOpenIt)
{
    Trade *page = openTrade();
    TickerInfoCard *card = page->grid()->builtCards().first();
    const QString name = QStringLiteral("Coin %1").arg(card->tickerInfo().id - 100);
    EXPECT_EQ(card->nameText(), name);

    // A click on the info mark tells the coin's name and price, and opens nothing.
    QTest::mouseClick(card, Qt::LeftButton, {}, card->infoArea().center());
    ASSERT_TRUE(TestAsync::spinUntil([] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()) != nullptr; }));
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    bool told = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        told = told || label->text() == name + QStringLiteral("\nPrice: ") + QString::number(card->tickerInfo().price, 'f', 4);
    EXPECT_TRUE(told);
    dialog->reject();
    TestAsync::spinUntil([] { return QApplication::activeModalWidget() == nullptr; });
    EXPECT_EQ(navigator->depth(), 1);

    // Tab reaches the card; Return opens its buy screen.
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_EQ(navigator->depth(), 2);
    EXPECT_NE(qobject_cast<BuyCrypto *>(navigator->current()), nullptr);
}

TEST_F(TickerGridTest, ALongPairAndNameGiveWayToThePriceAndTheChange)
{
    auto state = this->state;
    TickerInfo ticker = TickerInfo::empty();
    ticker.altname = QStringLiteral("LONG");
    ticker.tradingPair.wsname = QStringLiteral("AVERYLONGTOKENNAMEINDEED/EUR");
    ticker.price = 123456789.123;
    ticker.change = 1.5;
    AssetMetadata meta = AssetMetadata::empty();
    meta.name = QStringLiteral("A very long coin name");
    ticker.assetMetadata = meta;
    for (const int width : {260, 300, 420}) {
        TickerInfoCard card(ticker, state, ScreenServices{}, nullptr, nullptr);
        card.resize(width, TickerInfoCard::kHeight);
        const QList<SkeletonBones::Bone> bones = card.bones();
        ASSERT_EQ(bones.size(), 6);
        const QRectF logo = bones.at(0).rect, pair = bones.at(1).rect, price = bones.at(2).rect;
        const QRectF name = bones.at(3).rect, info = bones.at(4).rect, change = bones.at(5).rect;
        EXPECT_LE(logo.right(), pair.left()) << width;
        EXPECT_LT(pair.right(), price.left()) << width;
        EXPECT_LT(name.right(), info.left()) << width;
        EXPECT_LT(info.right(), change.left()) << width;
        EXPECT_LE(price.right(), width - 14 + 1) << width;
        EXPECT_EQ(card.changeText(), QStringLiteral("50.00%"));
    }
}

} // namespace
