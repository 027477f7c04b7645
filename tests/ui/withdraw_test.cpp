// The withdraw screens: the amount rules as a table, the destination picker's retry and give-up, the
// fee asked again for the confirmed amount, and withdrawals the exchange accepts or refuses.
#include "account_fixture.h"
#include "ui/funds/select_bank_widget.h"
#include "ui/funds/withdraw.h"
#include "ui/funds/withdraw_confirm.h"
#include "ui/funds/withdraw_rules.h"
#include "ui/funds/withdrawal_info_card.h"

#include "core/exceptions.h"
#include "l10n/app_localizations.h"
#include "ui/trading/submit_slider_button.h"
#include "ui/trading/withdraw_currency_amount_button_group.h"
#include "ui/widgets/not_implemented_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>
#include <variant>

namespace {

using std::chrono::milliseconds;

struct WithdrawScript
{
    // Answers of the destination loads in order: a list, or an error text to throw. None left: empty list.
    QList<std::variant<QList<WithdrawalAddress>, QString>> destinations;
    bool unimplemented = false;
    int destinationLoads = 0;
    // Fees wait at this gate while held.
    bool holdFees = false;
    std::shared_ptr<ManualDelay> feeGate = std::make_shared<ManualDelay>();
    std::optional<double> fee = 2.5; // none: the request fails
    QList<QPair<QString, double>> feeRequests;
    bool refuse = false;
    QList<QPair<QString, QString>> withdrawals;
    double balance = 100.0;
};

class WithdrawConnector : public FakeConnector
{
public:
    WithdrawConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<WithdrawScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QString getBaseCurrency() const override { return QStringLiteral("ZEUR"); }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        co_return AmountMap{{QStringLiteral("XXBT"), 0.5}, {QStringLiteral("ZEUR"), script_->balance}};
    }
    QCoro::Task<QList<WithdrawalAddress>> getWithdrawalAddresses() override
    {
        std::shared_ptr<WithdrawScript> script = script_;
        ++script->destinationLoads;
        if (script->unimplemented)
            throw UnimplementedOperationException(QStringLiteral("getWithdrawalAddresses"));
        if (script->destinations.isEmpty())
            co_return QList<WithdrawalAddress>{};
        const auto next = script->destinations.takeFirst();
        if (std::holds_alternative<QString>(next))
            throw std::runtime_error(std::get<QString>(next).toStdString());
        co_return std::get<QList<WithdrawalAddress>>(next);
    }
    QCoro::Task<double> getWithdrawalFee(QString key, double amount) override
    {
        std::shared_ptr<WithdrawScript> script = script_;
        script->feeRequests.append({key, amount});
        if (script->holdFees) {
            QCoro::Task<void> gate = ManualDelay::source(script->feeGate)(milliseconds(0));
            co_await std::move(gate);
        }
        if (!script->fee)
            throw std::runtime_error("EFunding:Unknown withdraw key");
        co_return *script->fee;
    }
    QCoro::Task<HttpResponse> withdrawFunds(QString amount, QString key) override
    {
        std::shared_ptr<WithdrawScript> script = script_;
        script->withdrawals.append({amount, key});
        if (script->refuse)
            throw std::runtime_error("EFunding:Insufficient funds");
        HttpResponse response;
        response.status = 200;
        response.body = R"({"error":[],"result":{"refid":"FTQcuak"}})";
        co_return response;
    }

private:
    std::shared_ptr<WithdrawScript> script_;
};

QList<WithdrawalAddress> banks()
{
    return {WithdrawalAddress(QStringLiteral("DE89370400440532013000"), true, QStringLiteral("ZEUR"), QStringLiteral("My Bank")),
            WithdrawalAddress(QString(), true, QStringLiteral("ZEUR"), QStringLiteral("Savings"))};
}

class WithdrawTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        state = std::make_shared<MainState>(std::make_shared<WithdrawConnector>(user(), world, script), client(), user(), options());
        navigator->replace(root);
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The withdraw screen on top of the main window, with the balance arrived.
    Withdraw *open()
    {
        auto *page = new Withdraw(state, services());
        pushes.push_back(navigator->push(page));
        settle();
        EXPECT_EQ(delay->releaseOnly(Withdraw::kBalanceDelay), 1);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return page->balance() == script->balance; }));
        return page;
    }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    std::shared_ptr<WithdrawScript> script = std::make_shared<WithdrawScript>();
    std::shared_ptr<MainState> state;
    QWidget *root = new QWidget;
    std::vector<QCoro::Task<QVariant>> pushes;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST(WithdrawRulesTest, AmountAgainstBalance)
{
    const AppLocalizations *before = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    struct Case
    {
        QString text;
        double balance;
        bool valid;
        QString error;
    };
    const Case cases[] = {
        {QStringLiteral("4.99"), 100, false, QStringLiteral("Min withdrawal: €5.0")},
        {QStringLiteral("5"), 100, true, QString()},
        {QStringLiteral("150"), 100, false, QStringLiteral("Insufficient funds (150 < 100.00)")},
        {QStringLiteral("100"), 100, false, QString()}, // the fee comes on top: equal is refused, silently
        {QString(), 100, false, QString()},
        {QStringLiteral("99.99"), 100, true, QString()},
        {QStringLiteral("5"), 0, false, QStringLiteral("Insufficient funds (5 < 0.0000)")}, // the balance never arrived
        {QStringLiteral("0"), 100, false, QStringLiteral("Min withdrawal: €5.0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " of " + std::to_string(c.balance));
        const WithdrawRules::Verdict v = WithdrawRules::check(c.text, c.balance, QStringLiteral("€"));
        EXPECT_EQ(v.valid, c.valid);
        EXPECT_EQ(v.error, c.error);
    }
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(WithdrawRules::check(QStringLiteral("2"), 100, QStringLiteral("€")).error, QStringLiteral("Mindestbetrag: €5.0"));
    AppLocalizations::setCurrent(*before);
    EXPECT_EQ(WithdrawRules::readAmount(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(WithdrawRules::readAmount(QStringLiteral("12.5")), 12.5);
}

TEST_F(WithdrawTest, FirstDestinationChosenAndItsFeeShownInTheSummary)
{
    script->destinations = {banks()};
    script->holdFees = true;
    Withdraw *page = open();
    ASSERT_EQ(script->feeRequests.size(), 1);
    EXPECT_EQ(script->feeRequests.first(), qMakePair(QStringLiteral("My Bank"), 0.0));
    EXPECT_EQ(page->withdrawalKey(), QStringLiteral("My Bank"));
    EXPECT_EQ(page->amountButtons()->amounts(), (QList<int>{10, 20, 30, 50, 70, 90})) << "chosen before the balance arrived";

    page->amountField()->setText(QStringLiteral("50"));
    EXPECT_TRUE(page->infoCard()->isVisibleTo(page));
    EXPECT_EQ(page->infoCard()->feeLine()->text(), QStringLiteral("Exchange Fee: €1.00")) << "the placeholder until the fee arrives";
    script->feeGate->release();
    settle();
    EXPECT_EQ(page->infoCard()->amountLine()->text(), QStringLiteral("Amount to withdraw: €50.00"));
    EXPECT_EQ(page->infoCard()->feeLine()->text(), QStringLiteral("Exchange Fee: €2.50"));
    EXPECT_EQ(page->infoCard()->totalLine()->text(), QStringLiteral("Total: €47.50"));

    page->amountField()->clear();
    EXPECT_TRUE(page->infoCard()->amountLine()->text().isEmpty());
    EXPECT_TRUE(page->errorLabel()->text().isEmpty());
    page->openSummary();
    EXPECT_EQ(navigator->current(), page) << "an empty field opens nothing";
    page->amountField()->setText(QStringLiteral("100"));
    page->openSummary();
    EXPECT_EQ(navigator->current(), page) << "the whole balance cannot be withdrawn";
}

TEST_F(WithdrawTest, FeeIsAskedAgainForTheConfirmedAmountAndNeverShownBeforeItArrives)
{
    script->destinations = {banks()};
    Withdraw *page = open();
    script->holdFees = true;
    script->fee = 0.91;
    page->amountField()->setText(QStringLiteral("50"));
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    ASSERT_EQ(script->feeRequests.size(), 2);
    EXPECT_EQ(script->feeRequests.last(), qMakePair(QStringLiteral("My Bank"), 50.0));

    EXPECT_EQ(confirm->feeValue()->text(), QStringLiteral("…"));
    EXPECT_EQ(confirm->receiveValue()->text(), QStringLiteral("…"));
    EXPECT_FALSE(TestAsync::await(confirm->submit())) << "no withdrawal without the fee of this amount";
    EXPECT_TRUE(script->withdrawals.isEmpty());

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
    script->fee.reset();
    Withdraw *page = open();
    EXPECT_TRUE(page->feeError()->isVisibleTo(page));
    page->amountField()->setText(QStringLiteral("20"));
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

TEST_F(WithdrawTest, ARefusedWithdrawalIsAFailure)
{
    script->destinations = {banks()};
    script->refuse = true;
    Withdraw *page = open();
    page->amountField()->setText(QStringLiteral("20"));
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    settle();
    EXPECT_FALSE(TestAsync::await(confirm->submit()));
    ASSERT_EQ(script->withdrawals.size(), 1);
    EXPECT_EQ(script->withdrawals.first(), qMakePair(QStringLiteral("20"), QStringLiteral("My Bank")));
    EXPECT_EQ(snackText(), QStringLiteral("The withdrawal failed. Nothing was withdrawn."));
    EXPECT_EQ(navigator->current(), confirm) << "the screen stays for another try";
}

TEST_F(WithdrawTest, SuccessReturnsToTheExistingMainWindow)
{
    script->destinations = {banks()};
    Withdraw *page = open();
    page->bankPicker()->choose(1);
    page->amountField()->setText(QStringLiteral("30"));
    page->openSummary();
    auto *confirm = qobject_cast<WithdrawConfirm *>(navigator->current());
    ASSERT_TRUE(confirm);
    settle();
    EXPECT_TRUE(TestAsync::await(confirm->submit()));
    EXPECT_EQ(script->withdrawals.first(), qMakePair(QStringLiteral("30"), QStringLiteral("Savings")));
    EXPECT_EQ(snackText(), QStringLiteral("Withdrawal successful"));
    settle();
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(navigator->current(), root) << "the same main window, no second one on top";
}

TEST_F(WithdrawTest, DestinationLoadRetriesOnceThenClosesTheScreen)
{
    script->destinations = {QStringLiteral("EAPI:Rate limit exceeded")};
    auto *page = new Withdraw(state, services());
    pushes.push_back(navigator->push(page));
    settle();
    EXPECT_EQ(page->bankPicker()->status(), SelectBankWidget::Status::loading);
    EXPECT_EQ(delay->releaseOnly(SelectBankWidget::kRetryDelay), 1);
    settle(); // the second answer: an empty list
    EXPECT_EQ(script->destinationLoads, 2);
    EXPECT_EQ(navigator->current(), root);
}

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
    EXPECT_EQ(navigator->depth(), 3);
}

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
    navigator->pop();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The balance wait and the retry come due with the screen gone.
    delay->release();
    settle();
    EXPECT_EQ(script->destinationLoads, 1);
    EXPECT_EQ(navigator->current(), root);
}
