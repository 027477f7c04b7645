// A position that a money run holds is in flight: the registry gives each position to one run at a
// time, and every other money screen (a card's sale, another batch, realize losses) refuses it with a
// text the user reads until that run has ended, whether or not its screen is still shown. The batch
// screen's Back waits while it sells.
#include "position_story_fixture.h"
#include "ui/batch/batch_sell.h"
#include "ui/batch/realize_losses_and_rebuy.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/widgets/slider_button.h"

#include <QPointer>
#include <QPushButton>

namespace {

class PositionsInFlightTest : public PositionStoryFixture
{
protected:
    BatchSell *openBatch(QList<Order> orders, std::optional<QVariant> *answer = nullptr)
    {
        auto *page = new BatchSell(state, std::move(orders), services());
        pushRecorded(page, answer);
        return page;
    }
};

TEST(PositionsInFlightRegistryTest, AClaimIsAllOrNothingAndEndsWithItsRun)
{
    PositionsInFlight &registry = PositionsInFlight::shared();
    registry.reset();
    {
        PositionsInFlight::Claim first = registry.claim(QList<qint64>{1, 2});
        ASSERT_TRUE(first.held());
        // One position of a second run is held: the second run gets none of them.
        PositionsInFlight::Claim overlapping = registry.claim(QList<qint64>{3, 2});
        EXPECT_FALSE(overlapping.held());
        EXPECT_FALSE(registry.holds(3));
        // Positions the backend has not numbered are nobody's.
        PositionsInFlight::Claim unnumbered = registry.claim(QList<qint64>{-1});
        EXPECT_TRUE(unnumbered.held());
        EXPECT_FALSE(registry.holds(-1));
        // Moving a claim (into a coroutine frame) moves the hold, it does not end it.
        PositionsInFlight::Claim moved = std::move(first);
        EXPECT_TRUE(registry.holds(1));
        EXPECT_TRUE(registry.holds(2));
        PositionsInFlight::Claim package = registry.claimPackage(QStringLiteral("ann|kraken|4"));
        EXPECT_TRUE(package.held());
        EXPECT_FALSE(registry.claimPackage(QStringLiteral("ann|kraken|4")).held());
        EXPECT_TRUE(registry.claimPackage(QStringLiteral("ann|kraken|5")).held()) << "released at once: a temporary";
    }
    EXPECT_FALSE(registry.holds(1));
    EXPECT_FALSE(registry.holds(2));
    EXPECT_FALSE(registry.holdsPackage(QStringLiteral("ann|kraken|4")));
    EXPECT_TRUE(registry.claim(QList<qint64>{2, 3}).held());
}

TEST_F(PositionsInFlightTest, WhileABatchSellsItsPositionsNoOtherMoneyScreenSellsThem)
{
    script->gate = std::make_shared<ManualDelay>();
    const Order sol = position(1, QStringLiteral("SOL"), 2.5);
    const Order eth = position(2, QStringLiteral("ETH"), 3.0);
    std::optional<QVariant> batchAnswer;
    BatchSell *batch = openBatch({sol, eth}, &batchAnswer);
    slide(batch);
    slide(batch); // the double press
    ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
    EXPECT_TRUE(batch->isSelling());

    // Back waits while the batch sells.
    auto *back = batch->findChild<QPushButton *>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled());
    back->click();
    EXPECT_EQ(navigator->current(), batch);

    // A card's Sell of the position being sold: the slide is refused, the user reads why.
    SellCrypto *sell = openSell(sol, QStringLiteral("2.5"));
    slide(sell);
    settle();
    EXPECT_EQ(snackText(), PositionsInFlight::refusalText());
    EXPECT_EQ(navigator->current(), sell) << "nothing was sold: the page stays";
    navigator->close(sell);

    // Another batch with one of them, and realize losses of the other.
    BatchSell *second = openBatch({position(3, QStringLiteral("ADA"), 4.0), eth});
    dismissSnack();
    slide(second);
    settle();
    EXPECT_EQ(snackText(), PositionsInFlight::refusalText());
    EXPECT_FALSE(second->hasRun()) << "refused before it started: the user may slide again later";
    navigator->close(second);
    auto *realize = new RealizeLossesAndRebuy(state, {sol}, services());
    pushRecorded(realize);
    dismissSnack();
    EXPECT_FALSE(TestAsync::await(realize->realize()));
    EXPECT_EQ(snackText(), PositionsInFlight::refusalText());
    navigator->close(realize);

    releaseUntil(2);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return batchAnswer.has_value(); }));
    EXPECT_EQ(batchAnswer->toString(), QStringLiteral("sold"));
    EXPECT_EQ(snackText(), QStringLiteral("2 orders were successfully sold"));
    ASSERT_EQ(sales().size(), 2) << "one sale per position, however many screens tried";
    EXPECT_TRUE(sales().at(0).startsWith(QStringLiteral("sell SOL ")));
    EXPECT_TRUE(sales().at(1).startsWith(QStringLiteral("sell ETH ")));
    EXPECT_FALSE(PositionsInFlight::shared().holds(1));
    EXPECT_FALSE(PositionsInFlight::shared().holds(2));
}

TEST_F(PositionsInFlightTest, ABatchLeftMidRunStillHoldsItsPositionsAndTellsItsOutcomeOnTheMainWindow)
{
    script->gate = std::make_shared<ManualDelay>();
    const Order sol = position(1, QStringLiteral("SOL"), 2.5);
    const Order eth = position(2, QStringLiteral("ETH"), 3.0);
    QPointer<BatchSell> batch = openBatch({sol, eth});
    slide(batch);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
    // The user leaves some other way (a tab of the main window): the page goes, the run does not.
    ASSERT_TRUE(navigator->returnToMainWindow());
    flushDeletes();
    ASSERT_TRUE(batch.isNull());

    // The position not sold yet is still the run's.
    SellCrypto *sell = openSell(eth, QStringLiteral("3"));
    slide(sell);
    settle();
    EXPECT_EQ(snackText(), PositionsInFlight::refusalText());
    navigator->close(sell);

    releaseUntil(2);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == QStringLiteral("2 orders were successfully sold"); }))
        << snackText().toStdString();
    EXPECT_EQ(snackWindow(), &stack) << "on the main window";
    EXPECT_EQ(sales().size(), 2);
    EXPECT_FALSE(PositionsInFlight::shared().holds(2));
}

TEST_F(PositionsInFlightTest, ASaleAndARealizeRunHoldTheirPositionUntilTheyEndAndThenFreeIt)
{
    // A sale without an answer still frees its position once it ended; a refused realize-losses run too.
    script->gate = std::make_shared<ManualDelay>();
    script->unansweredSell = {QStringLiteral("SOL")};
    const Order sol = position(1, QStringLiteral("SOL"), 2.5);
    SellCrypto *first = openSell(sol, QStringLiteral("1"));
    slide(first);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
    EXPECT_TRUE(PositionsInFlight::shared().holds(1));

    // The same position through a second sell page (the chart's card), and through realize losses.
    SellCrypto *second = openSell(sol, QStringLiteral("1"));
    slide(second);
    settle();
    EXPECT_EQ(snackText(), PositionsInFlight::refusalText());
    navigator->close(second);
    auto *realize = new RealizeLossesAndRebuy(state, {sol}, services());
    pushRecorded(realize);
    EXPECT_FALSE(TestAsync::await(realize->realize()));
    navigator->close(realize);

    script->gate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !first->busy(); }));
    EXPECT_TRUE(first->outcomeUnknown());
    EXPECT_FALSE(PositionsInFlight::shared().holds(1));
    EXPECT_EQ(sales().size(), 1);
}

} // namespace
