// Realize losses and rebuy: the run sells and buys back strictly in order with its pauses (a real timer
// when no delay is injected), writes one stamped line per step, skips the rebuy of a position whose
// sale failed or went unanswered and goes on, and ends with its tally; the screen shows the summary,
// runs once per position at a time, keeps its cards inert, and ends on the main window with the tally.
#include "account_fixture.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "ui/widgets/snack_bar.h"
#include "scripted_order_connector.h"
#include "ui/position/realize_loss_button.h"
#include "ui/batch/realize_losses_and_rebuy.h"
#include "ui/batch/realize_losses_run.h"
#include "ui/cards/asset_card.h"
#include "ui/kit/positions_in_flight.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/submit_slider_button.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

Order position(qint64 id, const QString &asset, double amount, double pnlEuro = -12.5)
{
    const Json ticker = FakeBackend::tickerRecord(id, asset, asset + QStringLiteral(" coin"), 10.0);
    Json record = FakeBackend::positionRecord(id, ticker, amount, 14.0);
    record["pnlEuro"] = pnlEuro;
    return Order::fromJson(record);
}

// The message of a stamped line.
QString message(const QString &line)
{
    return line.section(QStringLiteral("] "), 1);
}

class RealizeLossesTest : public AccountFixture
{
protected:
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
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        navigator->replace(mainWindow);
        now = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0));
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    RealizeLossesRun::Hooks hooks()
    {
        RealizeLossesRun::Hooks h;
        h.delay = ManualDelay::source(delay);
        h.clock = [this] { return now; };
        h.onLine = [this](QString line) { lines.append(line); };
        return h;
    }
    // Releases each pause as it comes (advancing the clock by it) until done; answers the pauses.
    int drive(const bool &done)
    {
        int pauses = 0;
        while (!done) {
            if (!TestAsync::spinUntil([&] { return done || delay->pending() > 0; }))
                return -1;
            if (done)
                break;
            EXPECT_EQ(delay->pending(), 1u);
            EXPECT_EQ(delay->durations().front(), RealizeLossesRun::kPause);
            now = now.addMSecs(RealizeLossesRun::kPause.count());
            ++pauses;
            delay->release();
        }
        return pauses;
    }
    static QCoro::Task<void> markDone(QCoro::Task<RealizeLossesRun::Tally> task, bool *done)
    {
        co_await std::move(task);
        *done = true;
    }
    int runAll(QList<Order> orders)
    {
        bool done = false;
        QCoro::Task<void> run = markDone(RealizeLossesRun::run(connector, std::move(orders), hooks()), &done);
        const int pauses = drive(done);
        return pauses;
    }

    // The details page the run screen is opened from, and the run screen over it, as the user gets there.
    RealizeLossesAndRebuy *openOverDetails(QList<Order> orders)
    {
        details = new QLabel(QStringLiteral("details"));
        details->setObjectName(QStringLiteral("OrderDetails"));
        detailsPush = navigator->push(details);
        auto *page = new RealizeLossesAndRebuy(state, std::move(orders), services());
        pagePush = navigator->push(page);
        page->resize(1000, 700);
        return page;
    }
    // Releases every pause until the fake got `orders` requests and nothing waits any more.
    void releaseUntil(int orders)
    {
        while (script->journal.size() < orders || delay->pending() > 0) {
            if (!TestAsync::spinUntil([&] { return delay->pending() > 0 || script->journal.size() >= orders; }))
                return;
            delay->release();
            QCoreApplication::processEvents();
        }
    }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    std::shared_ptr<OrderScript> script = std::make_shared<OrderScript>();
    std::shared_ptr<ScriptedOrderConnector> connector;
    std::shared_ptr<MainState> state;
    QLabel *mainWindow = nullptr;
    QLabel *details = nullptr;
    std::optional<QCoro::Task<QVariant>> detailsPush;
    std::optional<QCoro::Task<QVariant>> pagePush;
    QStringList lines;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST(RealizeLossesRunTest, StatusLineAndColumns)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(7, 5, 9));
    EXPECT_EQ(RealizeLossesRun::statusLine(at, QStringLiteral("Trying to sell 2.0 SOL")),
              QStringLiteral("[07:05:09] Trying to sell 2.0 SOL"));
    const QPair<int, int> widths[] = {{1100, 3}, {921, 3}, {920, 2}, {641, 2}, {640, 1}, {300, 1}};
    for (const auto &[width, columns] : widths)
        EXPECT_EQ(RealizeLossesAndRebuy::columnsFor(width), columns) << width;
}

TEST_F(RealizeLossesTest, SellsAndRebuysEachPositionInOrderWithStampedLines)
{
    const int pauses = runAll({position(1, QStringLiteral("SOL"), 2.0), position(2, QStringLiteral("ETH"), 0.25)});
    EXPECT_EQ(pauses, 4);
    EXPECT_EQ(script->journal, QStringList({"sell SOL 2.0", "buy SOL 2.0 @10", "sell ETH 0.25", "buy ETH 0.25 @10"}));
    QStringList messages;
    for (const QString &line : lines)
        messages << message(line);
    EXPECT_EQ(messages, QStringList({"Trying to sell 2.0 SOL", "[+] Sold 2.0 SOL", "Starting rebuying of 2.0 SOL",
                                     "[+] Rebought 2.0 SOL", "Trying to sell 0.25 ETH", "[+] Sold 0.25 ETH",
                                     "Starting rebuying of 0.25 ETH", "[+] Rebought 0.25 ETH",
                                     "[+] Done: 2 sold, 2 bought back"}));
    // Each line carries the time it was added: the first after one pause, the final one after four.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[09:00:01] ")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("[09:00:06] ")));
    EXPECT_EQ(script->maxInFlight, 1);
}

TEST_F(RealizeLossesTest, AFailedSaleSkipsItsRebuyAndTheRunGoesOn)
{
    script->refuseSell = {QStringLiteral("SOL")};
    script->refuseBuy = {QStringLiteral("ETH")};
    const int pauses = runAll({position(1, QStringLiteral("SOL"), 2.0), position(2, QStringLiteral("ETH"), 0.25)});
    EXPECT_EQ(pauses, 3);
    // Nothing of SOL is bought back: it was never sold.
    EXPECT_EQ(script->journal, QStringList({"sell SOL 2.0", "sell ETH 0.25", "buy ETH 0.25 @10"}));
    QStringList messages;
    for (const QString &line : lines)
        messages << message(line);
    // Each failure carries the exchange's own reason; the last line is the tally, not a bare "finished".
    EXPECT_EQ(messages, QStringList({"Trying to sell 2.0 SOL", "[-] ERROR selling 2.0 SOL: EOrder:Insufficient funds",
                                     "[-] Skipping rebuy of 2.0 SOL (not sold)", "Trying to sell 0.25 ETH",
                                     "[+] Sold 0.25 ETH", "Starting rebuying of 0.25 ETH",
                                     "[-] ERROR rebuying 0.25 ETH: EOrder:Insufficient funds",
                                     "[+] Done: 1 sold, 0 bought back, 2 failed"}));
}

TEST_F(RealizeLossesTest, TheScreenRunsOnceAndEndsOnTheMainWindowWithTheTally)
{
    auto *page = openOverDetails({position(1, QStringLiteral("SOL"), 2.0, 3.5)});
    page->show();
    QWidget *back = page->findChild<QWidget *>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(page->summaryShown());
    page->findChild<QPushButton *>(QStringLiteral("showSummaryButton"))->click();
    ASSERT_TRUE(page->summaryShown());
    // A position with a profit can be treated too; its "loss" is positive.
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("lossText"))->text().startsWith(QStringLiteral("Loss: 3.50")));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("countText"))->text(),
              QStringLiteral("1 orders will be sold and immediately rebought. Thus realizing losses."));
    state->userOverview.availableBalance.setItem(100.0);

    bool done = false;
    QCoro::Task<void> run = [](RealizeLossesAndRebuy *p, bool *flag) -> QCoro::Task<void> {
        QCoro::Task<bool> realize = p->realize();
        co_await std::move(realize);
        *flag = true;
    }(page, &done);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return delay->pending() == 1; }));
    EXPECT_TRUE(page->running());
    EXPECT_TRUE(page->statusShown());
    EXPECT_FALSE(page->summaryShown());
    EXPECT_TRUE(back->isHidden());
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("showSummaryCard"))->isHidden());
    // No second run while one goes on (a double slide), and the summary cannot come back.
    page->setSummaryShown(true);
    EXPECT_FALSE(page->summaryShown());
    EXPECT_FALSE(TestAsync::await(page->realize()));

    QPointer<RealizeLossesAndRebuy> watched(page);
    EXPECT_EQ(drive(done), 2);
    EXPECT_EQ(script->journal, QStringList({"sell SOL 2.0", "buy SOL 2.0 @10"}));
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
    // The run ends on the main window: the details below, with the amount from before, are closed too.
    EXPECT_EQ(navigator->current(), mainWindow);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(snackText(), QStringLiteral("1 sold, 1 bought back"));
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::success);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(RealizeLossesTest, StoryRefusedUnansweredLeftAndCoveredRuns)
{
    struct Case
    {
        const char *name;
        QSet<QString> refuseSell, unansweredSell, unansweredBuy;
        enum Leave { stay, closedByAnother, coverWithPage } leave;
        QStringList journal;
        QString snack;
        bool onMainWindow;
    };
    const QString unconfirmed = QStringLiteral("not confirmed by the exchange");
    const Case cases[] = {
        {"refused sale: nothing bought back, the reason in the lines", {QStringLiteral("SOL")}, {}, {}, Case::stay,
         {"sell SOL 2.0"}, QStringLiteral("0 sold, 0 bought back, 1 failed"), true},
        {"unanswered sale: not bought back (it may still be held)", {}, {QStringLiteral("SOL")}, {}, Case::stay,
         {"sell SOL 2.0"}, QStringLiteral("0 sold, 0 bought back, 1 ") + unconfirmed, true},
        {"unanswered rebuy", {}, {}, {QStringLiteral("SOL")}, Case::stay,
         {"sell SOL 2.0", "buy SOL 2.0 @10"}, QStringLiteral("1 sold, 0 bought back, 1 ") + unconfirmed, true},
        {"screen closed mid-run: the run ends, its tally on the main window", {}, {}, {}, Case::closedByAnother,
         {"sell SOL 2.0", "buy SOL 2.0 @10"}, QStringLiteral("1 sold, 1 bought back"), true},
        {"a page pushed over the run closes with it", {}, {}, {}, Case::coverWithPage,
         {"sell SOL 2.0", "buy SOL 2.0 @10"}, QStringLiteral("1 sold, 1 bought back"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script->journal.clear();
        script->refuseSell = c.refuseSell;
        script->unansweredSell = c.unansweredSell;
        script->unansweredBuy = c.unansweredBuy;
        DebugLog::Capture log;
        if (TopSnackBar *shown = TopSnackBar::current())
            shown->dismiss();
        navigator->returnToMainWindow();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *page = openOverDetails({position(1, QStringLiteral("SOL"), 2.0)});
        page->slider()->submit();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return delay->pending() == 1; }));
        QWidget *cover = nullptr;
        std::optional<QCoro::Task<QVariant>> coverPush;
        if (c.leave == Case::closedByAnother) {
            // Another outcome took the user back to the main window while this run waited.
            navigator->returnToMainWindow();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else if (c.leave == Case::coverWithPage) {
            cover = new QLabel(QStringLiteral("chart"));
            coverPush = navigator->push(cover);
        }
        releaseUntil(int(c.journal.size()));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText().startsWith(c.snack); })) << snackText().toStdString();
        EXPECT_EQ(script->journal, c.journal);
        EXPECT_EQ(navigator->current(), c.onMainWindow ? static_cast<QWidget *>(mainWindow) : cover);
        // The lines carry the exchange's reason (the screen may be gone by now: they are in the log too).
        EXPECT_EQ(log.contains(QStringLiteral("ERROR selling 2.0 SOL: EOrder:Insufficient funds")), !c.refuseSell.isEmpty());
        EXPECT_FALSE(PositionsInFlight::shared().holds(1));
    }
}

TEST_F(RealizeLossesTest, OnePositionIsInOneRunAtATime)
{
    // A double press of the button opens one screen.
    RealizeLossButton button(position(1, QStringLiteral("SOL"), 2.0), state, services());
    button.click();
    button.click();
    QTest::mouseDClick(&button, Qt::LeftButton);
    EXPECT_EQ(navigator->depth(), 2);
    auto *first = qobject_cast<RealizeLossesAndRebuy *>(navigator->current());
    ASSERT_NE(first, nullptr);

    // A second screen of the same position (from another way in) cannot start a run while the first has it.
    first->slider()->submit();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return delay->pending() == 1; }));
    EXPECT_TRUE(PositionsInFlight::shared().holds(1));
    auto *second = new RealizeLossesAndRebuy(state, {position(1, QStringLiteral("SOL"), 2.0)}, services());
    std::optional<QCoro::Task<QVariant>> secondPush = navigator->push(second);
    EXPECT_FALSE(TestAsync::await(second->realize()));
    EXPECT_EQ(snackText(), PositionsInFlight::refusalText());
    navigator->close(second);

    releaseUntil(2);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !PositionsInFlight::shared().holds(1); }));
    EXPECT_EQ(script->journal, QStringList({"sell SOL 2.0", "buy SOL 2.0 @10"}));
}

TEST_F(RealizeLossesTest, TheRunScreensCardsOpenNothing)
{
    auto *page = openOverDetails({position(1, QStringLiteral("SOL"), 2.0)});
    page->show();
    const int depth = navigator->depth();
    AssetCard *card = page->findChild<AssetCard *>();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_EQ(navigator->current(), page);
}

TEST_F(RealizeLossesTest, AnEmptyDelayStillPausesOnARealTimer)
{
    RealizeLossesRun::Hooks h = hooks();
    h.delay = {};                               // what the shipped application hands in
    h.pause = std::chrono::milliseconds(30);    // short, so the test waits no real seconds
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<void> run =
        markDone(RealizeLossesRun::run(connector, {position(1, QStringLiteral("SOL"), 2.0)}, std::move(h)), &done);
    QCoreApplication::processEvents();
    EXPECT_TRUE(script->journal.isEmpty()) << "the sale went out without its pause";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return done; }, 2000));
    // Two pauses, before the sale and before the rebuy; Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 57);
    EXPECT_EQ(script->journal, QStringList({"sell SOL 2.0", "buy SOL 2.0 @10"}));
}

TEST(RealizeLossesTally, Texts)
{
    AppLocalizations::setCurrent(AppLocalizations::english());
    struct Case
    {
        RealizeLossesRun::Tally tally;
        QString text;
    };
    const Case cases[] = {
        {{3, 3, 0, 0}, QStringLiteral("3 sold, 3 bought back")},
        {{3, 3, 1, 0}, QStringLiteral("3 sold, 3 bought back, 1 failed")},
        {{0, 0, 0, 1}, QStringLiteral("0 sold, 0 bought back, 1 not confirmed by the exchange (check Open Orders, History or the exchange)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RealizeLossesRun::tallyText(c.tally), c.text);
    EXPECT_TRUE((RealizeLossesRun::Tally{3, 3, 0, 0}.clean()));
    EXPECT_FALSE((RealizeLossesRun::Tally{3, 2, 1, 0}.clean()));
}

TEST_F(RealizeLossesTest, ClosingTheScreenMidRunFinishesTheRunWithoutTouchingIt)
{
    auto *page = new RealizeLossesAndRebuy(state, {position(1, QStringLiteral("SOL"), 2.0)}, services());
    std::optional<QCoro::Task<QVariant>> result = navigator->push(page);
    page->slider()->submit();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return delay->pending() == 1; }));
    navigator->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What was sold is still bought back: the run does not depend on the screen.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return delay->pending() == 1; }));
        delay->release();
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return script->journal.size() == 2; }));
    EXPECT_EQ(script->journal, QStringList({"sell SOL 2.0", "buy SOL 2.0 @10"}));
}

TEST_F(RealizeLossesTest, TheButtonOpensTheScreenWithItsOnePosition)
{
    RealizeLossButton button(position(1, QStringLiteral("SOL"), 2.0, 40.0), state, services());
    EXPECT_EQ(button.text(), QStringLiteral("Realize Loss"));
    button.click();
    auto *page = qobject_cast<RealizeLossesAndRebuy *>(navigator->current());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChildren<AssetCard *>().size(), 1);
}
