// Amounts on the buy screen, as the user meets them: a ticker without a price keeps the slide refused
// and says why until a price arrives, and a fiat amount of exactly the balance or the cap passes on
// Kraken at every price.
#include "money_screen_fixture.h"
#include "l10n/app_localizations.h"
#include "model/price_change_event.h"
#include "ui/cards/asset_live_pricing_crypto_stats.h"
#include "ui/trading/amount_entry.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/order_checks.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_slider_button.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include <cmath>

namespace {

const QString kPriceUnknown = QStringLiteral("The price is not known yet. Please wait a moment.");

// ---- a fiat amount of exactly the balance or the cap ----

// 20,000 prices as Kraken quotes them (two to five decimals, from cents to a hundred thousand): an amount
// typed in euros equal to the balance, or to the cap, must never be refused for a total a hair above it.
TEST(OrderAmounts, AFiatAmountOfExactlyTheBalanceOrTheCapPassesAtEveryPrice)
{
    const AppLocalizations *before = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    QRandomGenerator random(36011);
    const struct
    {
        bool kraken;
        int lotDecimals;
    } exchanges[] = {{true, 8}, {false, 8}, {false, 4}};
    int refused = 0;
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const int places = 2 + int(random.bounded(4));
        const double scale = std::pow(10.0, places);
        const double price = std::max(1.0, std::round(random.generateDouble() * 1e5 * scale)) / scale;
        for (const auto &exchange : exchanges) {
            const AmountEntry::Names names{QStringLiteral("XBT"), QStringLiteral("EUR"), exchange.lotDecimals, true};
            for (const double typed : {2500.0, BuyCheck::kMaxPerOrder}) {
                const CryptoAmountObject amount =
                    AmountEntry::compute(QString::number(typed, 'f', 0), false, names, price, exchange.kraken);
                BuyCheck::Input in;
                in.amount = amount.anzahlBase;
                in.total = amount.totalCost;
                in.amountTextEmpty = false;
                in.price = price;
                in.availableBalance = typed; // the balance is exactly what was typed
                in.base = QStringLiteral("XBT");
                in.quote = QStringLiteral("EUR");
                in.currencySymbol = QStringLiteral("€");
                if (amount.anzahlBase <= 0.0)
                    continue; // the price is above what one lot unit of the amount buys
                ++checked;
                const OrderVerdict verdict = BuyCheck::check(in);
                if (verdict.disabled) {
                    ++refused;
                    ADD_FAILURE() << "price " << price << " typed " << typed << " kraken " << exchange.kraken
                                  << ": " << verdict.message.toStdString() << " total "
                                  << QString::number(amount.totalCost, 'f', 12).toStdString();
                    if (refused > 5)
                        break;
                }
            }
        }
        if (refused > 5)
            break;
    }
    EXPECT_EQ(refused, 0);
    EXPECT_GT(checked, 100000);
    AppLocalizations::setCurrent(*before);
}

TEST(OrderAmounts, AConvertedQuantityIsCutNeverRoundedUp)
{
    const AmountEntry::Names names{QStringLiteral("XBT"), QStringLiteral("EUR"), 8, true};
    // 2500 / 1932.36 = 1.2937547868...: rounded half-even to eight places it cost 2500.0000060044.
    const CryptoAmountObject amount = AmountEntry::compute(QStringLiteral("2500"), false, names, 1932.36, true);
    EXPECT_EQ(amount.anzahlBase, 1.29375478);
    EXPECT_LE(amount.totalCost, 2500.0);
}

// ---- the screens ----

struct Script
{
    AmountMap balances{{QStringLiteral("EUR"), 10.0}};
    QStringList buys;
};

HttpResponse placed()
{
    HttpResponse response;
    response.status = 200;
    response.body = R"({"error":[],"result":{"txid":["OUF4EM-FRGI2-MQMWZD"]}})";
    return response;
}

class ScriptedKraken : public FakeConnector
{
public:
    ScriptedKraken(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<Script> script)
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
        script_->buys.append(amount);
        co_return placed();
    }

private:
    std::shared_ptr<Script> script_;
};

class OrderAmountsScreens : public MoneyScreenFixture
{
protected:
    void useScripted() { state = std::make_shared<MainState>(std::make_shared<ScriptedKraken>(user(), world, script), client(), user(), options()); }

    static TickerInfo coin(double price)
    {
        Json record = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), price);
        record["tradingPair"]["lot_decimals"] = 8;
        return TickerInfo::fromJson(record);
    }

    BuyCrypto *openBuy(double price)
    {
        auto *page = new BuyCrypto(coin(price), state, services());
        result = navigator->push(page);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value() && !page->amountField()->inBase(); }));
        return page;
    }

    std::shared_ptr<Script> script = std::make_shared<Script>();
};

// A ticker that came without a price: 1000 units against a balance of 10 once passed every check, the
// total being worked out at 0, and the market order went out at the real price. 100 units at 30 are
// within the cap, so the balance is what refuses them once the price is known.
TEST_F(OrderAmountsScreens, ABuyWithoutAPriceStaysRefusedAndSaysWhyUntilThePriceArrives)
{
    useScripted();
    BuyCrypto *page = openBuy(0.0);
    page->amountField()->switchBaseCurrency();
    ASSERT_TRUE(page->amountField()->inBase());
    page->amountField()->lineEdit()->setText(QStringLiteral("100"));
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), kPriceUnknown);
    slide(page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(script->buys.isEmpty());

    // The first live quote is the price: checked again at once, with no key pressed.
    page->findChild<AssetLivePricingCryptoStats *>()->priceChanged(PriceChangeEvent(30.0, 29.9, 30.0));
    EXPECT_TRUE(page->submitDisabled());
    EXPECT_EQ(page->errorText(), QStringLiteral("The total value is greater than the available balance: 10.00"));
    slide(page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(script->buys.isEmpty());

    // An amount the balance pays goes out, once.
    page->amountField()->lineEdit()->setText(QStringLiteral("0.3"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !script->buys.isEmpty(); }));
    EXPECT_EQ(script->buys, QStringList{QStringLiteral("0.3")});
}

// Entered in euros, the amount is worth nothing until the price arrives; then it converts at it.
TEST_F(OrderAmountsScreens, AFiatAmountWaitsForThePriceAndAPriceOfZeroNeverCounts)
{
    useScripted();
    BuyCrypto *page = openBuy(0.0);
    page->amountField()->lineEdit()->setText(QStringLiteral("9"));
    EXPECT_EQ(page->errorText(), kPriceUnknown);
    // A quote without an ask is no price either.
    page->findChild<AssetLivePricingCryptoStats *>()->priceChanged(PriceChangeEvent(0.0, 0.0, 0.0));
    EXPECT_EQ(page->errorText(), kPriceUnknown);
    page->findChild<AssetLivePricingCryptoStats *>()->priceChanged(PriceChangeEvent(30.0, 29.9, 30.0));
    EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    EXPECT_EQ(page->checkInput().amount, 0.3);
}

// Typed: exactly the balance, at a price where eight-place rounding made the total 2500.0000060044.
TEST_F(OrderAmountsScreens, ExactlyTheBalanceInEurosPassesOnKraken)
{
    script->balances = {{QStringLiteral("EUR"), 2500.0}};
    useScripted();
    BuyCrypto *page = openBuy(1932.36);
    page->amountField()->lineEdit()->setText(QStringLiteral("2500"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    EXPECT_TRUE(page->errorText().isEmpty());
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !script->buys.isEmpty(); }));
    ASSERT_EQ(script->buys.size(), 1);
    EXPECT_EQ(script->buys.first(), QStringLiteral("1.29375478"));
    EXPECT_LE(script->buys.first().toDouble() * 1932.36, 2500.0);
}

} // namespace
