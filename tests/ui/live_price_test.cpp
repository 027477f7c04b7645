/*
 * Drives the live price card and its poller by hand against a fake market. A test opens the widget
 * with a start price and fires a poll through tick(); answer() then queues a quote and opens the
 * market's gate, so the quote arrives when the test wants it. The change comes back through
 * onPriceChange into events, while the pulse waits on settleDelay. A result can be read once the
 * gate it waits on is released and settle() has run; TearDown() does the same for whatever is
 * still waiting.
 */
#include "trading_fixture.h"

#include "core/debug_log.h"
#include "ui/cards/asset_live_price_widget.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/live_price_poller.h"
#include "ui/widgets/circular_progress_pulse.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PriceChangeEvent, SpreadIsTheDistanceWhicheverSideIsHigher)
{
    EXPECT_EQ(PriceChangeEvent(10.5, 10.0, 0).spread(), 0.5);
    EXPECT_EQ(PriceChangeEvent(10.0, 10.5, 0).spread(), 0.5);
    EXPECT_EQ(PriceChangeEvent(7, 7, 0).spread(), 0.0);
}

TEST(AssetLivePriceWidget, ChangeColourAndPriceText)
{
    // The theme's colours, which the contrast table holds to legible ones on either background.
    ColorNotifier colors;
    for (const bool dark : {false, true}) {
        colors.setIsDark(dark);
        EXPECT_EQ(AssetLivePriceWidget::priceChangeColor(0.1, colors), colors.colorProfit());
        EXPECT_EQ(AssetLivePriceWidget::priceChangeColor(0.0, colors), colors.textColor());
        EXPECT_EQ(AssetLivePriceWidget::priceChangeColor(-0.1, colors), colors.colorLoss());
        // NaN is neither above nor equal to zero, so it can match neither of the first two cases
        // and is expected in the loss colour.
        EXPECT_EQ(AssetLivePriceWidget::priceChangeColor(std::nan(""), colors), colors.colorLoss());
    }
    // Relies on the loop ending with dark set to true.
    EXPECT_EQ(AssetLivePriceWidget::priceChangeColor(0.1, colors), QColor(0xFF8EAA1D)) << "dark keeps its green";
    EXPECT_EQ(AssetLivePriceWidget::priceText(QStringLiteral("€"), 0), QStringLiteral("€ 0.0 "));
    // Tiny prices switch to exponent form without zero padding: 1e-7, not 1e-07. A zero still
    // keeps one decimal, as the line above shows.
    EXPECT_EQ(AssetLivePriceWidget::priceText(QStringLiteral("€"), 1e-7), QStringLiteral("€ 1e-7 "));
    EXPECT_EQ(AssetLivePriceWidget::priceText(QStringLiteral("$"), 43210.5), QStringLiteral("$ 43210.5 "));
}

class LivePriceTest : public TradingFixture
{
protected:
    // Waits still pending at the end are resumed, so no coroutine frame outlives the test.
    void TearDown() override
    {
        // The widget goes first, so the waits resumed below find the card already closed. settle()
        // then lets them finish while the fixture still exists.
        widget.reset();
        settleDelay->release();
        market->quoteGate->release();
        settle();
        TradingFixture::TearDown();
    }
    static TickerInfo ticker(double price)
    {
        TickerInfo t = TickerInfo::empty();
        // The two names differ, which shows where each one is used: XBTEUR appears in the name
        // label, XXBTZEUR is sent in the request.
        t.altname = QStringLiteral("XBTEUR");
        t.price = price;
        t.tradingPair.altname = QStringLiteral("XXBTZEUR");
        return t;
    }
    AssetLivePriceWidget *open(PriceType side, std::optional<Order> order, std::optional<TickerInfo> t)
    {
        AssetLivePriceWidget::Params p;
        p.priceType = side;
        p.mainState = stateOn(QStringLiteral("kraken"));
        p.order = std::move(order);
        p.tickerInfo = std::move(t);
        p.interval = std::chrono::milliseconds(8000);
        // The callback writes into events, which as a later member is destroyed before widget.
        // TearDown() therefore has to reset the widget itself.
        p.onPriceChange = [this](const PriceChangeEvent &e) { events.append(e); };
        p.delay = ManualDelay::source(settleDelay);
        widget = std::make_unique<AssetLivePriceWidget>(p);
        widget->show();
        return widget.get();
    }
    void answer(double ask, double bid)
    {
        // TickerPrice takes the bid first and the ask third, the reverse of this method's
        // arguments. The quote is queued before the gate opens, because the resumed request reads
        // it then.
        market->quotes.append(TickerPrice{bid, 0, ask, 0});
        market->quoteGate->release();
        settle();
    }
    std::shared_ptr<ManualDelay> settleDelay = std::make_shared<ManualDelay>();
    std::unique_ptr<AssetLivePriceWidget> widget;
    QList<PriceChangeEvent> events;
};

TEST_F(LivePriceTest, NothingIsAskedBeforeTheFirstPeriod)
{
    open(PriceType::ask, std::nullopt, ticker(100));
    QTimer *timer = widget->poller()->timer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 8000);
    // Gives a stray early request the chance to show itself before the list is checked for being
    // empty.
    settle();
    EXPECT_TRUE(market->tickerPairs.isEmpty());
    EXPECT_FALSE(widget->pulse()->isActive());
    EXPECT_EQ(widget->priceLabel()->text(), QStringLiteral("€ 100.0 "));
    EXPECT_EQ(widget->nameLabel()->text(), QStringLiteral("1 XBTEUR = "));
}

TEST_F(LivePriceTest, FirstQuoteComparesWithTheStartPriceAndEachQuoteRaisesOneEvent)
{
    open(PriceType::ask, std::nullopt, ticker(100));
    widget->poller()->tick();
    EXPECT_EQ(market->tickerPairs, QStringList{QStringLiteral("XXBTZEUR")});
    answer(105, 104);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].ask(), 105.0);
    EXPECT_EQ(events[0].bid(), 104.0);
    // The ask side is followed: 105 less the start price of 100 gives 5.
    EXPECT_EQ(events[0].change(), 5.0);
    EXPECT_EQ(events[0].spread(), 1.0);
    EXPECT_EQ(widget->priceLabel()->text(), QStringLiteral("€ 105.0 "));

    // The dot settles half a second after the tick, not earlier.
    EXPECT_FALSE(widget->pulse()->isActive());
    ASSERT_EQ(settleDelay->durations(), std::vector<std::chrono::milliseconds>{LivePricePoller::kSettle});
    settleDelay->release();
    settle();
    EXPECT_TRUE(widget->pulse()->isActive());

    widget->poller()->tick();
    answer(105, 103);
    ASSERT_EQ(events.size(), 2);
    // The second quote is measured against the last price of 105, not the start of 100, so the
    // change is 0. The event is raised all the same.
    EXPECT_EQ(events[1].change(), 0.0);
    EXPECT_EQ(widget->poller()->lastChange(), 0.0);
}

TEST_F(LivePriceTest, BidSideFollowsTheBidAndAPositionGivesTheStart)
{
    Order o = Order::empty();
    o.tradingPairName = QStringLiteral("XETHZEUR");
    o.stueckpreisAktuell = 2000;
    o.asset = QStringLiteral("XETH");
    open(PriceType::bid, o, ticker(100));
    EXPECT_EQ(widget->nameLabel()->text(), QStringLiteral("1 XETH = "));
    widget->poller()->tick();
    EXPECT_EQ(market->tickerPairs, QStringList{QStringLiteral("XETHZEUR")});
    answer(1990, 1980);
    ASSERT_EQ(events.size(), 1);
    // The order's price of 2000 wins over the ticker's 100 as the start: 1980 - 2000 = -20.
    EXPECT_EQ(events[0].change(), -20.0);
    EXPECT_EQ(widget->poller()->currentPrice(), 1980.0);
}

TEST_F(LivePriceTest, WithoutStartPriceTheFirstChangeIsTheWholePrice)
{
    TickerInfo t = ticker(0);
    open(PriceType::ask, std::nullopt, t);
    widget->poller()->tick();
    answer(42, 41);
    EXPECT_EQ(events.at(0).change(), 42.0);
}

TEST_F(LivePriceTest, NoSecondRequestWhileOneIsOut)
{
    open(PriceType::ask, std::nullopt, ticker(100));
    widget->poller()->tick();
    widget->poller()->tick();
    widget->poller()->tick();
    EXPECT_EQ(market->tickerPairs.size(), 1);
    answer(101, 100);
    widget->poller()->tick();
    EXPECT_EQ(market->tickerPairs.size(), 2);
    // A failed request also frees the pair for the next period.
    market->quoteGate->release();
    settle();
    // No quote was queued for this release, so the request fails: no second event, and the price
    // stays at 101.
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(widget->poller()->currentPrice(), 101.0);
    widget->poller()->tick();
    EXPECT_EQ(market->tickerPairs.size(), 3);
    market->quoteGate->release();
    settle();
}

TEST_F(LivePriceTest, WithoutAPairNothingIsSent)
{
    TickerInfo t = ticker(100);
    t.tradingPair.altname.reset();
    open(PriceType::ask, std::nullopt, t);
    widget->poller()->tick();
    EXPECT_TRUE(market->tickerPairs.isEmpty());
}

TEST_F(LivePriceTest, ClosingWhileAQuoteIsOutRaisesNothing)
{
    open(PriceType::ask, std::nullopt, ticker(100));
    widget->poller()->tick();
    widget.reset();
    // The quote reaches a request whose card is already gone.
    answer(150, 149);
    settleDelay->release();
    settle();
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
