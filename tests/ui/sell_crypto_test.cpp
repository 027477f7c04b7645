// The sell screen: the validator as a table, the percentage fill, the cut of Kraken's rounding, and
// sales against a connector that accepts or refuses.
#include "money_screen_fixture.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/order_checks.h"
#include "ui/trading/sell_crypto.h"

#include "state/connector_registry.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

#include <stdexcept>

namespace {

// Checks selling from the bare arithmetic up to the screen. The table tests call SellCheck
// directly, with sale() as their baseline: 2.5 SOL held at 10 EUR and no minimums, of which a row
// changes just what it is about. The screen tests push a SellCrypto page, fill it by text or
// percentage and await submit(). Behind the page a SaleConnector writes each request into a
// SaleScript that the fixture holds as well, so a test can order a refusal beforehand and read
// what was sent afterwards.
SellCheck::Input sale(double amount, bool inBase = true)
{
    SellCheck::Input in;
    in.amount = amount;
    in.inBase = inBase;
    in.price = 10.0;
    in.ordermin = 0.0;
    in.costmin = 0.0;
    in.held = 2.5;
    in.base = QStringLiteral("SOL");
    in.quote = QStringLiteral("EUR");
    in.currencySymbol = QStringLiteral("€");
    return in;
}

} // namespace

TEST(SellCheckTest, EdgesOfTheValidator)
{
    struct Case
    {
        const char *name;
        SellCheck::Input in;
        bool disabled;
        QString message;
    };
    // The amount counts in SOL even when inBase is false. At a price of 10.0, 0.499 is worth 4.99
    // and misses the costmin of 5.0, while the 0.5 of the next input is worth exactly 5.00 and
    // passes.
    SellCheck::Input fiatBelow = sale(0.499, false);
    fiatBelow.costmin = 5.0;
    SellCheck::Input fiatExact = sale(0.5, false);
    fiatExact.costmin = 5.0;
    // 0.4 SOL is worth 4.00. The smallest amount allowed is 5.0 / 10.0 = 0.5 SOL, which is the
    // figure the message has to name.
    SellCheck::Input baseBelow = sale(0.4);
    baseBelow.costmin = 5.0;
    // 0.001 SOL is under the ordermin of 0.01. With fiat entry the message gives that minimum as
    // money: 0.01 * 10.0 = 0.10 EUR.
    SellCheck::Input belowOrdermin = sale(0.001, false);
    belowOrdermin.ordermin = 0.01;
    SellCheck::Input busy = sale(1.0);
    busy.busy = true;
    SellCheck::Input limitEmpty = sale(1.0);
    limitEmpty.orderType = QStringLiteral("limit");
    SellCheck::Input limitNegative = limitEmpty;
    limitNegative.limitPrice = -1.0;
    SellCheck::Input limitSet = limitEmpty;
    limitSet.limitPrice = 12.0;
    // Breaks two rules at once, 3.0 against 2.5 held and no limit price, so its row pins down the
    // order of the checks.
    SellCheck::Input limitOver = sale(3.0);
    limitOver.orderType = QStringLiteral("limit");
    // Infinity is above the held amount too, yet its row expects the minimum message: the test for
    // a usable number comes before the balance check.
    SellCheck::Input hugeFiat = sale(std::numeric_limits<double>::infinity(), false);
    // At the market price 0.4 would be worth 4.00 and fail the costmin, so this input passes only
    // if the limit price is the one used.
    SellCheck::Input limitInFiat = sale(0.4, false);
    limitInFiat.costmin = 5.0;
    limitInFiat.orderType = QStringLiteral("limit");
    limitInFiat.limitPrice = 12.5; // 0.4 at the limit is worth 5.00
    const Case cases[] = {
        {"exactly the held amount", sale(2.5), false, QString()},
        {"one step above the held amount", sale(2.50000001), true, QStringLiteral("Nicht genügend Guthaben (2.50<2.50000001)")},
        {"0 is refused without any minimum", sale(0.0), true, QStringLiteral("Minimum count: 0.0 SOL")},
        {"a negative amount is refused", sale(-1.0), true, QStringLiteral("Minimum count: 0.0 SOL")},
        {"not a number is refused", sale(std::nan("")), true, QStringLiteral("Minimum count: 0.0 SOL")},
        {"an infinite amount is refused", hugeFiat, true, QStringLiteral("Minimum price: 0.00 EUR")},
        {"a limit order's fiat minimum counts at the limit price", limitInFiat, false, QString()},
        {"fiat below costmin names costmin + 0.01", fiatBelow, true, QStringLiteral("Minimum count: €5.01")},
        {"fiat exactly costmin passes", fiatExact, false, QString()},
        {"asset below costmin / price", baseBelow, true, QStringLiteral("Minimum count: 0.5 SOL")},
        {"below ordermin in fiat, at the currency's decimals", belowOrdermin, true, QStringLiteral("Minimum price: 0.10 EUR")},
        {"a running submission refuses", busy, true, QString()},
        {"limit without a price", limitEmpty, true, QStringLiteral("Enter a limit price")},
        {"limit with a negative price", limitNegative, true, QStringLiteral("Enter a limit price")},
        {"limit with a price passes", limitSet, false, QString()},
        {"the balance message wins over the missing limit price", limitOver, true,
         QStringLiteral("Nicht genügend Guthaben (2.50<3.0)")},
    };
    const AppLocalizations *before = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    // The loop uses EXPECT and not ASSERT, so a failing row cannot leave the test before the
    // previous texts are restored below.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrderVerdict verdict = SellCheck::check(c.in);
        EXPECT_EQ(verdict.disabled, c.disabled);
        EXPECT_EQ(verdict.message, c.message);
    }
    AppLocalizations::setCurrent(*before);
}

// The share is floored to the given decimals, since rounding up could sell more than was asked
// for: 25 % of 12.75 is 3.1875, which gives 3.18 at two decimals and stays whole at eight; 25 % of
// 2.5 is 0.625, which gives 0.6 at one. A holding that is not a number counts as 0.0.
TEST(SellCheckTest, PercentageOfTheHeldAmountAndKrakensRoundingCut)
{
    struct Case
    {
        double held;
        int decimals;
        double percentage;
        double quantity;
    };
    const Case cases[] = {
        {12.75, 2, 100.0, 12.75}, // all of it, never a step less
        {12.75, 2, 25.0, 3.18},
        {12.75, 8, 25.0, 3.1875},
        {0.29, 2, 100.0, 0.29},   // 0.29 * 100 is 28.999... in binary
        {2.5, 1, 25.0, 0.6},
        {0.0, 4, 100.0, 0.0},
        {std::nan(""), 4, 100.0, 0.0},
    };
    // EXPECT_EQ compares doubles exactly, so a result has to be the very double its decimal
    // literal stands for; a result that is merely close fails.
    for (const Case &c : cases)
        EXPECT_EQ(SellCheck::percentageQuantity(c.held, c.decimals, c.percentage), c.quantity)
            << c.held << " " << c.decimals << " " << c.percentage;

    // Nine decimals held: Kraken's eight-decimal rounding would sell more than is held.
    EXPECT_EQ(SellCheck::cutToHeld(0.12345679, 0.123456789, true), 0.12345678);
    // With the flag off the amount comes back untouched, although it is above the holding.
    EXPECT_EQ(SellCheck::cutToHeld(0.12345679, 0.123456789, false), 0.12345679);
    // Held on the eight-decimal grid: an excess is real and left for the check.
    EXPECT_EQ(SellCheck::cutToHeld(2.50000001, 2.5, true), 2.50000001);
    // An amount within the holding needs no cut.
    EXPECT_EQ(SellCheck::cutToHeld(1.0, 2.5, true), 1.0);
}

namespace {

// Shared by test and connector: the test sets refuse before submitting and reads the lists
// afterwards. Market sales keep the amount as the text that was sent, limit orders keep volume and
// price as numbers, in that order.
struct SaleScript
{
    bool refuse = false;
    QStringList sales;
    QList<QPair<double, double>> limits;
};

HttpResponse accepted()
{
    HttpResponse response;
    response.status = 200;
    response.body = "{}";
    return response;
}

// Takes the exchange name as a parameter, so that the same script can be run under every supported
// exchange. The overrides are coroutines: a refusal thrown inside one is kept in the returned task
// and comes out where that task is awaited, not at the call.
class SaleConnector : public FakeConnector
{
public:
    SaleConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<SaleScript> script,
                  QString exchange = QStringLiteral("Kraken"))
        : FakeConnector(std::move(exchange), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QCoro::Task<HttpResponse> sell(Order, QString amount) override
    {
        // The copy in the coroutine frame keeps the script alive without relying on the connector.
        auto script = script_;
        script->sales.append(amount);
        if (script->refuse)
            throw std::runtime_error("EOrder:Insufficient funds");
        co_return accepted();
    }
    QCoro::Task<HttpResponse> sellLimit(Order, double volume, double price) override
    {
        auto script = script_;
        // Recorded before the refusal is thrown, so a refused order still shows up in the list;
        // the test of refused sales counts on that.
        script->limits.append({volume, price});
        if (script->refuse)
            throw std::runtime_error("EOrder:Invalid price");
        co_return accepted();
    }

private:
    std::shared_ptr<SaleScript> script_;
};

class SellScreenTest : public MoneyScreenFixture
{
protected:
    void SetUp() override
    {
        MoneyScreenFixture::SetUp();
        // Swaps in a state whose connector writes to this fixture's own script; with any other
        // script object the tests would read empty lists.
        state = std::make_shared<MainState>(std::make_shared<SaleConnector>(user(), world, script), client(), user(), options());
    }
    // Opens the page for a position of 2.5 SOL bought at 8.0 and now priced at 10.0, and types the
    // amount in SOL. The task in result ends when the page closes.
    SellCrypto *open(const QString &amount)
    {
        Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
        ticker["tradingPair"]["ordermin"] = 0.01;
        ticker["tradingPair"]["lot_decimals"] = 4;
        auto *page = new SellCrypto(state, Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0)), services());
        result = navigator->push(page);
        // The page turns to fiat entry by itself. Switching before that has happened could be
        // undone by the page's own change, and "0.5" would then be read as euros.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
        page->amountField()->switchBaseCurrency(); // enter in the asset
        page->amountField()->lineEdit()->setText(amount);
        return page;
    }

    // Created with the fixture object, because SetUp already hands it to the connector.
    std::shared_ptr<SaleScript> script = std::make_shared<SaleScript>();
};

} // namespace

TEST_F(SellScreenTest, MarketSaleClosesWithSold)
{
    SellCrypto *page = open(QStringLiteral("0.5"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    EXPECT_TRUE(TestAsync::await(page->submit()));
    EXPECT_EQ(script->sales, QStringList{QStringLiteral("0.5")});
    EXPECT_EQ(snackText(), QStringLiteral("0.5 SOL were successfully SOLD"));
    // The task yields its value only once the page has closed, so this line also proves that the
    // screen went away after the sale.
    EXPECT_EQ(TestAsync::await(std::move(*result)).toString(), QStringLiteral("sold"));
}

TEST_F(SellScreenTest, RefusedSalesShowTheirFailureAndStay)
{
    script->refuse = true;
    SellCrypto *page = open(QStringLiteral("0.5"));
    // True although the exchange refused: the order was sent. A sale stopped by the page's own
    // checks gives false, as the tests below show.
    EXPECT_TRUE(TestAsync::await(page->submit()));
    EXPECT_EQ(snackText(), QStringLiteral("An error occurred. Please try later again or contact support."));
    EXPECT_EQ(navigator->current(), page);

    // Goes on with the same page, which shows that a refusal leaves it usable and that a limit
    // order has a failure text of its own.
    page->setOrderType(QStringLiteral("limit"));
    page->limitField()->setText(QStringLiteral("12"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    EXPECT_TRUE(TestAsync::await(page->submit()));
    EXPECT_EQ(snackText(), QStringLiteral("Sell limit order failed, please try again"));
    // Exactly one entry: the refused order was not sent again.
    ASSERT_EQ(script->limits.size(), 1);
    EXPECT_EQ(script->limits.first(), qMakePair(0.5, 12.0));
    EXPECT_EQ(navigator->current(), page);
}

TEST_F(SellScreenTest, MoreThanHeldIsRefusedWithTheBalanceMessage)
{
    SellCrypto *page = open(QStringLiteral("2.6"));
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), QStringLiteral("Nicht genügend Guthaben (2.50<2.6)"));
    // Calling submit() directly goes past the disabled slider, so the method has to refuse by
    // itself; the empty sales list shows that nothing reached the connector.
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_EQ(snackText(), QStringLiteral("You do not have sufficient balance of this asset"));
    EXPECT_TRUE(script->sales.isEmpty());
}

TEST_F(SellScreenTest, AnEmptyOrZeroLimitPriceKeepsTheSliderRefused)
{
    SellCrypto *page = open(QStringLiteral("0.5"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    // Switching to a limit order checks again: the price is still empty.
    page->setOrderType(QStringLiteral("limit"));
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), QStringLiteral("Enter a limit price"));
    for (const QString &text : {QStringLiteral("0"), QStringLiteral("0.0"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        // A valid price first clears the refusal, so the one expected after the next setText()
        // comes from that text and is not left over from the round before.
        page->limitField()->setText(QStringLiteral("5"));
        ASSERT_FALSE(page->submitDisabled());
        page->limitField()->setText(text);
        EXPECT_TRUE(page->submitDisabled());
        EXPECT_EQ(page->errorText(), QStringLiteral("Enter a limit price"));
    }
    // The last round left the price empty, so this submits a limit order without a price.
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->limits.isEmpty());
    EXPECT_EQ(navigator->current(), page);
}

TEST_F(SellScreenTest, HundredPercentInFiatOnKrakenNeverSellsMoreThanHeld)
{
    // 0.123456789 held: its value floored to the quantity decimals, divided back and rounded to
    // Kraken's eight decimals, comes out as 0.12345679, above what is held.
    Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
    ticker["tradingPair"]["lot_decimals"] = 8;
    // Built here and not through open(), which would switch the field to SOL; the conversion back
    // from fiat is what this test needs.
    auto *page = new SellCrypto(state, Order::fromJson(FakeBackend::positionRecord(7, ticker, 0.123456789, 8.0)), services());
    result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    page->onPercentage(100.0);
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    EXPECT_TRUE(TestAsync::await(page->submit()));
    ASSERT_EQ(script->sales.size(), 1);
    // The first check states the rule, the second the exact amount: 0.12345678 is the highest
    // eight-decimal step that does not exceed 0.123456789.
    EXPECT_LE(script->sales.first().toDouble(), 0.123456789);
    EXPECT_EQ(script->sales.first(), QStringLiteral("0.12345678"));
}

TEST_F(SellScreenTest, PercentagesSellTheFlooredShareOfTheHoldingOnEveryExchange)
{
    // 12.75 held at 34680.71 with two lot decimals, the field showing fiat. Converting the fiat value
    // back and cutting it again sold 12.74 for "100 %".
    struct Case
    {
        double percentage;
        const char *sent;       // on the exchanges that take the lot decimals
        const char *sentKraken; // Kraken takes eight decimals of any amount
    };
    // The shares are floored, not rounded: half of 12.75 is 6.375, sent as 6.37 where rounding
    // half up would give 6.38. Kraken gets the full 6.375, as it fits into eight decimals.
    const Case cases[] = {
        {100.0, "12.75", "12.75"},
        {75.0, "9.56", "9.5625"},
        {50.0, "6.37", "6.375"},
        {25.0, "3.18", "3.1875"},
    };
    Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 34680.71);
    ticker["tradingPair"]["lot_decimals"] = 2;
    const Order held = Order::fromJson(FakeBackend::positionRecord(7, ticker, 12.75, 30000.0));
    for (const QString &exchange : ConnectorRegistry::supportedNames()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(exchange.toStdString() + " " + std::to_string(c.percentage));
            // The script outlives the page and the state of each round, so the sale of the
            // previous case has to be removed before comparing.
            script->sales.clear();
            // The connector gets its exchange name on construction, so another exchange needs a
            // new connector and a new state around it.
            state = std::make_shared<MainState>(std::make_shared<SaleConnector>(user(), world, script, exchange), client(),
                                                user(), options());
            auto *page = new SellCrypto(state, held, services());
            result = navigator->push(page);
            ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
            page->onPercentage(c.percentage);
            ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
            EXPECT_TRUE(TestAsync::await(page->submit()));
            // The comparison is case-sensitive, and the name comes from supportedNames(), not from
            // SaleConnector's default of "Kraken".
            const QString expected = QLatin1String(exchange == QLatin1String("kraken") ? c.sentKraken : c.sent);
            EXPECT_EQ(script->sales, QStringList{expected});
            navigator->replace(new QWidget);
        }
    }
}

TEST_F(SellScreenTest, ZeroAndEmptyAmountsAreRefusedOnEveryExchange)
{
    for (const QString &exchange : ConnectorRegistry::supportedNames()) {
        SCOPED_TRACE(exchange.toStdString());
        state = std::make_shared<MainState>(std::make_shared<SaleConnector>(user(), world, script, exchange), client(),
                                            user(), options());
        Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
        auto *page = new SellCrypto(state, Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0)), services());
        result = navigator->push(page);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
        for (const QString &text : {QString(), QStringLiteral("0"), QStringLiteral("0.0")}) {
            page->amountField()->lineEdit()->setText(text);
            EXPECT_TRUE(page->submitDisabled()) << text.toStdString();
            // Awaited although the slider is disabled, to show that submit() refuses these texts
            // by itself on this exchange too.
            EXPECT_FALSE(TestAsync::await(page->submit()));
        }
        // A refused page stays open, so it is replaced by a blank widget before the next exchange
        // pushes its own.
        navigator->replace(new QWidget);
    }
    // The script is not cleared between exchanges, so this single check covers all of them.
    EXPECT_TRUE(script->sales.isEmpty());
}
