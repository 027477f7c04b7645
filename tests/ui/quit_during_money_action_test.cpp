// Quitting while a money action runs: the window asks first, and once the user quits anyway it stays
// until the order's answer has come and been told. The shutdown's waits sleep in the event loop.
#include "account_fixture.h"
#include "app/my_app.h"
#include "app/shutdown.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "scripted_order_connector.h"
#include "fakes/fake_backend.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_slider_button.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Drives the shared count of running money actions, the shutdown waits and the quit dialog of the
// root window against each other. A guard raises the count and may set the latest deadline; the
// wait helper and the window's close both look at that count. The window cases park a sale at a
// gate, close the window, answer its dialog and follow quitState() from waiting through telling to
// leaving, or back to none. The count is process-wide, so a case resets it before relying on it,
// and the gate must be released for a parked sale to end.
TEST(MoneyActionsTest, AGuardCountsItsActionUntilItEndsAndTheLatestDeadlineCounts)
{
    MoneyActions &actions = MoneyActions::shared();
    actions.reset();
    // The spy starts after reset(), so whatever the reset emits is not in the count checked at the
    // end.
    QSignalSpy changes(&actions, &MoneyActions::changed);
    EXPECT_EQ(actions.running(), 0);
    EXPECT_FALSE(actions.deadline().has_value());
    {
        const MoneyActionGuard first(std::chrono::milliseconds(60'000));
        auto second = std::make_unique<MoneyActionGuard>(std::chrono::milliseconds(120'000));
        EXPECT_EQ(actions.running(), 2);
        ASSERT_TRUE(actions.deadline().has_value());
        // The first guard alone can never have more than 60,000 ms left, so a larger value proves
        // that the second guard's 120,000 ms is the one reported.
        EXPECT_GT(actions.deadline()->remainingTime(), 60'000);
        second.reset();
        EXPECT_EQ(actions.running(), 1);
        // With the later guard gone the deadline falls back to that of the guard still running; it
        // is not kept at the highest value ever seen.
        EXPECT_LE(actions.deadline()->remainingTime(), 60'000);
    }
    EXPECT_EQ(actions.running(), 0);
    // Two starts and two ends make four signals, one for each change of the count.
    EXPECT_EQ(changes.count(), 4);
}

TEST(ShutdownWaitTest, TheWaitEndsWhenItsConditionHoldsAndSleepsMeanwhile)
{
    bool done = false;
    int asked = 0;
    // The flag can only turn true if the wait lets the event loop run; a blocking sleep would miss
    // this timer and run to the one-minute limit. At 40 ms with 10 ms steps about five questions
    // are expected, so the bound of 20 leaves room for a slow machine.
    QTimer::singleShot(40, [&done] { done = true; });
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(Shutdown::waitUntil([&] { ++asked; return done; }, std::chrono::minutes(1), std::chrono::milliseconds(10)));
    EXPECT_LT(took.elapsed(), 5'000) << "not the whole limit";
    // Asked once at the start and once per step: a loop that spins would ask thousands of times.
    EXPECT_LE(asked, 20);
}

TEST(ShutdownWaitTest, TheWaitGivesUpAtItsLimitWithoutSpinning)
{
    int asked = 0;
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(Shutdown::waitUntil([&] { ++asked; return false; }, std::chrono::milliseconds(60), std::chrono::milliseconds(20)));
    // Slightly under the 60 ms limit, because Qt's coarse timers may fire up to 5 % early. Steps
    // of 20 ms give about four questions, well within the bound of ten.
    EXPECT_GE(took.elapsed(), 55);
    EXPECT_LE(asked, 10);
    // A limit of zero still succeeds when the condition already holds: the condition has to be
    // asked before the limit can end the wait.
    EXPECT_TRUE(Shutdown::waitUntil([] { return true; }, std::chrono::milliseconds(0)));
}

TEST(ShutdownWaitTest, FinishWaitsForARunningMoneyActionBeforeTheNetworkGoes)
{
    MoneyActions::shared().reset();
    auto action = std::make_unique<MoneyActionGuard>(std::chrono::minutes(1));
    // The guard's own deadline is a minute away, so it is this timer, run from the event loop
    // inside finish(), that ends the action.
    QTimer::singleShot(30, [&action] { action.reset(); });
    bool windowClosed = false;
    // Starts as true so that the case also fails if the last callback is never called;
    // windowClosed starts as false for the same reason.
    bool runningWhenManagersWent = true;
    Shutdown::finish([&] { windowClosed = true; }, std::chrono::milliseconds(10),
                     [&] { runningWhenManagersWent = MoneyActions::shared().running() > 0; });
    EXPECT_TRUE(windowClosed);
    EXPECT_FALSE(runningWhenManagersWent);
}

// Holds one window and one scripted exchange whose sale stays pending until the gate is released,
// which lets a case look at each quit state in between. Texts, snack bar durations and Qt's quit
// flag are process-wide, so what SetUp changes, TearDown puts back.
class QuitDuringMoneyActionTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        MoneyActions::shared().reset();
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        // The gate has to be in the script before a sale is submitted; release() then decides when
        // the answer comes.
        script->gate = std::make_shared<ManualDelay>();
        state = std::make_shared<MainState>(std::make_shared<ScriptedOrderConnector>(user(), world, script), client(), user(),
                                            options());
        quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
        // Qt would otherwise ask the whole application to quit when the test's window closes,
        // while later steps still need a working event loop.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        openWindow();
    }
    // The root window with a main window on its navigator.
    void openWindow()
    {
        MyAppServices appServices;
        appServices.firstScreen = [](Navigator *) {
            auto *main = new QLabel(QStringLiteral("main window"));
            main->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
            return main;
        };
        // Assigning here destroys a window opened earlier, so a case can call this again for a
        // fresh one after the first has closed.
        app = std::make_unique<MyApp>(std::move(appServices));
        app->resize(1000, 800);
        app->show();
    }
    void TearDown() override
    {
        // The window goes first, while the texts and settings it was built with are still in
        // place.
        app.reset();
        QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
        MoneyActions::shared().reset();
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }

    // A sale of 0.5 SOL slid on the sell screen, waiting at the exchange.
    SellCrypto *sellInFlight()
    {
        ScreenServices s = services();
        // The page must sit on this window's own navigator, not on the one the account fixture
        // supplies.
        s.navigator = app->navigator();
        Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
        // The amount used below fits these limits: 0.5 is above the minimum of 0.01, needs one of
        // the four decimals and is less than the 2.5 held, so the slider is enabled.
        ticker["tradingPair"]["ordermin"] = 0.01;
        ticker["tradingPair"]["lot_decimals"] = 4;
        auto *page = new SellCrypto(state, Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0)), s);
        pushes.push_back(app->navigator()->push(page));
        // The field leaves base currency on its own some time after the page opens. Switching
        // before that would toggle the wrong way; switching after it makes the typed 0.5 mean SOL.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
        page->amountField()->switchBaseCurrency();
        page->amountField()->lineEdit()->setText(QStringLiteral("0.5"));
        EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
        page->findChild<SubmitSliderButton *>()->submit();
        // One pending entry shows that the order has reached the gate. Callers may rely on exactly
        // one action running from here on.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
        EXPECT_EQ(MoneyActions::shared().running(), 1);
        return page;
    }
    // The open dialog of the window and its text; nullptr when none shows.
    AppDialog *dialog() const
    {
        // Looks at visibility because a dialog that was closed can still be a child of the window
        // for a while.
        for (AppDialog *d : app->findChildren<AppDialog *>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }
    QString dialogText() const
    {
        auto *label = dialog() ? dialog()->findChild<QLabel *>(DialogKeys::message) : nullptr;
        return label ? label->text() : QString();
    }
    // Answers the dialog as the user does, from the event loop (a zero-delay timer).
    void answer(const QString &button)
    {
        // The window is the timer's context, so the click is dropped if the window is destroyed
        // first. When no dialog shows, nothing is clicked; callers therefore wait for a dialog
        // before and for the effect after.
        QTimer::singleShot(0, app.get(), [this, button] {
            if (AppDialog *d = dialog())
                d->findChild<QPushButton *>(button)->click();
        });
        QCoreApplication::processEvents();
    }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    std::shared_ptr<OrderScript> script = std::make_shared<OrderScript>();
    std::shared_ptr<MainState> state;
    std::unique_ptr<MyApp> app;
    std::vector<QCoro::Task<QVariant>> pushes;
    const AppLocalizations *previousTexts = nullptr;
    bool quitOnLastWindow = true;
};

TEST_F(QuitDuringMoneyActionTest, QuittingAsksFirstAndStayingKeepsTheWindow)
{
    sellInFlight();
    app->close();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return dialog() != nullptr; }));
    EXPECT_TRUE(dialogText().contains(QStringLiteral("still on its way to the exchange"))) << dialogText().toStdString();
    EXPECT_TRUE(app->isVisible());
    app->close(); // a second close while asked changes nothing
    answer(DialogKeys::cancelButton);
    // Waits for both, since the dialog's disappearance alone does not show that the quit attempt
    // has been taken back.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return dialog() == nullptr && app->quitState() == MyApp::QuitState::none; }));
    EXPECT_TRUE(app->isVisible());

    script->gate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return MoneyActions::shared().running() == 0; }));
    // Having stayed, the user gets the outcome in the ordinary snack bar; the closing dialog is
    // for a quit that goes on.
    EXPECT_EQ(snackText(), QStringLiteral("0.5 SOL were successfully SOLD"));
    app->close();
    EXPECT_FALSE(app->isVisible()) << "nothing runs any more: the window closes without asking";
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(QuitDuringMoneyActionTest, QuittingAnywayWaitsForTheAnswerTellsItAndThenCloses)
{
    // Both rounds share one fixture and one script. The second needs a new window because the
    // first has closed, and the journal keeps the earlier sale, hence one entry in the first round
    // and two in the second.
    for (const bool unanswered : {false, true}) {
        SCOPED_TRACE(unanswered ? "the exchange's answer never came" : "the exchange confirmed");
        if (unanswered) {
            openWindow();
            script->unansweredSell = {QStringLiteral("SOL")};
        }
        sellInFlight();
        app->close();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return dialog() != nullptr; }));
        answer(DialogKeys::okButton);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return app->quitState() == MyApp::QuitState::waiting; }));
        EXPECT_TRUE(app->isVisible()) << "the window stays while the order runs";
        EXPECT_EQ(snackText(), QStringLiteral("Tavolin closes once the exchange has answered."));
        // One more turn of the event loop gives a window that closes too early the chance to do so
        // before the gate opens.
        QCoreApplication::processEvents();
        EXPECT_TRUE(app->isVisible());
        EXPECT_EQ(script->journal.size(), unanswered ? 2 : 1);

        script->gate->release();
        // The outcome is told before the window goes, in a dialog the user closes.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return app->quitState() == MyApp::QuitState::telling && dialog(); }));
        const QString expected = unanswered ? QStringLiteral("The exchange did not confirm the order")
                                            : QStringLiteral("0.5 SOL were successfully SOLD");
        EXPECT_TRUE(dialogText().startsWith(expected)) << dialogText().toStdString();
        EXPECT_TRUE(app->isVisible());
        answer(DialogKeys::okButton);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !app->isVisible(); }));
        EXPECT_EQ(app->quitState(), MyApp::QuitState::leaving);
    }
}

TEST_F(QuitDuringMoneyActionTest, AnActionPastItsDeadlineNoLongerHoldsTheWindow)
{
    // No order stands behind this guard and it lives until the test body ends, so the running
    // count never drops; only the passing of its 30 ms can move the window on to telling.
    auto action = std::make_unique<MoneyActionGuard>(std::chrono::milliseconds(30));
    app->close();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return dialog() != nullptr; }));
    answer(DialogKeys::okButton);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return app->quitState() == MyApp::QuitState::telling && dialog(); }));
    EXPECT_TRUE(dialogText().startsWith(QStringLiteral("The exchange has not answered yet."))) << dialogText().toStdString();
    EXPECT_TRUE(dialogText().contains(QStringLiteral("Check Open Orders, History or the exchange")));
    answer(DialogKeys::okButton);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !app->isVisible(); }));
}

} // namespace
