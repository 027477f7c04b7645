// The buy screen: the input check as a table, the percentage buttons' text, and submissions against a
// connector whose answers the test scripts (placed, refused, placed but the review prompt failing).
#include "money_screen_fixture.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/order_checks.h"
#include "ui/trading/order_summary_card.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "storage/store_review.h"
#include "ui/widgets/navigation_action.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextDocument>

#include <limits>

#include <stdexcept>

namespace {

// The defaults describe a market order that passes, so each case only changes what it is about.
// The total is given apart from the amount and not calculated here, which lets a case set the two
// at odds. The balance of a million lies far above the cap, so it does not interfere, and nullopt
// means that no balance is known.
BuyCheck::Input input(double amount, double total, std::optional<double> balance = 1e6, QString type = QStringLiteral("market"),
                      double limit = 0.0)
{
    BuyCheck::Input in;
    in.amount = amount;
    in.total = total;
    in.amountTextEmpty = false;
    in.price = 100.0;
    // At a price of 100 this minimum is worth 1.00 EUR, less than costmin. An order can therefore
    // pass the first minimum and fail the second.
    in.ordermin = 0.01;
    in.costmin = 5.0;
    in.availableBalance = balance;
    in.orderType = std::move(type);
    in.limitPrice = limit;
    in.base = QStringLiteral("SOL");
    in.quote = QStringLiteral("EUR");
    in.currencySymbol = QStringLiteral("€");
    return in;
}

const QString kCap = QStringLiteral("Currently there is a max per order buy amount: 5,000.00€");
// Only the beginning of the message: the case appends the balance as it is formatted, such as
// 4,000.00.
const QString kBalance = QStringLiteral("The total value is greater than the available balance: ");
const QString kLimit = QStringLiteral("Limit price can't be higher than current price");
const QString kBalanceFailed = QStringLiteral("The available balance could not be loaded. Please open this page again.");

} // namespace

TEST(BuyCheckTest, EdgesOfTheInputCheck)
{
    struct Case
    {
        const char *name;
        BuyCheck::Input in;
        bool disabled;
        QString message;
    };
    // With no minimum quantity, only a check for zero itself can refuse the order. The message
    // then names 0 * 100 = 0.00 EUR.
    BuyCheck::Input zeroNoMin = input(0.0, 0.0);
    zeroNoMin.ordermin = 0.0;
    // The same amount as in the fiat case. Only the unit of entry differs, and with it the
    // message: a count of SOL in place of a price in EUR.
    BuyCheck::Input inBase = input(0.001, 0.1);
    inBase.inBase = true;
    BuyCheck::Input emptyText = input(1.0, 100.0);
    emptyText.amountTextEmpty = true;
    // No balance is known here either, but the load has ended. Waiting stays silent, while a
    // failure gives the user a reason.
    BuyCheck::Input failed = input(1.0, 100.0, std::nullopt);
    failed.balanceFailed = true;
    const double inf = std::numeric_limits<double>::infinity();
    // The cases at the end fix which message wins when several apply: the limit price before the
    // cap, the cap before the balance. Exact edges pass, such as 4,000 against a balance of 4,000.
    // In the limit case at 90, 0.055 * 90 is 4.95 and misses costmin, although the same quantity
    // at the market price of 100 would be 5.50 and pass.
    const Case cases[] = {
        {"amount 0 fails even without ordermin", zeroNoMin, true, QStringLiteral("Minimum price: 0.00 EUR")},
        {"below ordermin, entered in fiat", input(0.001, 0.1), true, QStringLiteral("Minimum price: 1.00 EUR")},
        {"below ordermin, entered in the asset", inBase, true, QStringLiteral("Minimum count: 0.01 SOL")},
        {"exactly ordermin passes step 1, costmin still catches", input(0.01, 1.0), true, QStringLiteral("Minimum amount: €5.00")},
        {"valid", input(1.0, 100.0), false, QString()},
        {"empty text refuses without a message", emptyText, true, QString()},
        {"a negative amount is refused", input(-1.0, -100.0), true, QStringLiteral("Minimum price: 1.00 EUR")},
        {"an infinite amount is refused", input(inf, inf), true, QStringLiteral("Minimum price: 1.00 EUR")},
        {"a total past what a number holds is refused", input(1e300, inf), true, QStringLiteral("Enter a valid amount")},
        {"balance unknown refuses until it arrives", input(1.0, 100.0, std::nullopt), true, QString()},
        {"balance failed to load says so", failed, true, kBalanceFailed},
        {"the cap applies while the balance is unknown", input(1000.0, 100000.0, std::nullopt), true, kCap},
        {"total exactly the balance passes", input(40.0, 4000.0, 4000.0), false, QString()},
        {"total above the balance", input(50.0, 5000.0, 4000.0), true, kBalance + QStringLiteral("4,000.00")},
        {"a limit order's cost counts at the limit price", input(0.055, 4.95, 1e6, QStringLiteral("limit"), 90.0), true,
         QStringLiteral("Minimum amount: €5.00")},
        {"total exactly the cap passes", input(50.0, 5000.0, 10000.0), false, QString()},
        {"total just over the cap", input(50.0001, 5000.01, 10000.0), true, kCap},
        {"cap wins over balance", input(60.0, 6000.0, 4000.0), true, kCap},
        {"limit at the price passes", input(1.0, 100.0, 1000.0, QStringLiteral("limit"), 100.0), false, QString()},
        {"limit above the price", input(1.0, 100.0, 1000.0, QStringLiteral("limit"), 100.5), true, kLimit},
        {"limit wins over cap", input(60.0, 6000.0, 4000.0, QStringLiteral("limit"), 101.0), true, kLimit},
        {"limit without a price is refused", input(1.0, 100.0, 1000.0, QStringLiteral("limit"), 0.0), true,
         QStringLiteral("Enter a limit price")},
    };
    // These tests have no fixture to restore the language. The loop uses only EXPECT, which goes
    // on after a failure, so the line that puts the former texts back is reached.
    const AppLocalizations *before = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrderVerdict verdict = BuyCheck::check(c.in);
        EXPECT_EQ(verdict.disabled, c.disabled);
        EXPECT_EQ(verdict.message, c.message);
    }
    AppLocalizations::setCurrent(*before);
}

TEST(BuyCheckTest, PercentageText)
{
    // The full balance is not used up: 100 percent of 1000 gives 99 percent of it, 990.00.
    EXPECT_EQ(BuyCheck::percentageText(1000.0, false, 100.0, 2, 2, 100.0), QStringLiteral("990.00"));
    // Fiat at the currency's decimals, whatever the lot decimals: not "625.00680000".
    EXPECT_EQ(BuyCheck::percentageText(631.32, false, 100.0, 8, 2, 100.0), QStringLiteral("625.00"));
    // The part held back applies to the full 100 percent only: half of 1000 is the whole 500, and
    // 500 / 30000 is 0.016666... The result is cut at eight decimals and not rounded, since
    // rounding would end in 7 and cost more than the 500.
    EXPECT_EQ(BuyCheck::percentageText(1000.0, true, 30000.0, 8, 2, 50.0), QStringLiteral("0.01666666"));
    // Without a balance there is no text at all, so the button cannot write a zero into the field.
    EXPECT_EQ(BuyCheck::percentageText(std::nullopt, false, 100.0, 2, 2, 25.0), std::nullopt);
    // No price yet: entering in the asset has nothing to divide by.
    EXPECT_EQ(BuyCheck::percentageText(1000.0, true, 0.0, 8, 2, 50.0), std::nullopt);
}

namespace {

// Shared by the test and the connector, so a test can change an answer while the page is open, and
// the next call follows it.
struct BuyScript
{
    AmountMap balances{{QStringLiteral("EUR"), 1000.0}};
    std::shared_ptr<ManualDelay> balanceGate; // set: the balance waits until the test releases it
    bool balanceFails = false;
    bool refuse = false;
    // Quantities of market orders as the text that was sent. This list and the limits are filled
    // before a refusal is thrown, so they count attempts and not successes.
    QStringList buys;
    QList<QPair<double, double>> limits;
    std::optional<int> priceDecimals; // the pair's, as the exchange names them; none: it cannot say
    QStringList priceDecimalPairs;
};

HttpResponse accepted()
{
    HttpResponse response;
    response.status = 200;
    response.body = "{}";
    return response;
}

class BuyConnector : public FakeConnector
{
public:
    BuyConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<BuyScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QString getBaseCurrency() const override { return QStringLiteral("EUR"); }
    // Waits at the gate first and then fails or answers, so a test may still change the outcome
    // while the page is waiting.
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        // The local copy lives in the coroutine's frame. It keeps the script alive if the
        // connector is destroyed while the call waits at the gate.
        auto script = script_;
        if (script->balanceGate) {
            // The duration is zero because it is the test's release that ends this wait and not a
            // clock.
            QCoro::Task<void> gate = ManualDelay::source(script->balanceGate)(std::chrono::milliseconds(0));
            co_await std::move(gate);
        }
        if (script->balanceFails)
            throw std::runtime_error("EAPI:Invalid nonce");
        co_return AmountMap(script->balances);
    }
    QCoro::Task<HttpResponse> buy(TickerInfo, QString amount, std::optional<double>) override
    {
        auto script = script_;
        script->buys.append(amount);
        if (script->refuse)
            throw std::runtime_error("EOrder:Insufficient funds");
        co_return accepted();
    }
    // Notes the pair before anything else, so a test can wait for the question even when the
    // answer is an exception.
    QCoro::Task<int> getPriceDecimals(QString pair) override
    {
        script_->priceDecimalPairs.append(pair);
        if (!script_->priceDecimals)
            throw std::runtime_error("no pair data");
        co_return *script_->priceDecimals;
    }
    QCoro::Task<HttpResponse> buyLimit(TickerInfo, double volume, double price) override
    {
        auto script = script_;
        script->limits.append({volume, price});
        if (script->refuse)
            throw std::runtime_error("EOrder:Invalid price");
        co_return accepted();
    }

private:
    std::shared_ptr<BuyScript> script_;
};

class FailingReview : public StoreReview
{
public:
    // The co_return after the throw is never reached, but it makes this function a coroutine. The
    // exception is then stored in the task and comes out where the task is awaited, not at the
    // call.
    QCoro::Task<bool> isAvailable() override { throw std::runtime_error("no store"); co_return false; }
    QCoro::Task<void> requestReview() override { co_return; }
};

class BuyScreenTest : public MoneyScreenFixture
{
protected:
    void SetUp() override
    {
        MoneyScreenFixture::SetUp();
        // Replaces the state with one on the scripted connector. This has to follow the base
        // class, which supplies the user, the world and the client.
        state = std::make_shared<MainState>(std::make_shared<BuyConnector>(user(), world, script), client(), user(), options());
    }
    // At a price of 100 the minimum quantity is worth 1.00 EUR. The costmin of 0.5 lies below
    // that, so in these tests the quantity decides what is too small.
    static TickerInfo sol()
    {
        Json record = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 100.0);
        record["tradingPair"]["ordermin"] = 0.01;
        record["tradingPair"]["costmin"] = 0.5;
        record["tradingPair"]["lot_decimals"] = 4;
        return TickerInfo::fromJson(record);
    }
    // Opens the screen, waits for its balance and types an amount in fiat.
    BuyCrypto *open(const QString &fiat)
    {
        auto *page = new BuyCrypto(sol(), state, services());
        result = navigator->push(page);
        // Both conditions matter. Without a balance the slide stays refused, and an amount typed
        // before the field has switched to fiat would be taken as a quantity of SOL.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value() && !page->amountField()->inBase(); }));
        page->amountField()->lineEdit()->setText(fiat);
        return page;
    }

    // Created with the fixture and not in SetUp(), so it is there when SetUp() hands it to the
    // connector.
    std::shared_ptr<BuyScript> script = std::make_shared<BuyScript>();
};

} // namespace

TEST_F(BuyScreenTest, OpensRefusedWithTheMinimumMessage)
{
    auto *page = new BuyCrypto(sol(), state, services());
    result = navigator->push(page);
    // The field starts in the asset and switches to fiat by itself. The message names a price only
    // after that switch.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    EXPECT_TRUE(page->submitDisabled());
    // Nothing has been typed, so the amount is zero, and the minimum is worth 0.01 * 100 = 1.00
    // EUR.
    EXPECT_EQ(page->errorText(), QStringLiteral("Minimum price: 1.00 EUR"));
    // A choice of type does not check again.
    page->setOrderType(QStringLiteral("limit"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Minimum price: 1.00 EUR"));
}

TEST_F(BuyScreenTest, MarketBuyClosesWithTheBoughtResultEvenWhenTheReviewPromptFails)
{
    // The review prompt throws as soon as it is asked. The order is placed by then, so the failure
    // may only reach the log and must not turn the purchase into an error.
    state->appPrefs = AppPrefs(prefsPath(), {}, std::make_shared<FailingReview>());
    // Set so that its disappearance after the purchase can be seen: the old balance no longer
    // holds once money was spent.
    state->userOverview.availableBalance.setItem(1000.0);
    BuyCrypto *page = open(QStringLiteral("50"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    // Started before the submission, because the capture has to be in place when the prompt fails.
    DebugLog::Capture log;
    EXPECT_TRUE(TestAsync::await(page->submit()));
    // 50 EUR at a price of 100 are 0.5 SOL, sent without trailing zeros.
    EXPECT_EQ(script->buys, QStringList{QStringLiteral("0.5")});
    EXPECT_EQ(snackText(), QStringLiteral("0.5 SOLEUR were successfully BOUGHT"));
    EXPECT_TRUE(log.contains(QStringLiteral("Error checking for app rating")));
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
    // The task is moved out of the fixture, so this answer can be taken once.
    const QVariant answer = TestAsync::await(std::move(*result));
    EXPECT_EQ(answer.value<NavigationAction>(), NavigationAction::boughtSuccessfully);
}

TEST_F(BuyScreenTest, ARefusedMarketBuyShowsTheFailureAndStays)
{
    script->refuse = true;
    BuyCrypto *page = open(QStringLiteral("50"));
    // Becomes null if the page is deleted, so a page that closed by mistake is found before its
    // pointer is used below.
    QPointer<BuyCrypto> alive(page);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_EQ(snackText(), QStringLiteral("The buy order failed, please try again"));
    ASSERT_TRUE(alive);
    EXPECT_EQ(navigator->current(), page);
    // The amount is still in the field, so the user can try again without typing it anew.
    EXPECT_EQ(page->amountField()->lineEdit()->text(), QStringLiteral("50"));
}

TEST_F(BuyScreenTest, LimitBuyRefusedShowsTheFailureAndPlacedReturnsToTheMainWindow)
{
    script->refuse = true;
    BuyCrypto *page = open(QStringLiteral("50"));
    page->setOrderType(QStringLiteral("limit"));
    // Below the market price of 100, since a buy limit above it is refused before anything is
    // sent.
    page->limitField()->setText(QStringLiteral("99.5"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_EQ(snackText(), QStringLiteral("The limit order failed, please try again"));
    EXPECT_EQ(navigator->current(), page);

    script->refuse = false;
    // The same page submits again: a refused order is known not to have been placed, so the slide
    // is not used up by it.
    EXPECT_TRUE(TestAsync::await(page->submit()));
    // Two entries for one placed order, because the refused attempt was noted as well.
    ASSERT_EQ(script->limits.size(), 2);
    // 50 EUR at a limit of 99.5 is 0.50251256 SOL at the pair's eight quantity decimals.
    EXPECT_EQ(script->limits.last(), qMakePair(0.50251256, 99.5));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("LimitOrder for 0.50251256 SOLEUR was successfully placed"))) << snackText().toStdString();
    // Only the page at the bottom is left on the stack.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(BuyScreenTest, AnEmptyLimitPriceKeepsTheSliderRefused)
{
    BuyCrypto *page = open(QStringLiteral("50"));
    page->setOrderType(QStringLiteral("limit"));
    // A price is entered first, so the check has to notice that it was taken away again and must
    // not go on with the old value.
    page->limitField()->setText(QStringLiteral("1"));
    page->limitField()->clear();
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), QStringLiteral("Enter a limit price"));
    // The submission checks for itself and does not rely on the slider being disabled, so a direct
    // call is refused too.
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->limits.isEmpty());
}

TEST_F(BuyScreenTest, HundredPercentFillsNinetyNineOfTheBalanceAndStarTwiceReturnsAddedFavorite)
{
    // Opened with an empty amount, so the text found afterwards can only come from the percentage
    // button.
    BuyCrypto *page = open(QString());
    page->onPercentage(100.0);
    EXPECT_EQ(page->amountField()->lineEdit()->text(), QStringLiteral("990.00"));
    EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();

    // Two presses lead back to where the star began, yet the page still answers that a favourite
    // was added.
    page->onToggleFavorite();
    page->onToggleFavorite();
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return backend.server().requestsTo("POST", QStringLiteral("/api/ticker/favorite")).size() >= 2;
    }));
    // The condition is never true, so this simply runs the event loop for 100 ms. The requests
    // have arrived at the server, but the page still has to handle their answers before it is
    // left.
    TestAsync::spinUntil([] { return false; }, 100);
    page->leave();
    EXPECT_EQ(TestAsync::await(std::move(*result)).toString(), QStringLiteral("addedFavorite"));
}

TEST_F(BuyScreenTest, SwitchingToLimitWithoutAPriceRefusesAtOnce)
{
    // The market amount passed; the limit order has no price yet and must not go out at 0.
    BuyCrypto *page = open(QStringLiteral("50"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    page->setOrderType(QStringLiteral("limit"));
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), QStringLiteral("Enter a limit price"));
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->limits.isEmpty());
    // Going back to market lifts the refusal without another key press, because the missing limit
    // price no longer counts.
    page->setOrderType(QStringLiteral("market"));
    EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
}

TEST_F(BuyScreenTest, TheSlideWaitsForTheBalanceAndChecksAgainWhenItArrives)
{
    // Set before the page is created, as the page asks for the balance when it opens.
    script->balanceGate = std::make_shared<ManualDelay>();
    auto *page = new BuyCrypto(sol(), state, services());
    result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    page->amountField()->lineEdit()->setText(QStringLiteral("50"));
    // Nothing says the order can be paid yet.
    EXPECT_TRUE(page->submitDisabled());
    // The attempt comes to nothing and is not kept for later, as the last line of this test shows.
    EXPECT_FALSE(TestAsync::await(page->submit()));
    // The cap holds before any balance is known.
    page->amountField()->lineEdit()->setText(QStringLiteral("6000"));
    EXPECT_EQ(page->errorText(), kCap);
    // Back to an amount that can be paid, so that only the missing balance stands in the way when
    // it is released.
    page->amountField()->lineEdit()->setText(QStringLiteral("50"));

    script->balanceGate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value(); }));
    // Checked again on arrival, with no key pressed.
    EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    // The arrival enables the slide but sends nothing: the earlier attempt must not turn into an
    // order by itself.
    EXPECT_TRUE(script->buys.isEmpty());
}

TEST_F(BuyScreenTest, ABalanceThatFailsToLoadKeepsTheSlideRefusedWithAReason)
{
    script->balanceFails = true;
    auto *page = new BuyCrypto(sol(), state, services());
    result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    page->amountField()->lineEdit()->setText(QStringLiteral("50"));
    // The failure arrives some time after the text was typed, so the test waits for the message.
    // The check has to run again without any input.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->errorText() == kBalanceFailed; })) << page->errorText().toStdString();
    EXPECT_TRUE(page->submitDisabled());
    // The same reason must stand in the label under the field, where the user sees it, and not
    // only in the page's own state.
    EXPECT_EQ(page->amountField()->findChild<QLabel *>(QStringLiteral("anzahlError"))->text(), kBalanceFailed);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->buys.isEmpty());
}

TEST_F(BuyScreenTest, APastedAmountTooLargeForANumberNeverEnablesTheSlide)
{
    BuyCrypto *page = open(QString());
    page->amountField()->switchBaseCurrency(); // in the asset: Kraken keeps every digit of it
    ASSERT_TRUE(page->amountField()->inBase());
    // A 1 with 307 zeros is 1e307 and still fits a double, whose limit is about 1.8e308. Times the
    // price of 100 it would be 1e309, so it is the total that becomes infinite. insert() passes
    // the validator as a paste does, while setText() would go around it.
    page->amountField()->lineEdit()->insert(QStringLiteral("1") + QString(307, QLatin1Char('0')));
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_FALSE(page->errorText().isEmpty());
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->buys.isEmpty());
}

TEST_F(BuyScreenTest, KrakensQuoteCodeNeverReachesTheUser)
{
    Json record = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 440.0);
    // Kraken names the euro ZEUR in this field. The balance map uses EUR as its key, so the page
    // must find the balance and write its messages with the plain name.
    record["tradingPair"]["quote"] = "ZEUR"; // wsname stays "SOL/EUR"
    record["tradingPair"]["ordermin"] = 0.01;
    auto *page = new BuyCrypto(TickerInfo::fromJson(record), state, services());
    result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value() && !page->amountField()->inBase(); }));
    page->amountField()->lineEdit()->setText(QStringLiteral("1"));
    // The minimum is worth 0.01 * 440 = 4.40 EUR, and the 1 EUR typed lies below it.
    EXPECT_EQ(page->errorText(), QStringLiteral("Minimum price: 4.40 EUR"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("availableLabel"))->text(), QStringLiteral("Available: 1,000.00 EUR"));
}

namespace {

// The price is a parameter because the tests need the same pair both as an expensive coin and as
// one far below a cent. All else stays equal.
TickerInfo eth(double price)
{
    Json record = FakeBackend::tickerRecord(5, QStringLiteral("ETH"), QStringLiteral("Ethereum"), price);
    record["tradingPair"]["ordermin"] = 0.001;
    record["tradingPair"]["costmin"] = 0.5;
    record["tradingPair"]["lot_decimals"] = 8;
    return TickerInfo::fromJson(record);
}

// The row is rich text. The document strips the markup, and the non-breaking spaces become plain
// ones, so the expected strings can be written as they are read. The page must contain an
// OrderSummaryCard, as the result of the search is used directly.
QString summaryRow(QWidget *page, int row)
{
    QTextDocument document;
    document.setHtml(page->findChild<OrderSummaryCard *>()->rowLabel(row)->text());
    return document.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
}

} // namespace

TEST_F(BuyScreenTest, AFiatAmountOfALimitBuyConvertsAtTheLimitPriceAndTheOrderAgrees)
{
    auto *page = new BuyCrypto(eth(2900.0), state, services());
    result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value() && !page->amountField()->inBase(); }));
    // The amount comes before the type and the price, so both later steps have to convert a
    // quantity that was already worked out at the market price.
    page->amountField()->lineEdit()->setText(QStringLiteral("30"));
    page->setOrderType(QStringLiteral("limit"));
    page->limitField()->setText(QStringLiteral("2500"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();

    // 30 EUR at a limit of 2,500 is 0.012 ETH, not 30 / 2,900.
    EXPECT_EQ(summaryRow(page, 0), QStringLiteral("buy  0.012 ETHEUR"));
    EXPECT_EQ(summaryRow(page, 1), QStringLiteral("at €2,500.00/ETHEUR"));
    EXPECT_EQ(summaryRow(page, 2), QStringLiteral("for a total of €30.00"));
    EXPECT_TRUE(TestAsync::await(page->submit()));
    ASSERT_EQ(script->limits.size(), 1);
    // The order carries the same quantity as the summary. Had it kept the market price, it would
    // have sent about 0.01034 ETH.
    EXPECT_EQ(script->limits.first(), qMakePair(0.012, 2500.0));

    // Back to market: the amount is worth a quantity at the market price again.
    auto *again = new BuyCrypto(eth(2900.0), state, services());
    result = navigator->push(again);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return again->availableBalance().has_value() && !again->amountField()->inBase(); }));
    again->amountField()->lineEdit()->setText(QStringLiteral("29"));
    again->setOrderType(QStringLiteral("limit"));
    again->limitField()->setText(QStringLiteral("2000"));
    // 29 EUR at the limit of 2,000 are 0.0145 ETH. The next check wants 29 / 2,900 = 0.01, so the
    // limit price left in its field no longer counts for a market order.
    EXPECT_DOUBLE_EQ(again->amountField()->anzahlBase(), 0.0145);
    again->setOrderType(QStringLiteral("market"));
    EXPECT_DOUBLE_EQ(again->amountField()->anzahlBase(), 0.01);
}

TEST_F(BuyScreenTest, LimitPricesOfSubCentCoinsAreEnteredAndShownInFull)
{
    struct Case
    {
        const char *name;
        double price;
        const char *typed;
        const char *kept;
        const char *shown; // the summary's price row
        std::optional<int> pairDecimals = std::nullopt; // what the exchange says of the pair
    };
    // Digits beyond the limit are dropped as they are typed and not rounded: with ten decimals
    // 0.000012345678912 ends in 3456, where rounding would give 3457. With one decimal 2500.555 is
    // kept as 2500.5, and the summary still writes two decimals, 2,500.50.
    const Case cases[] = {
        {"a euro price at least at cents", 2900.0, "2500.5", "2500.5", "at €2,500.50/ETHEUR"},
        {"a sub-cent coin keeps its digits", 0.00002, "0.00001234", "0.00001234", "at €0.00001234/ETHEUR"},
        {"ten decimals at most while the pair's are unknown", 0.00002, "0.000012345678912", "0.0000123456",
         "at €0.0000123456/ETHEUR"},
        {"the pair's own decimals", 2900.0, "2500.555", "2500.5", "at €2,500.50/ETHEUR", 1},
        {"a sub-cent pair's own decimals", 0.00002, "0.000012345678", "0.00001234", "at €0.00001234/ETHEUR", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page is made, because the page asks for the decimals on its own when it
        // opens.
        script->priceDecimals = c.pairDecimals;
        script->priceDecimalPairs.clear();
        auto *page = new BuyCrypto(eth(c.price), state, services());
        result = navigator->push(page);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !script->priceDecimalPairs.isEmpty(); }));
        // The wait above ends when the question has been asked. This lets the answer or the
        // failure reach the page before its decimals are read.
        QCoreApplication::processEvents();
        // The pair is asked for once, by its name without a slash.
        EXPECT_EQ(script->priceDecimalPairs, QStringList{QStringLiteral("ETHEUR")});
        // When the exchange cannot say, the page falls back to ten decimals instead of blocking
        // the entry.
        EXPECT_EQ(page->priceDecimals(), c.pairDecimals.value_or(10));
        page->setOrderType(QStringLiteral("limit"));
        page->limitField()->setFocus();
        // Typed key by key, so each character passes the field's validator as it does for a user.
        // setText() would skip it and keep all the digits.
        QTest::keyClicks(page->limitField(), QLatin1String(c.typed));
        EXPECT_EQ(page->limitField()->text(), QLatin1String(c.kept));
        EXPECT_EQ(summaryRow(page, 1), QString::fromUtf8(c.shown));
        // A blank widget takes the page's place, so the page of one case does not lie under that
        // of the next.
        navigator->replace(new QWidget);
    }
}
