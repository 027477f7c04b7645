// The sell screen over the real Kraken connector and the fake exchange: what the exchange receives for
// a sale of the whole holding.
#include "money_screen_fixture.h"
#include "real_kraken.h"
#include "api/exchanges/kraken_api.h"
#include "fakes/fake_kraken.h"
#include "l10n/app_localizations.h"
#include "storage/key_storage.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/percentage_button_group.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_slider_button.h"

#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

namespace {

class SaleOfTheHolding : public MoneyScreenFixture
{
};

// The real Kraken connector over the fakes: 100 % of 71,790,568.4 units once went out as
// "71790568.40000001", more than was held, and Kraken refused the sale.
TEST_F(SaleOfTheHolding, AHundredPercentSaleOnKrakenSendsTheHoldingsOwnDigits)
{
    FakeKraken kraken;
    kraken.attachTo(backend);
    auto connector = realKrakenOverFakes(kraken, backend, store, user(), storyTimeouts());
    ASSERT_NE(connector, nullptr);
    state = std::make_shared<MainState>(connector, client(), user(), options());

    const double held = 71790568.4;
    Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SHIB"), QStringLiteral("Shiba"), 0.00001);
    ticker["tradingPair"]["lot_decimals"] = 8;
    auto *page = new SellCrypto(state, Order::fromJson(FakeBackend::positionRecord(7, ticker, held, 0.00002)), services());
    result = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    // What is held reads as its own digits, never as the binary value's expansion 71790568.40000001.
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("heldLabel"))->text(), QStringLiteral("Available: 71790568.4 SHIB"));
    page->findChild<PercentageButtonGroup *>()->button(3)->click(); // 100 %
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !navigator->contains(page); }, 5000)) << snackText().toStdString();

    QStringList volumes;
    for (const Json &order : backend.relayedTo(QStringLiteral("kraken"), QStringLiteral("/0/private/AddOrder")))
        volumes << QUrlQuery(QString::fromStdString(order.at("data").get<std::string>())).queryItemValue(QStringLiteral("volume"));
    ASSERT_EQ(volumes.size(), 1);
    EXPECT_EQ(volumes.first(), QStringLiteral("71790568.4"));
    EXPECT_LE(volumes.first().toDouble(), held);
    EXPECT_EQ(snackText(), QStringLiteral("71790568.4 SHIB were successfully SOLD"));
}

} // namespace
