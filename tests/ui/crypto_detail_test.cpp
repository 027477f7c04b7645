/*
 * Opens the chart page for one asset on a navigator stack, against a scripted market and a local
 * backend, and checks what it requests, what it shows and what is left after it closes. The
 * fixture puts a plain widget under the page, so current() is null until a chart page is on top,
 * and the tests wait on that to see it open or close. Candles are set before a page exists,
 * because the page asks for them as it loads. The last three tests reach the page through the
 * position, buy and sell buttons and compare the price side each one passes on.
 */
#include "chart_fixture.h"

#include "core/debug_log.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/position/show_chart_action.h"
#include "ui/cards/asset_live_price_widget.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/candle_chart_view.h"
#include "ui/trading/crypto_chart.h"
#include "ui/trading/crypto_detail.h"
#include "ui/cards/live_price_poller.h"
#include "ui/trading/sell_crypto.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TEST(CryptoDetailRules, PositionsAreSearchedByTheShownTicker)
{
    TickerInfo eth = TickerInfo::empty();
    eth.altname = QStringLiteral("ETHEUR");
    const Order xbtPosition = ChartFixture::position();
    Order bare = Order::empty(); // its ticker is the placeholder without altname
    struct Case
    {
        std::optional<Order> order;
        std::optional<TickerInfo> ticker;
        std::optional<QString> search;
    };
    // A ticker wins over the order: the third row has an XBT position and an ETH ticker and
    // expects ETHEUR. An order without an altname gives no search at all, not an empty one.
    const Case cases[] = {
        {xbtPosition, std::nullopt, QStringLiteral("XBTEUR")},
        {std::nullopt, eth, QStringLiteral("ETHEUR")},
        {xbtPosition, eth, QStringLiteral("ETHEUR")},
        {bare, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CryptoDetail::positionSearch(c.order, c.ticker), c.search);
}

class CryptoDetailTest : public ChartFixture
{
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        navigator->replace(new QWidget);
        market->candles = hourly();
    }
    CryptoDetail *current() const { return qobject_cast<CryptoDetail *>(navigator->current()); }
    // Keeps the task returned by push; it stays empty where a ShowChartAction opens the page.
    std::optional<QCoro::Task<QVariant>> result;
};

TEST_F(CryptoDetailTest, ShowsTheChartAndAsksForThePositionsOfTheAsset)
{
    // The capture starts before the page is built, so the log line of the first load is caught.
    DebugLog::Capture log;
    CryptoDetail::Params p;
    p.order = position();
    p.mainState = state;
    p.kaufdatum = position().kaufdatum;
    auto *page = new CryptoDetail(p, services());
    result = navigator->push(page);
    stack.resize(1280, 760);
    stack.show();
    // This has to be an ASSERT: last() on an empty list below would be invalid.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")).isEmpty(); }));
    const RecordedRequest request = backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")).last();
    EXPECT_EQ(request.queryItem(QStringLiteral("search")), std::optional<QString>(QStringLiteral("XBTEUR")));
    EXPECT_EQ(request.queryItem(QStringLiteral("exchangeName")), std::optional<QString>(QStringLiteral("kraken")));
    EXPECT_EQ(request.queryItem(QStringLiteral("sort")), std::optional<QString>(QStringLiteral("gesamtwertAktuell,DESC")));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->grid()->isShimmering(); }));
    // value(0) yields a default pair if nothing was asked, so a missing request fails the
    // comparison instead of crashing.
    EXPECT_EQ(market->ohlcRequests.value(0), (QPair<QString, int>(QStringLiteral("XBTEUR"), 60)));
    EXPECT_TRUE(log.contains(QStringLiteral("Chart shows 3 candles of XBTEUR at 60 min")));
    EXPECT_TRUE(page->chart()->chartView()->markerVisible());
    // The chart is as high as the window minus the room for the header and buttons.
    EXPECT_EQ(page->chart()->chartView()->height(), 760 - CryptoChart::kWindowRoom);
    // Its back button returns.
    auto *back = page->findChild<QAbstractButton *>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return current() == nullptr; }));
}

TEST_F(CryptoDetailTest, ClosingWhileTheCandlesLoadTouchesNothing)
{
    // With the gate set, the candle request stays pending until the test releases it, which lets
    // the page close in between.
    market->candleGate = std::make_shared<ManualDelay>();
    CryptoDetail::Params p;
    p.tickerInfo = xbt();
    p.mainState = state;
    auto *page = new CryptoDetail(p, services());
    result = navigator->push(page);
    settle();
    ASSERT_EQ(market->candleGate->pending(), 1u);
    // A QPointer turns null when its object is destroyed, which shows that both timers went away
    // with the page.
    QPointer<QTimer> refresh = page->chart()->refreshTimer();
    QPointer<QTimer> poll = page->chart()->livePrice()->poller()->timer();

    DebugLog::Capture log;
    ASSERT_TRUE(navigator->pop());
    // Deferred deletions are delivered explicitly here, so the page is really gone before the
    // candle answer is released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(refresh.isNull());
    EXPECT_TRUE(poll.isNull());
    market->candleGate->release();
    delay->release(); // the 5-second reload and the statistics' wait
    settle();
    // Requests made after the delay ended wait at the gate too; this second release answers them,
    // so a late reload would have had its chance to log.
    market->candleGate->release();
    settle();
    EXPECT_FALSE(log.contains(QStringLiteral("Chart shows")));
    EXPECT_FALSE(log.contains(QStringLiteral("Chart data was reloaded")));
    // The chart's reload never went out (the statistics' own daily candles are theirs).
    EXPECT_EQ(market->ohlcRequests.count(QPair<QString, int>(QStringLiteral("XBTEUR"), 60)), 1);
}

TEST_F(CryptoDetailTest, ThePositionChartButtonOpensItMarkedAtThePurchase)
{
    ShowChartAction action(state, position(), services());
    action.click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return current() != nullptr; }));
    EXPECT_EQ(current()->chart()->livePrice()->poller()->config().priceType, PriceType::ask);
    EXPECT_EQ(market->ohlcRequests.value(0).first, QStringLiteral("XBTEUR"));
    current()->resize(1000, 800);
    current()->show();
    settle();
    EXPECT_TRUE(current()->chart()->chartView()->markerVisible());
}

// The buy screen passes a ticker and no position, so there is no purchase to mark.
TEST_F(CryptoDetailTest, TheBuyScreenOpensItForItsTickerOnTheAskSide)
{
    result = navigator->push(new BuyCrypto(xbt(), state, services()));
    auto *button = navigator->current()->findChild<QToolButton *>(QStringLiteral("chartButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return current() != nullptr; }));
    EXPECT_EQ(current()->chart()->livePrice()->poller()->config().priceType, PriceType::ask);
    EXPECT_EQ(market->ohlcRequests.value(0).first, QStringLiteral("XBTEUR"));
    current()->resize(1000, 800);
    current()->show();
    settle();
    EXPECT_FALSE(current()->chart()->chartView()->markerVisible());
}

// Selling is priced at the bid, unlike the two entries above, which use the ask.
TEST_F(CryptoDetailTest, TheSellScreenOpensItForThePositionOnTheBidSide)
{
    result = navigator->push(new SellCrypto(state, position(), services()));
    auto *button = navigator->current()->findChild<QToolButton *>(QStringLiteral("chartButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return current() != nullptr; }));
    EXPECT_EQ(current()->chart()->livePrice()->poller()->config().priceType, PriceType::bid);
    EXPECT_EQ(market->ohlcRequests.value(0).first, QStringLiteral("XBTEUR"));
}

} // namespace
