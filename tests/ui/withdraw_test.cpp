// The withdraw screens: the amount rules as a table, the destination picker's retry and give-up, the
// balance that fails to load, the fee shown only for the amount it was asked for, the destination on
// the confirmation, and the withdrawal's stories: accepted, refused, unknown outcome, the user leaving or
// opening another page while it runs, and a double press. The stack holds a sign-in page under the main
// window, as after the e-mail check: nothing may return to the stack's root.
#include "account_fixture.h"
#include "ui/funds/select_bank_widget.h"
#include "ui/funds/withdraw.h"
#include "ui/funds/withdraw_confirm.h"
#include "ui/funds/withdraw_rules.h"
#include "ui/funds/withdrawal_info_card.h"

#include "core/exceptions.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/funds/withdraw_currency_amount_button_group.h"
#include "ui/widgets/not_implemented_widget.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <stdexcept>
#include <variant>

namespace {

using std::chrono::milliseconds;

// Shared by the test and its connector through one shared_ptr, so a test can change the answers
// between calls, even while a call waits at a gate. What a call reads after its gate is the value
// at release time, not at the time of asking.
struct WithdrawScript
{
    // Answers of the destination loads in order: a list, or an error text to throw. None left: empty list.
    QList<std::variant<QList<WithdrawalAddress>, QString>> destinations;
    // Checked before the destinations list, so it wins over any answers queued there; the load is
    // still counted.
    bool unimplemented = false;
    int destinationLoads = 0;
    // Fees wait at this gate while held.
    bool holdFees = false;
    std::shared_ptr<ManualDelay> feeGate = std::make_shared<ManualDelay>();
    std::optional<double> fee = 2.5; // none: the request fails
    // Filled before the gate, so a request still waiting for its fee is already listed here.
    QList<QPair<QString, double>> feeRequests;
    // How the exchange takes a withdrawal.
    enum class Answer { accept, refuse, noAnswer } answer = Answer::accept;
    // Withdrawals wait at this gate while held (the user acts meanwhile).
    bool holdWithdrawals = false;
    std::shared_ptr<ManualDelay> withdrawalGate = std::make_shared<ManualDelay>();
    // Amount and key exactly as the screen passed them, noted before the gate and before the
    // answer is chosen. Refused and unanswered withdrawals therefore count too, which lets the
    // tests prove that nothing was sent twice.
    QList<QPair<QString, QString>> withdrawals;
    double balance = 100.0;
    int balanceFailures = 0; // the next balance reads that fail
};

// Answers the exchange calls from the script. Each coroutine first copies script_ into a local,
// which lives in the coroutine frame: a call suspended at a gate then never needs the connector
// again and keeps the script alive by itself. Reading script_ after a co_await would reach through
// this, which may be gone by then.
class WithdrawConnector : public FakeConnector
{
public:
    WithdrawConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<WithdrawScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    // The same code keys the cash entry of the balance map and marks the destinations below, so
    // the screens' balance is script->balance and not the 0.5 of XXBT.
    QString getBaseCurrency() const override { return QStringLiteral("ZEUR"); }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        std::shared_ptr<WithdrawScript> script = script_;
        // Counts down before throwing, so a value of 1 fails one read and lets the next one
        // through; the balance retry depends on that.
        if (script->balanceFailures > 0) {
            --script->balanceFailures;
            throw std::runtime_error("EAPI:Rate limit exceeded");
        }
        co_return AmountMap{{QStringLiteral("XXBT"), 0.5}, {QStringLiteral("ZEUR"), script->balance}};
    }
    QCoro::Task<QList<WithdrawalAddress>> getWithdrawalAddresses() override
    {
        std::shared_ptr<WithdrawScript> script = script_;
        // Counted before any way of failing, so the number stands for attempts, not for successes.
        ++script->destinationLoads;
        if (script->unimplemented)
            throw UnimplementedOperationException(QStringLiteral("getWithdrawalAddresses"));
        // An exhausted queue is an answer, not an error: the picker receives a successful but
        // empty list. With one error text queued, the first load throws and the second ends here.
        if (script->destinations.isEmpty())
            co_return QList<WithdrawalAddress>{};
        const auto next = script->destinations.takeFirst();
        if (std::holds_alternative<QString>(next))
            throw std::runtime_error(std::get<QString>(next).toStdString());
        co_return std::get<QList<WithdrawalAddress>>(next);
    }
    // Notes the request, waits at the gate if held, and only then reads the fee. The key and the
    // amount are taken by value because the coroutine can outlive the caller's arguments while it
    // is suspended.
    QCoro::Task<double> getWithdrawalFee(QString key, double amount) override
    {
        std::shared_ptr<WithdrawScript> script = script_;
        script->feeRequests.append({key, amount});
        if (script->holdFees) {
            // The zero milliseconds do not end the wait by themselves; the request stays open
            // until the test calls feeGate->release().
            QCoro::Task<void> gate = ManualDelay::source(script->feeGate)(milliseconds(0));
            co_await std::move(gate);
        }
        if (!script->fee)
            throw std::runtime_error("EFunding:Unknown withdraw key");
        co_return *script->fee;
    }
    // Notes the withdrawal first, then waits, then picks the answer, so a test can see that the
    // request is out while its outcome is still open.
    QCoro::Task<HttpResponse> withdrawFunds(QString amount, QString key) override
    {
        std::shared_ptr<WithdrawScript> script = script_;
        script->withdrawals.append({amount, key});
        if (script->holdWithdrawals) {
            QCoro::Task<void> gate = ManualDelay::source(script->withdrawalGate)(milliseconds(0));
            co_await std::move(gate);
        }
        // A definite no: the exchange answered, so no money moved. The screen shows the reason
        // given here and stays unlocked.
        if (script->answer == WithdrawScript::Answer::refuse)
            throw ExchangeRefusalException(QStringLiteral("Kraken refused: EFunding:Insufficient funds"),
                                           QStringLiteral("EFunding:Insufficient funds"));
        // Status 0 with SentNoAnswer means the request left but nothing came back. The money may
        // or may not have moved, so the screens must treat this differently from a refusal.
        if (script->answer == WithdrawScript::Answer::noAnswer)
            throw HttpException(0, {}, QStringLiteral("timed out waiting for the answer: POST /relay"), QString(),
                                HttpDelivery::SentNoAnswer);
        HttpResponse response;
        response.status = 200;
        response.body = R"({"error":[],"result":{"refid":"FTQcuak"}})";
        co_return response;
    }

private:
    std::shared_ptr<WithdrawScript> script_;
};

// The order matters: the screen chooses the first entry by itself, and choose(1) picks "Savings".
// The name serves as the key for fee and withdrawal requests; the second entry has no address, so
// nothing may depend on one.
QList<WithdrawalAddress> banks()
{
    return {WithdrawalAddress(QStringLiteral("DE89370400440532013000"), true, QStringLiteral("ZEUR"), QStringLiteral("My Bank")),
            WithdrawalAddress(QString(), true, QStringLiteral("ZEUR"), QStringLiteral("Savings"))};
}

// Each test starts with two entries on the navigator, the sign-in page and the main window above
// it, so a depth of 2 means that all withdraw screens are closed. Tests set the script, open a
// screen, release the delays they want to end and then look at the navigator, the snack bar and
// the script's records.
class WithdrawTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // Taken before the switch to English; afterwards it would point at the English texts and
        // TearDown would restore the wrong language for later tests.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        state = std::make_shared<MainState>(std::make_shared<WithdrawConnector>(user(), world, script), client(), user(), options());
        // The sign-in page becomes the root and the main window goes above it. Code that went back
        // to the root would then show signIn, and the checks against mainWindow would fail.
        navigator->replace(signIn);
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        pushes.push_back(navigator->push(mainWindow));
    }
    // Snack bar durations and language are global to the process, so they are put back before the
    // base fixture is taken down.
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    // Several passes, because a coroutine resumed in one pass can post the event that the next one
    // needs. No manual delay or gate ends here, and deferred deletions are not carried out either;
    // tests that need a widget really gone send those events themselves.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The withdraw screen on top of the main window, with the balance arrived.
    Withdraw *open()
    {
        // The first destination load starts with the page, so a test must fill
        // script->destinations before calling this.
        auto *page = new Withdraw(state, services());
        pushes.push_back(navigator->push(page));
        settle();
        // Ends only the balance wait and checks that exactly one was pending. A retry wait of the
        // destination picker stays held, which lets a test keep a page whose first load failed.
        EXPECT_EQ(delay->releaseOnly(Withdraw::kBalanceDelay), 1);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return page->balance() == script->balance; }));
        return page;
    }
    // The typing pause after an amount ends: the fee of that amount is asked.
    void feePause()
    {
        // The number released is not checked here. With holdFees set, the request is sent but its
        // answer is still out when this returns.
        delay->releaseOnly(Withdraw::kFeeDelay);
        settle();
    }
    // The confirmation of this amount to the first destination, with its fee known.
    WithdrawConfirm *confirmOf(const QString &amount)
    {
        // Replaces whatever was queued, so the helper can be called again within one test. Both
        // fee requests must be free to finish: with holdFees set, the confirmation would come back
        // without a fee and refuse to submit.
        script->destinations = {banks()};
        Withdraw *page = open();
        page->amountField()->setText(amount);
        feePause();
        page->openSummary();
        auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
        // EXPECT does not stop the helper: if the summary did not open, the caller receives a null
        // pointer.
        EXPECT_TRUE(confirm);
        // The confirmation asks for the fee on its own; without this its fee would still be open
        // and submit() would return false.
        settle();
        return confirm;
    }
    // The slide pressed as the user does it; the submission runs on its own.
    static void slide(WithdrawConfirm *confirm) { confirm->slider()->submit(); }
    // Empty when no bar is showing, so a comparison with an expected text fails cleanly instead of
    // reading through a null pointer.
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    // Created with the fixture, before SetUp hands it to the connector; both then work on the same
    // object.
    std::shared_ptr<WithdrawScript> script = std::make_shared<WithdrawScript>();
    std::shared_ptr<MainState> state;
    QWidget *signIn = new QWidget;
    QWidget *mainWindow = new QWidget;
    // The tasks returned by push() are kept here and not awaited; the tests judge navigation by
    // navigator->current() and depth().
    std::vector<QCoro::Task<QVariant>> pushes;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

// The rules are plain functions and need no screen, so this runs without the fixture and has to
// save and restore the language itself.
TEST(WithdrawRulesTest, AmountAgainstBalance)
{
    const AppLocalizations *before = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    struct Case
    {
        QString text;
        // No value and zero are different cases: for "5", an unknown balance gives no message,
        // while a balance of 0 gives "Insufficient funds (5 < 0.0000)".
        std::optional<double> balance;
        bool valid;
        // Independent of valid: an empty field, an unknown balance and an amount equal to the
        // balance are all invalid without any text.
        QString error;
    };
    // Both limits are tried on either side: 4.99 fails and 5 passes at the minimum, 99.99 passes
    // and 100 fails at a balance of 100.
    const Case cases[] = {
        {QStringLiteral("4.99"), 100, false, QStringLiteral("Min withdrawal: €5.0")},
        {QStringLiteral("5"), 100, true, QString()},
        {QStringLiteral("150"), 100, false, QStringLiteral("Insufficient funds (150 < 100.00)")},
        {QStringLiteral("100"), 100, false, QString()}, // the fee comes on top: equal is refused, silently
        {QString(), 100, false, QString()},
        {QStringLiteral("99.99"), 100, true, QString()},
        // No balance known (still loading, or failed): nothing is valid and the field blames nobody.
        {QStringLiteral("5"), std::nullopt, false, QString()},
        {QStringLiteral("5"), 0, false, QStringLiteral("Insufficient funds (5 < 0.0000)")},
        {QStringLiteral("0"), 100, false, QStringLiteral("Min withdrawal: €5.0")},
    };
    for (const Case &c : cases) {
        // The balance belongs in the trace because the text "5" appears in three rows.
        SCOPED_TRACE(c.text.toStdString() + " of " + (c.balance ? std::to_string(*c.balance) : std::string("unknown")));
        const WithdrawRules::Verdict v = WithdrawRules::check(c.text, c.balance, QStringLiteral("€"));
        EXPECT_EQ(v.valid, c.valid);
        EXPECT_EQ(v.error, c.error);
    }
    // What reaches the destination must be more than nothing.
    EXPECT_TRUE(WithdrawRules::receiveError(5.0, 4.99).isEmpty());
    // A fee equal to the amount leaves 0 and is already an error; 5.0 with 4.99 leaves 0.01 and
    // passes.
    EXPECT_FALSE(WithdrawRules::receiveError(5.0, 5.0).isEmpty());
    EXPECT_FALSE(WithdrawRules::receiveError(5.0, 7.5).isEmpty());
    // The message follows the language in force at the time of the check; the number keeps its
    // decimal point in German.
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(WithdrawRules::check(QStringLiteral("2"), 100, QStringLiteral("€")).error, QStringLiteral("Mindestbetrag: €5.0"));
    AppLocalizations::setCurrent(*before);
    // Text that is not a number reads as zero rather than failing.
    EXPECT_EQ(WithdrawRules::readAmount(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(WithdrawRules::readAmount(QStringLiteral("12.5")), 12.5);
}

TEST_F(WithdrawTest, TheFeeShowsOnlyForTheAmountItWasAskedFor)
{
    script->destinations = {banks()};
    script->holdFees = true;
    Withdraw *page = open();
    EXPECT_TRUE(script->feeRequests.isEmpty()) << "the fee of an empty amount says nothing";
    EXPECT_EQ(page->withdrawalKey(), QStringLiteral("My Bank"));
    EXPECT_EQ(page->amountButtons()->amounts(), (QList<int>{10, 20, 30, 50, 70, 90})) << "chosen before the balance arrived";

    page->amountField()->setText(QStringLiteral("50"));
    EXPECT_TRUE(page->infoCard()->isVisibleTo(page));
    EXPECT_EQ(page->infoCard()->feeLine()->text(), QStringLiteral("Exchange Fee: –")) << "no placeholder shown as a fee";
    EXPECT_EQ(page->infoCard()->totalLine()->text(), QStringLiteral("Total: –"));
    feePause();
    // Stops the test if nothing was asked, since first() on an empty list is not allowed.
    ASSERT_EQ(script->feeRequests.size(), 1);
    EXPECT_EQ(script->feeRequests.first(), qMakePair(QStringLiteral("My Bank"), 50.0));
    // The fee of 2.5 now arrives for 50, so the total becomes 50 - 2.5 = 47.50: the fee is taken
    // out of the amount, not added to it.
    script->feeGate->release();
    settle();
    EXPECT_EQ(page->infoCard()->amountLine()->text(), QStringLiteral("Amount to withdraw: €50.00"));
    EXPECT_EQ(page->infoCard()->feeLine()->text(), QStringLiteral("Exchange Fee: €2.50"));
    EXPECT_EQ(page->infoCard()->totalLine()->text(), QStringLiteral("Total: €47.50"));

    // Another amount: the old fee is not this amount's.
    page->amountField()->setText(QStringLiteral("60"));
    EXPECT_EQ(page->infoCard()->feeLine()->text(), QStringLiteral("Exchange Fee: –"));
    // A fee asked for an amount typed over meanwhile is not shown for the new one.
    feePause();
    // The request for 60 is still at the gate when 70 is typed. Its answer arrives with 70 in the
    // field, and since no pause has ended for 70, the line must stay a dash.
    page->amountField()->setText(QStringLiteral("70"));
    script->feeGate->release();
    settle();
    EXPECT_EQ(page->infoCard()->feeLine()->text(), QStringLiteral("Exchange Fee: –"));

    page->amountField()->clear();
    EXPECT_TRUE(page->infoCard()->amountLine()->text().isEmpty());
    EXPECT_TRUE(page->errorLabel()->text().isEmpty());
    page->openSummary();
    EXPECT_EQ(navigator->current(), page) << "an empty field opens nothing";
    page->amountField()->setText(QStringLiteral("100"));
    page->openSummary();
    EXPECT_EQ(navigator->current(), page) << "the whole balance cannot be withdrawn";
}

// An amount of 6 passes the minimum and the balance of 100, yet a fee of 6 leaves nothing. The
// verdict must therefore also take in the known fee, not just the typed text.
TEST_F(WithdrawTest, AFeeThatTakesTheWholeAmountIsRefusedOnBothScreens)
{
    script->fee = 6.0;
    script->destinations = {banks()};
    Withdraw *page = open();
    page->amountField()->setText(QStringLiteral("6"));
    feePause();
    EXPECT_EQ(page->infoCard()->totalLine()->text(), QStringLiteral("Total: €0.00"));
    EXPECT_FALSE(page->verdict().valid);
    EXPECT_FALSE(page->errorLabel()->text().isEmpty());
    EXPECT_FALSE(page->summaryButton()->isEnabled());

    // The fee asked again on the confirmation can be higher than the one seen before.
    script->fee = 2.0;
    // 7 - 2 leaves 5, so the first screen lets the user through to the confirmation.
    page->amountField()->setText(QStringLiteral("7"));
    feePause();
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    // Now 7 - 9 is below zero. The confirmation must judge by its own latest fee and send nothing,
    // although the screen before it had accepted the amount.
    script->fee = 9.0;
    confirm->requestFee();
    settle();
    EXPECT_TRUE(confirm->feeError()->isVisibleTo(confirm));
    EXPECT_FALSE(TestAsync::await(confirm->submit()));
    EXPECT_TRUE(script->withdrawals.isEmpty());
}

TEST_F(WithdrawTest, ABalanceThatFailedToLoadSaysSoAndCanBeAskedAgain)
{
    script->destinations = {banks()};
    // One reading is both the shown "Withdrawable Balance" and the check's: it fails.
    script->balanceFailures = 1;
    auto *page = new Withdraw(state, services());
    pushes.push_back(navigator->push(page));
    settle();
    ASSERT_EQ(delay->releaseOnly(Withdraw::kBalanceDelay), 1);
    // The failure is waited for first, so that the amount typed next is checked against a failed
    // balance and not one still loading.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->balanceFailed(); }));
    EXPECT_TRUE(page->balanceError()->isVisibleTo(page));
    page->amountField()->setText(QStringLiteral("20"));
    EXPECT_TRUE(page->errorLabel()->text().isEmpty()) << "no 'insufficient funds' against a balance nobody read";
    EXPECT_FALSE(page->summaryButton()->isEnabled());

    // The script has no failures left, so this read succeeds. The 20 already in the field becomes
    // valid without being typed again, and the button is enabled although the fee for it has not
    // been asked yet.
    page->balanceRetry()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->balance() == script->balance; }));
    EXPECT_FALSE(page->balanceError()->isVisibleTo(page));
    EXPECT_TRUE(page->summaryButton()->isEnabled());
}

TEST_F(WithdrawTest, TheConfirmationNeedsADestinationAndNamesIt)
{
    // No destination yet (the list is still on its way): nothing to confirm.
    script->destinations = {QStringLiteral("down")};
    // The first load throws, and open() leaves the picker's retry waiting, so the page has a
    // balance and an amount but no destination.
    Withdraw *page = open();
    page->amountField()->setText(QStringLiteral("20"));
    page->openSummary();
    EXPECT_EQ(navigator->current(), page);
    EXPECT_FALSE(page->summaryButton()->isEnabled());

    // Hands over a destination directly, without the picker, whose load has failed.
    page->onDestinationChosen(banks().first());
    feePause();
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->destinationValue()->text(), QStringLiteral("My Bank\nDE89370400440532013000"));
}

TEST_F(WithdrawTest, FeeIsAskedAgainForTheConfirmedAmountAndNeverShownBeforeItArrives)
{
    script->destinations = {banks()};
    Withdraw *page = open();
    page->amountField()->setText(QStringLiteral("50"));
    feePause();
    // Held only after the first screen has its fee of 2.50, so the request left open is the
    // confirmation's own.
    script->holdFees = true;
    // Different from the earlier 2.5, so a confirmation that reused the first screen's fee would
    // be caught.
    script->fee = 0.91;
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    // The confirmation asks as soon as it opens, without the typing pause of the first screen.
    ASSERT_EQ(script->feeRequests.size(), 2);
    EXPECT_EQ(script->feeRequests.last(), qMakePair(QStringLiteral("My Bank"), 50.0));

    EXPECT_EQ(confirm->feeValue()->text(), QStringLiteral("…"));
    EXPECT_EQ(confirm->receiveValue()->text(), QStringLiteral("…"));
    EXPECT_FALSE(TestAsync::await(confirm->submit())) << "no withdrawal without the fee of this amount";
    EXPECT_TRUE(script->withdrawals.isEmpty());

    // 50 - 0.91 = 49.09. The slide names what arrives at the destination, not the amount typed.
    script->feeGate->release();
    settle();
    EXPECT_EQ(confirm->amountValue()->text(), QStringLiteral("€50.00"));
    EXPECT_EQ(confirm->feeValue()->text(), QStringLiteral("€0.91"));
    EXPECT_EQ(confirm->receiveValue()->text(), QStringLiteral("€49.09"));
    EXPECT_EQ(confirm->sliderLabel(), QStringLiteral("Withdraw €49.09"));
}

TEST_F(WithdrawTest, AFeeErrorIsShownAndLocksTheSlide)
{
    script->destinations = {banks()};
    // With no fee in the script, each fee request throws, on the first screen and on the
    // confirmation alike.
    script->fee.reset();
    Withdraw *page = open();
    page->amountField()->setText(QStringLiteral("20"));
    feePause();
    EXPECT_TRUE(page->feeError()->isVisibleTo(page));
    // A failed fee does not keep the summary closed; the confirmation opens, asks again and locks
    // itself if that fails too.
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    settle();
    EXPECT_EQ(confirm->feeStatus(), WithdrawConfirm::FeeStatus::failed);
    EXPECT_TRUE(confirm->feeError()->isVisibleTo(confirm));
    EXPECT_EQ(confirm->feeValue()->text(), QStringLiteral("…"));
    EXPECT_FALSE(TestAsync::await(confirm->submit()));
    EXPECT_TRUE(script->withdrawals.isEmpty());

    script->fee = 1.5;
    confirm->retryFee()->click();
    settle();
    EXPECT_EQ(confirm->feeValue()->text(), QStringLiteral("€1.50"));
    EXPECT_FALSE(confirm->feeError()->isVisibleTo(confirm));
}

// ---- the withdrawal's stories ----

TEST_F(WithdrawTest, AcceptedWithdrawalReturnsToTheMainWindowAndReloadsTheBalances)
{
    script->destinations = {banks()};
    Withdraw *page = open();
    // Picks "Savings", the destination without an address, which also proves that the user's
    // choice replaces the automatic one.
    page->bankPicker()->choose(1);
    page->amountField()->setText(QStringLiteral("30"));
    feePause();
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    settle();
    // Attached after the screens have settled, so only the reload caused by the withdrawal is
    // counted.
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    EXPECT_TRUE(TestAsync::await(confirm->submit()));
    ASSERT_EQ(script->withdrawals.size(), 1);
    // The full 30 is sent as typed, not the 27.50 left after the fee of 2.5.
    EXPECT_EQ(script->withdrawals.first(), qMakePair(QStringLiteral("30"), QStringLiteral("Savings")));
    EXPECT_EQ(snackText(), QStringLiteral("Withdrawal successful"));
    EXPECT_EQ(reloads.size(), 1);
    settle();
    EXPECT_EQ(navigator->current(), mainWindow) << "the same main window, not the sign-in page under it";
    EXPECT_EQ(navigator->depth(), 2);
}

// A refusal is final for that attempt: no balance reload, no closed screen and no lock. The second
// submit on the same confirmation proves that it can still send.
TEST_F(WithdrawTest, ARefusedWithdrawalShowsTheExchangesReasonAndMayBeTriedAgain)
{
    script->answer = WithdrawScript::Answer::refuse;
    WithdrawConfirm *confirm = confirmOf(QStringLiteral("20"));
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    EXPECT_FALSE(TestAsync::await(confirm->submit()));
    ASSERT_EQ(script->withdrawals.size(), 1);
    EXPECT_EQ(script->withdrawals.first(), qMakePair(QStringLiteral("20"), QStringLiteral("My Bank")));
    EXPECT_TRUE(snackText().contains(QStringLiteral("EFunding:Insufficient funds"))) << snackText().toStdString();
    EXPECT_EQ(confirm->outcomeLabel()->text(), snackText());
    EXPECT_EQ(reloads.size(), 0) << "nothing happened";
    EXPECT_EQ(navigator->current(), confirm) << "the screen stays for another try";
    EXPECT_FALSE(confirm->locked());

    script->answer = WithdrawScript::Answer::accept;
    EXPECT_TRUE(TestAsync::await(confirm->submit()));
    EXPECT_EQ(script->withdrawals.size(), 2);
}

// Without an answer the money may have left, so a repeat could pay twice. The balances reload, the
// text must not claim that nothing happened, and the confirmation stays locked.
TEST_F(WithdrawTest, AnUnknownOutcomeSaysWhereToCheckAndKeepsTheSlideLocked)
{
    script->answer = WithdrawScript::Answer::noAnswer;
    WithdrawConfirm *confirm = confirmOf(QStringLiteral("20"));
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    EXPECT_FALSE(TestAsync::await(confirm->submit()));
    EXPECT_EQ(snackText(), MoneyOutcomes::unknownText(MoneyAction::Withdrawal));
    EXPECT_FALSE(snackText().contains(QStringLiteral("Nothing was withdrawn")));
    EXPECT_EQ(confirm->outcomeLabel()->text(), snackText());
    EXPECT_EQ(reloads.size(), 1) << "it may have happened: the balances reload";
    EXPECT_TRUE(confirm->locked());

    // The exchange would accept now, so only the lock can stop the second withdrawal; both the
    // slide and a direct submit() are tried.
    script->answer = WithdrawScript::Answer::accept;
    slide(confirm);
    settle();
    EXPECT_FALSE(TestAsync::await(confirm->submit()));
    EXPECT_EQ(script->withdrawals.size(), 1) << "a second withdrawal needs a new start";
    EXPECT_EQ(navigator->current(), confirm);
}

TEST_F(WithdrawTest, LeavingWhileItRunsStillTellsTheOutcomeOnTheMainWindow)
{
    script->holdWithdrawals = true;
    WithdrawConfirm *confirm = confirmOf(QStringLiteral("20"));
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    // Pressed rather than awaited, because the request stays at the gate until the test releases
    // it below.
    slide(confirm);
    settle();
    ASSERT_EQ(script->withdrawals.size(), 1);
    // The screens go (a sign-out of the flow, or the window's own navigation) while the request runs.
    navigator->returnToMainWindow();
    // Really deletes the closed screens before the answer comes, so the outcome has to be told
    // without the confirmation widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    script->withdrawalGate->release();
    settle();
    EXPECT_EQ(snackText(), QStringLiteral("Withdrawal successful"));
    ASSERT_TRUE(TopSnackBar::current());
    // The bar must belong to the main window's window, since the screen that started the
    // withdrawal no longer exists.
    EXPECT_EQ(TopSnackBar::current()->window(), mainWindow->window());
    EXPECT_EQ(reloads.size(), 1);
    EXPECT_EQ(navigator->current(), mainWindow);
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(script->withdrawals.size(), 1);
}

// Success returns to the main window even through a page opened above the confirmation; a refusal
// shows its reason and leaves that page where it is.
TEST_F(WithdrawTest, AnotherPagePushedWhileItRunsNeitherHidesTheOutcomeNorTheMainWindow)
{
    struct Case
    {
        WithdrawScript::Answer answer;
        const char *reads;
        bool backOnTheMainWindow; // else the pushed page stays on top
    };
    const Case cases[] = {
        {WithdrawScript::Answer::accept, "Withdrawal successful", true},
        {WithdrawScript::Answer::refuse, "EFunding:Insufficient funds", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reads);
        script->holdWithdrawals = true;
        script->answer = c.answer;
        // The script is shared by both rounds, so the record is emptied to make the count of 1
        // hold for each.
        script->withdrawals.clear();
        WithdrawConfirm *confirm = confirmOf(QStringLiteral("20"));
        slide(confirm);
        settle();
        auto *other = new QWidget;
        pushes.push_back(navigator->push(other));
        script->withdrawalGate->release();
        settle();
        EXPECT_TRUE(snackText().contains(QString::fromUtf8(c.reads))) << snackText().toStdString();
        EXPECT_EQ(script->withdrawals.size(), 1);
        if (c.backOnTheMainWindow) {
            EXPECT_EQ(navigator->current(), mainWindow);
            EXPECT_EQ(navigator->depth(), 2);
        } else {
            EXPECT_EQ(navigator->current(), other) << "a refusal closes nothing";
            // Closes the screens that the refusal left open, so the stack is back at the main
            // window as each round expects at its start.
            navigator->returnToMainWindow();
        }
    }
}

TEST_F(WithdrawTest, ADoublePressSendsOneWithdrawalAndBackWaitsMeanwhile)
{
    script->holdWithdrawals = true;
    WithdrawConfirm *confirm = confirmOf(QStringLiteral("20"));
    auto *back = confirm->findChild<QPushButton *>(QStringLiteral("backButton"));
    ASSERT_TRUE(back);
    slide(confirm);
    settle();
    // Returns false at once instead of joining the first request at the gate; the count of 1 below
    // confirms that it sent nothing.
    EXPECT_FALSE(TestAsync::await(confirm->submit())) << "the second press while the first runs";
    // Going back is blocked while the withdrawal runs.
    EXPECT_FALSE(back->isEnabled());
    script->withdrawalGate->release();
    settle();
    EXPECT_EQ(script->withdrawals.size(), 1);
    EXPECT_EQ(snackText(), QStringLiteral("Withdrawal successful"));
    EXPECT_EQ(navigator->current(), mainWindow);
}

TEST_F(WithdrawTest, DestinationLoadRetriesOnceThenClosesTheScreen)
{
    // One error only: the retry finds the queue empty and receives an empty list, so an error
    // followed by an empty list also counts as giving up.
    script->destinations = {QStringLiteral("EAPI:Rate limit exceeded")};
    auto *page = new Withdraw(state, services());
    pushes.push_back(navigator->push(page));
    settle();
    // The first failure is not shown as final; the picker still counts as loading while it waits
    // for its retry.
    EXPECT_EQ(page->bankPicker()->status(), SelectBankWidget::Status::loading);
    EXPECT_EQ(delay->releaseOnly(SelectBankWidget::kRetryDelay), 1);
    settle(); // the second answer: an empty list
    EXPECT_EQ(script->destinationLoads, 2);
    EXPECT_EQ(navigator->current(), mainWindow);
}

// Nothing is queued, so both loads return an empty list, and the first of them already leads to a
// retry. The picker gives up while another page covers its screen, and closing whatever is on top
// would remove the wrong one.
TEST_F(WithdrawTest, AGiveUpNeverClosesAnotherScreen)
{
    auto *page = new Withdraw(state, services());
    pushes.push_back(navigator->push(page));
    settle();
    auto *other = new QWidget;
    pushes.push_back(navigator->push(other));
    EXPECT_EQ(delay->releaseOnly(SelectBankWidget::kRetryDelay), 1);
    settle();
    EXPECT_EQ(page->bankPicker()->status(), SelectBankWidget::Status::gaveUp);
    EXPECT_EQ(navigator->current(), other);
    EXPECT_EQ(navigator->depth(), 4); // the sign-in page, the main window, the screen and the other page
}

// An operation the connector does not offer will not appear on a second try, so the picker shows
// this at once and starts no retry wait.
TEST_F(WithdrawTest, ConnectorWithoutDestinationsShowsNotImplemented)
{
    script->unimplemented = true;
    auto *page = new Withdraw(state, services());
    pushes.push_back(navigator->push(page));
    settle();
    EXPECT_EQ(page->bankPicker()->status(), SelectBankWidget::Status::notProvided);
    EXPECT_TRUE(page->bankPicker()->findChild<NotImplementedWidget *>());
    EXPECT_EQ(delay->releaseOnly(SelectBankWidget::kRetryDelay), 0) << "nothing to retry";
}

TEST_F(WithdrawTest, ClosingWhilePendingTouchesNothing)
{
    script->destinations = {QStringLiteral("down")};
    auto *page = new Withdraw(state, services());
    pushes.push_back(navigator->push(page));
    settle();
    // Closes the page while both its balance wait and the picker's retry are pending.
    navigator->pop();
    settle();
    // Destroys the page now, so that the waits released next end after their widgets are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The balance wait and the retry come due with the screen gone.
    delay->release();
    settle();
    // Still the first load only: the retry that came due did not ask the connector again.
    EXPECT_EQ(script->destinationLoads, 1);
    EXPECT_EQ(navigator->current(), mainWindow);
}
