// The buy screen: the input check as a table, the percentage buttons' text, and submissions against a
// connector whose answers the test scripts (placed, refused, placed but the review prompt failing).
#include "account_fixture.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/order_checks.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "storage/store_review.h"
#include "ui/widgets/navigation_action.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

namespace {

BuyCheck::Input input(double amount, double total, std::optional<double> balance = {}, QString type = QStringLiteral("market"),
                      double limit = 0.0)
{
    BuyCheck::Input in;
    in.amount = amount;
    in.total = total;
    in.amountTextEmpty = false;
    in.price = 100.0;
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
const QString kBalance = QStringLiteral("The total value is greater than the available balance: ");
const QString kLimit = QStringLiteral("Limit price can't be higher than current price");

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
    BuyCheck::Input zeroNoMin = input(0.0, 0.0);
    zeroNoMin.ordermin = 0.0;
    BuyCheck::Input inBase = input(0.001, 0.1);
    inBase.inBase = true;
    BuyCheck::Input emptyText = input(1.0, 100.0);
    emptyText.amountTextEmpty = true;
    const Case cases[] = {
        {"amount 0 fails even without ordermin", zeroNoMin, true, QStringLiteral("Minimum price: 0.0000 EUR")},
        {"below ordermin, entered in fiat", input(0.001, 0.1), true, QStringLiteral("Minimum price: 1.0000 EUR")},
        {"below ordermin, entered in the asset", inBase, true, QStringLiteral("Minimum count: 0.01 SOL")},
        {"exactly ordermin passes step 1, costmin still catches", input(0.01, 1.0), true, QStringLiteral("Minimum amount: €5.0")},
        {"valid", input(1.0, 100.0), false, QString()},
        {"empty text refuses without a message", emptyText, true, QString()},
        {"balance unknown: no balance or cap test", input(1000.0, 100000.0), false, QString()},
        {"total exactly the balance passes", input(40.0, 4000.0, 4000.0), false, QString()},
        {"total above the balance", input(50.0, 5000.0, 4000.0), true, kBalance + QStringLiteral("4000.0")},
        {"total exactly the cap passes", input(50.0, 5000.0, 10000.0), false, QString()},
        {"total just over the cap", input(50.0001, 5000.01, 10000.0), true, kCap},
        {"cap wins over balance", input(60.0, 6000.0, 4000.0), true, kCap},
        {"limit at the price passes", input(1.0, 100.0, 1000.0, QStringLiteral("limit"), 100.0), false, QString()},
        {"limit above the price", input(1.0, 100.0, 1000.0, QStringLiteral("limit"), 100.5), true, kLimit},
        {"limit wins over cap", input(60.0, 6000.0, 4000.0, QStringLiteral("limit"), 101.0), true, kLimit},
        {"limit without a price is refused", input(1.0, 100.0, 1000.0, QStringLiteral("limit"), 0.0), true,
         QStringLiteral("Enter a limit price")},
    };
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
    EXPECT_EQ(BuyCheck::percentageText(1000.0, false, 100.0, 2, 100.0), QStringLiteral("990.00"));
    EXPECT_EQ(BuyCheck::percentageText(1000.0, true, 30000.0, 8, 50.0), QStringLiteral("0.01666666"));
    EXPECT_EQ(BuyCheck::percentageText(std::nullopt, false, 100.0, 2, 25.0), std::nullopt);
    // No price yet: entering in the asset has nothing to divide by.
    EXPECT_EQ(BuyCheck::percentageText(1000.0, true, 0.0, 8, 50.0), std::nullopt);
}

namespace {

struct BuyScript
{
    AmountMap balances{{QStringLiteral("EUR"), 1000.0}};
    bool refuse = false;
    QStringList buys;
    QList<QPair<double, double>> limits;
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
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        auto script = script_;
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
    QCoro::Task<bool> isAvailable() override { throw std::runtime_error("no store"); co_return false; }
    QCoro::Task<void> requestReview() override { co_return; }
};

class BuyScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        state = std::make_shared<MainState>(std::make_shared<BuyConnector>(user(), world, script), client(), user(), options());
        navigator->replace(new QWidget);
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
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
        EXPECT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value() && !page->amountField()->inBase(); }));
        page->amountField()->lineEdit()->setText(fiat);
        return page;
    }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    std::shared_ptr<BuyScript> script = std::make_shared<BuyScript>();
    std::shared_ptr<MainState> state;
    std::optional<QCoro::Task<QVariant>> result;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(BuyScreenTest, OpensRefusedWithTheMinimumMessage)
{
    auto *page = new BuyCrypto(sol(), state, services());
    result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), QStringLiteral("Minimum price: 1.0000 EUR"));
    // A choice of type does not check again.
    page->setOrderType(QStringLiteral("limit"));
    EXPECT_EQ(page->errorText(), QStringLiteral("Minimum price: 1.0000 EUR"));
}

TEST_F(BuyScreenTest, MarketBuyClosesWithTheBoughtResultEvenWhenTheReviewPromptFails)
{
    state->appPrefs = AppPrefs(prefsPath(), {}, std::make_shared<FailingReview>());
    state->userOverview.availableBalance.setItem(1000.0);
    BuyCrypto *page = open(QStringLiteral("50"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    DebugLog::Capture log;
    EXPECT_TRUE(TestAsync::await(page->submit()));
    EXPECT_EQ(script->buys, QStringList{QStringLiteral("0.5")});
    EXPECT_EQ(snackText(), QStringLiteral("0.5 SOLEUR were successfully BOUGHT"));
    EXPECT_TRUE(log.contains(QStringLiteral("Error checking for app rating")));
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
    const QVariant answer = TestAsync::await(std::move(*result));
    EXPECT_EQ(answer.value<NavigationAction>(), NavigationAction::boughtSuccessfully);
}

TEST_F(BuyScreenTest, ARefusedMarketBuyShowsTheFailureAndStays)
{
    script->refuse = true;
    BuyCrypto *page = open(QStringLiteral("50"));
    QPointer<BuyCrypto> alive(page);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_EQ(snackText(), QStringLiteral("The buy order failed, please try again"));
    ASSERT_TRUE(alive);
    EXPECT_EQ(navigator->current(), page);
    EXPECT_EQ(page->amountField()->lineEdit()->text(), QStringLiteral("50"));
}

TEST_F(BuyScreenTest, LimitBuyRefusedShowsTheFailureAndPlacedReturnsToTheMainWindow)
{
    script->refuse = true;
    BuyCrypto *page = open(QStringLiteral("50"));
    page->setOrderType(QStringLiteral("limit"));
    page->limitField()->setText(QStringLiteral("99.5"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_EQ(snackText(), QStringLiteral("The limit order failed, please try again"));
    EXPECT_EQ(navigator->current(), page);

    script->refuse = false;
    EXPECT_TRUE(TestAsync::await(page->submit()));
    ASSERT_EQ(script->limits.size(), 2);
    EXPECT_EQ(script->limits.last(), qMakePair(0.5, 99.5));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("LimitOrder for 0.5 SOLEUR was successfully placed")));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(BuyScreenTest, AnEmptyLimitPriceKeepsTheSliderRefused)
{
    BuyCrypto *page = open(QStringLiteral("50"));
    page->setOrderType(QStringLiteral("limit"));
    page->limitField()->setText(QStringLiteral("1"));
    page->limitField()->clear();
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), QStringLiteral("Enter a limit price"));
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->limits.isEmpty());
}

TEST_F(BuyScreenTest, HundredPercentFillsNinetyNineOfTheBalanceAndStarTwiceReturnsAddedFavorite)
{
    BuyCrypto *page = open(QString());
    page->onPercentage(100.0);
    EXPECT_EQ(page->amountField()->lineEdit()->text(), QStringLiteral("990.0000"));
    EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();

    page->onToggleFavorite();
    page->onToggleFavorite();
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return backend.server().requestsTo("POST", QStringLiteral("/api/ticker/favorite")).size() >= 2;
    }));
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
    page->setOrderType(QStringLiteral("market"));
    EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
}
