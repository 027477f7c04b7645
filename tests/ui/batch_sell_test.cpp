// The batch sale: the runner sells in the order of selection, one request at a time, and stops at the
// first refusal or unanswered sale; the screen reports a complete sale, names what went and what did
// not after a stop (with the exchange's reason, or where to look), never sells a position twice, and
// tells its outcome on the main window when the user left.
#include "account_fixture.h"
#include "core/integration_key.h"
#include "scripted_order_connector.h"
#include "ui/batch/batch_sell.h"
#include "ui/batch/batch_sell_runner.h"
#include "ui/cards/asset_card.h"
#include "ui/widgets/submit_slider_button.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QTest>

namespace {

// Built from the backend's JSON, so the positions take the same way through Order::fromJson as
// loaded ones.
Order position(qint64 id, const QString &asset, double amount)
{
    const Json ticker = FakeBackend::tickerRecord(id, asset, asset + QStringLiteral(" coin"), 10.0);
    return Order::fromJson(FakeBackend::positionRecord(id, ticker, amount, 8.0));
}

class BatchSellTest : public AccountFixture
{
protected:
    // The current texts are remembered before English is set, because the tests compare whole
    // messages. The connector is kept in a member as well as in the state: the runner tests call
    // it directly, the screen reaches it through the state.
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        connector = std::make_shared<ScriptedOrderConnector>(user(), world, script);
        state = std::make_shared<MainState>(connector, client(), user(), options());
        mainWindow = new QLabel(QStringLiteral("main window"));
        // The label stands for the main window at the bottom of the stack. The tests recognise by
        // it that the batch screen has closed.
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        navigator->replace(mainWindow);
    }
    // Texts and snack bar times belong to the whole process, so both are put back before the base
    // class takes its own parts down.
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    // Keeps the task that push() returns in result. It finishes with the screen's answer when the
    // page closes, and the next open() overwrites it.
    BatchSell *open(QList<Order> orders)
    {
        auto *page = new BatchSell(state, std::move(orders), services());
        result = navigator->push(page);
        return page;
    }
    // Empty when no bar is shown, so a missing message fails the comparison instead of following a
    // null pointer.
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    std::shared_ptr<OrderScript> script = std::make_shared<OrderScript>();
    std::shared_ptr<ScriptedOrderConnector> connector;
    std::shared_ptr<MainState> state;
    std::optional<QCoro::Task<QVariant>> result;
    QLabel *mainWindow = nullptr;
    const AppLocalizations *previousTexts = nullptr;
};

// The three amounts also test how a quantity is written: 0.25 as it is, 3.0 with its decimal
// although it is whole, and 1e-7 as 0.0000001 and not with an exponent.
const QList<Order> threePositions()
{
    return {position(1, QStringLiteral("SOL"), 0.25), position(2, QStringLiteral("ETH"), 3.0),
            position(3, QStringLiteral("ADA"), 1e-7)};
}

} // namespace

TEST_F(BatchSellTest, RunnerSellsInSelectionOrderAndStopsAtTheFirstRefusal)
{
    // The journal lists the sales that reached the connector, including the one that failed. An
    // empty failed means a complete run. The sold, failed and untried assets together make up the
    // three positions.
    struct Case
    {
        const char *name;
        QSet<QString> refuse;
        QStringList journal;
        QStringList sold;
        QString failed;
        QStringList notTried;
        bool unanswered = false;
    };
    // Traced for the second refusal: SOL is sold, ETH is sent and refused, so the journal has two
    // entries, and ADA is returned as not tried without having been sent.
    const Case cases[] = {
        {"all accepted", {}, {"sell SOL 0.25", "sell ETH 3.0", "sell ADA 0.0000001"}, {"SOL", "ETH", "ADA"}, {}, {}},
        // An unanswered sale stops the run as a refusal does: whether ETH went is not known.
        {"second unanswered", {}, {"sell SOL 0.25", "sell ETH 3.0"}, {"SOL"}, "ETH", {"ADA"}, true},
        {"second refused", {"ETH"}, {"sell SOL 0.25", "sell ETH 3.0"}, {"SOL"}, "ETH", {"ADA"}},
        {"first refused", {"SOL"}, {"sell SOL 0.25"}, {}, "SOL", {"ETH", "ADA"}},
        {"last refused", {"ADA"}, {"sell SOL 0.25", "sell ETH 3.0", "sell ADA 0.0000001"}, {"SOL", "ETH"}, "ADA", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One script serves all the cases, so the journal, the refusals and the unanswered assets
        // are set anew each time.
        script->journal.clear();
        script->refuseSell = c.refuse;
        // The asset named as failed is the one left unanswered. The refusals are empty in that
        // case, so nothing else can stop the run.
        script->unansweredSell = c.unanswered ? QSet<QString>{QString(c.failed)} : QSet<QString>{};
        const BatchSellRunner::Outcome outcome = TestAsync::await(BatchSellRunner::run(connector, threePositions()));
        EXPECT_EQ(script->journal, c.journal);
        QStringList sold, notTried;
        for (const Order &o : outcome.sold)
            sold << o.asset;
        for (const Order &o : outcome.notTried)
            notTried << o.asset;
        EXPECT_EQ(sold, c.sold);
        EXPECT_EQ(notTried, c.notTried);
        EXPECT_EQ(outcome.failed ? outcome.failed->asset : QString(), c.failed);
        EXPECT_EQ(outcome.complete(), c.failed.isEmpty());
        // This flag separates the two kinds of stop: after a refusal the position is known to be
        // still there, after silence it is not.
        EXPECT_EQ(outcome.unknown, c.unanswered);
        // Only a refusal has a reason, in the exchange's own words. A complete run and an
        // unanswered sale leave it empty.
        EXPECT_EQ(outcome.reason, c.failed.isEmpty() || c.unanswered ? QString() : QStringLiteral("EOrder:Insufficient funds"));
    }
}

TEST_F(BatchSellTest, RunnerNeverHasTwoSalesInFlight)
{
    // With a gate set, each sale waits at the connector until the test releases it, which makes it
    // possible to look at the run between two sales.
    script->gate = std::make_shared<ManualDelay>();
    QCoro::Task<BatchSellRunner::Outcome> run = BatchSellRunner::run(connector, threePositions());
    bool done = false;
    // The lambda captures nothing and takes the task and the flag as parameters. Parameters are
    // kept in the coroutine's frame, while captures would live in the lambda object and could be
    // gone when the coroutine resumes.
    auto watch = [](QCoro::Task<BatchSellRunner::Outcome> task, bool *flag) -> QCoro::Task<void> {
        co_await std::move(task);
        *flag = true;
    };
    QCoro::Task<void> watching = watch(std::move(run), &done);
    // At each step one sale is waiting and the journal has grown by one. A runner that sent the
    // next sale early would have two waiting or a longer journal.
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
        EXPECT_EQ(script->journal.size(), step);
        script->gate->release();
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return done; }));
    // The highest number seen during the whole run, which also catches an overlap between the
    // checks above.
    EXPECT_EQ(script->maxInFlight, 1);
}

TEST_F(BatchSellTest, ACompleteSaleReportsTheCountAndCloses)
{
    struct Case
    {
        QList<Order> orders;
        QString text;
    };
    // The count is put into a fixed sentence, so a single order reads the same way.
    const Case cases[] = {
        {threePositions(), QStringLiteral("3 orders were successfully sold")},
        {{position(4, QStringLiteral("DOT"), 2.0)}, QStringLiteral("1 orders were successfully sold")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        BatchSell *page = open(c.orders);
        EXPECT_EQ(page->findChildren<AssetCard *>().size(), c.orders.size());
        EXPECT_TRUE(TestAsync::await(page->sell()));
        EXPECT_EQ(snackText(), c.text);
        EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::success);
        // The screen closes itself and tells the Assets tab that positions were sold.
        EXPECT_EQ(TestAsync::await(std::move(*result)).toString(), QStringLiteral("sold"));
        EXPECT_EQ(navigator->current(), mainWindow);
    }
}

TEST_F(BatchSellTest, AStopNamesWhatWasSoldAndASecondSlideSellsNothing)
{
    script->refuseSell = {QStringLiteral("ETH")};
    BatchSell *page = open(threePositions());
    EXPECT_FALSE(TestAsync::await(page->sell()));
    EXPECT_EQ(script->journal, QStringList({"sell SOL 0.25", "sell ETH 3.0"}));
    // The exchange's own reason, not a bare "failed".
    EXPECT_EQ(snackText(), QStringLiteral("Sold: 0.25 SOL. Failed: 3.0 ETH (EOrder:Insufficient funds). Not sold: 0.0000001 ADA"));
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::error);
    // After a stop the page stays open, unlike after a complete sale, so the user can read what
    // went and what did not.
    EXPECT_EQ(navigator->current(), page);

    // Even with the exchange now accepting, the slide does not run again: SOL is gone already.
    script->refuseSell.clear();
    EXPECT_FALSE(TestAsync::await(page->sell()));
    EXPECT_EQ(script->journal.size(), 2);
}

TEST_F(BatchSellTest, StoryLeftCoveredUnansweredAndDoublePressed)
{
    struct Case
    {
        const char *name;
        // What happens while the first sale is still waiting at the gate. The case unanswered
        // leaves the page alone and lets the second sale go without an answer.
        enum Way { leave, cover, unanswered, doubleSlide } way;
        QStringList journal;
        QString snack;
        bool pageStays; // the batch screen is still on the stack at the end
    };
    // Only the start of the message, which is why the wait below uses startsWith(). The advice
    // that follows it is checked separately for the page that stays.
    const QString unknown = QStringLiteral("Sold: 0.25 SOL. Not confirmed: 3.0 ETH. ");
    const Case cases[] = {
        {"left mid-sale: the outcome reaches the main window", Case::leave, {"sell SOL 0.25", "sell ETH 3.0"},
         QStringLiteral("2 orders were successfully sold"), false},
        {"a page pushed over it: the screen closes itself with what stands above", Case::cover,
         {"sell SOL 0.25", "sell ETH 3.0"}, QStringLiteral("2 orders were successfully sold"), false},
        {"an unanswered sale says so and where to look; the slide stays spent", Case::unanswered,
         {"sell SOL 0.25", "sell ETH 3.0"}, unknown, true},
        {"a double slide sells once", Case::doubleSlide, {"sell SOL 0.25", "sell ETH 3.0"},
         QStringLiteral("2 orders were successfully sold"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script->journal.clear();
        script->unansweredSell = c.way == Case::unanswered ? QSet<QString>{QStringLiteral("ETH")} : QSet<QString>{};
        script->gate = std::make_shared<ManualDelay>();
        // Three of the cases end with the same text. A bar left from the case before would satisfy
        // the wait at once.
        if (TopSnackBar *shown = TopSnackBar::current())
            shown->dismiss();
        // Gives the state a known balance, so that its absence at the end shows that the sale
        // threw it away.
        state->userOverview.availableBalance.setItem(500.0);
        BatchSell *page = open({position(1, QStringLiteral("SOL"), 0.25), position(2, QStringLiteral("ETH"), 3.0)});
        QPointer<BatchSell> watched(page);
        page->slider()->submit();
        if (c.way == Case::doubleSlide)
            page->slider()->submit();
        // The user acts only once the first sale is under way. Leaving earlier would test a run
        // that has not started.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
        // Holds the task of the covering page until the end of the case, since that page closes
        // together with the batch screen and not by its own answer.
        std::optional<QCoro::Task<QVariant>> coverPush;
        if (c.way == Case::leave) {
            EXPECT_TRUE(leaveScreen(page));
        } else if (c.way == Case::cover) {
            coverPush = coverScreen();
        }
        // One release for each of the two sales. After a double slide, a second run would show up
        // as extra lines in the journal.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
            script->gate->release();
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText().startsWith(c.snack); })) << snackText().toStdString();
        EXPECT_EQ(script->journal, c.journal);
        EXPECT_FALSE(state->userOverview.availableBalance.isAvailable()) << "the balance is read again";
        QCoreApplication::processEvents();
        // processEvents() does not carry out a deleteLater() made outside an event loop, so the
        // deletions are sent explicitly before the pointer is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!watched.isNull(), c.pageStays);
        if (c.pageStays) {
            EXPECT_EQ(navigator->current(), page);
            EXPECT_FALSE(TestAsync::await(page->sell())) << "no second run after an unanswered sale";
            EXPECT_EQ(script->journal.size(), c.journal.size());
            EXPECT_TRUE(snackText().contains(QStringLiteral("did not confirm"))) << snackText().toStdString();
            // The page that stayed has to be closed by the test, so that the next case starts from
            // the main window again.
            navigator->close(page);
        } else {
            EXPECT_EQ(navigator->current(), mainWindow);
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BatchSellTest, TheCardsOfTheSaleOpenNothing)
{
    BatchSell *page = open(threePositions());
    // The page must be visible for the click to arrive as it does for a user.
    page->show();
    const int depth = navigator->depth();
    const QList<AssetCard *> cards = page->findChildren<AssetCard *>();
    ASSERT_EQ(cards.size(), 3);
    QTest::mouseClick(cards.first(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    // The depth is compared as well as the current page, so a page opened anywhere on the stack
    // would be noticed.
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_EQ(navigator->current(), page);
}
