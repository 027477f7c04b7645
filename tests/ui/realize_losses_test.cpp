// Realize losses and rebuy: the run sells and buys back strictly in order with its pauses, writes one
// stamped line per step, skips the rebuy of a position whose sale failed and goes on; the screen shows
// the summary, runs once, and ends with its way back.
#include "account_fixture.h"
#include "scripted_order_connector.h"
#include "ui/batch/realize_loss_button.h"
#include "ui/batch/realize_losses_and_rebuy.h"
#include "ui/batch/realize_losses_run.h"
#include "ui/portfolio/asset_card.h"

#include "l10n/app_localizations.h"
#include "ui/trading/submit_slider_button.h"

#include <QLabel>
#include <QPushButton>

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
        connector = std::make_shared<ScriptedOrderConnector>(user(), world, script);
        state = std::make_shared<MainState>(connector, client(), user(), options());
        navigator->replace(new QWidget);
        now = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0));
    }
    void TearDown() override
    {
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
    static QCoro::Task<void> markDone(QCoro::Task<void> task, bool *done)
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

    std::shared_ptr<OrderScript> script = std::make_shared<OrderScript>();
    std::shared_ptr<ScriptedOrderConnector> connector;
    std::shared_ptr<MainState> state;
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
                                     "[+] REALIZE LOSSES AND REBUY PROCESS FINISHED"}));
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
    EXPECT_EQ(messages, QStringList({"Trying to sell 2.0 SOL", "[-] ERROR selling 2.0 SOL",
                                     "[-] Skipping rebuy of 2.0 SOL (not sold)", "Trying to sell 0.25 ETH",
                                     "[+] Sold 0.25 ETH", "Starting rebuying of 0.25 ETH", "[-] ERROR rebuying 0.25 ETH",
                                     "[+] REALIZE LOSSES AND REBUY PROCESS FINISHED"}));
}

TEST_F(RealizeLossesTest, TheScreenRunsOnceAndEndsWithItsWayBack)
{
    stack.addWidget(new QLabel(QStringLiteral("root")));
    auto *page = new RealizeLossesAndRebuy(state, {position(1, QStringLiteral("SOL"), 2.0, 3.5)}, services());
    std::optional<QCoro::Task<QVariant>> result = navigator->push(page);
    page->resize(1000, 700);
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
    // No second run while one goes on, and the summary cannot come back.
    page->setSummaryShown(true);
    EXPECT_FALSE(page->summaryShown());
    EXPECT_FALSE(TestAsync::await(page->realize()));

    EXPECT_EQ(drive(done), 2);
    EXPECT_TRUE(page->finished());
    EXPECT_FALSE(page->running());
    EXPECT_FALSE(back->isHidden());
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
    EXPECT_EQ(page->statusLines().size(), 5);
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("statusLines"))->text().contains(QStringLiteral("[+] Rebought 2.0 SOL")));
    EXPECT_EQ(script->journal, QStringList({"sell SOL 2.0", "buy SOL 2.0 @10"}));

    auto *doneButton = page->findChild<QPushButton *>(QStringLiteral("backToAssetsButton"));
    ASSERT_FALSE(doneButton->isHidden());
    doneButton->click();
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(RealizeLossesTest, ClosingTheScreenMidRunFinishesTheRunWithoutTouchingIt)
{
    stack.addWidget(new QLabel(QStringLiteral("root")));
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
    stack.addWidget(new QLabel(QStringLiteral("root")));
    RealizeLossButton button(position(1, QStringLiteral("SOL"), 2.0, 40.0), state, services());
    EXPECT_EQ(button.text(), QStringLiteral("Realize Loss"));
    button.click();
    auto *page = qobject_cast<RealizeLossesAndRebuy *>(navigator->current());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChildren<AssetCard *>().size(), 1);
}
