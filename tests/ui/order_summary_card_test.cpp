/*
 * Pins down the up to three rows of text under an order form: trade and total, profit or loss when
 * selling, and exchange fee. The OrderSummaryRows tests call the static rows() and feeTierText()
 * with hand-made values, so texts and tones are compared without building a widget. The
 * OrderSummaryCardTest tests build the card, let settle() run the fee request against the
 * fixture's market, and read the labels. Amounts are compared as final strings, so a change in
 * rounding, sign or grouping fails here.
 */
#include "trading_fixture.h"

#include "ui/theme/color_notifier.h"
#include "ui/trading/order_summary_card.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Tone = OrderSummaryCard::Tone;
using Part = OrderSummaryCard::Part;

// Sets just the three fields the profit row is worked out from; the rest stays as Order::empty()
// leaves it.
Order position(double anzahl, double unitPrice, double fee)
{
    Order o = Order::empty();
    o.anzahl = anzahl;
    o.stueckpreisZumKauf = unitPrice;
    o.fee = fee;
    return o;
}

TickerInfo xbt()
{
    TickerInfo t = TickerInfo::empty();
    t.altname = QStringLiteral("XBTEUR");
    return t;
}

// Rates are percentages and the first number of each pair is the volume a tier starts at, so a
// total of 100 costs 0.26 at the lowest tier.
OrderFees krakenFees()
{
    return OrderFees(QString(), {{0.0, 0.26}, {50000.0, 0.24}});
}

struct RowCase
{
    const char *name;
    std::optional<Order> order;
    double amount;
    double price;
    QString profitLabel;
    QString profitText;
    Tone profitTone;
};

TEST(OrderSummaryRows, MarketRowsTable)
{
    const AppLocalizations &en = AppLocalizations::english();
    // The fee is charged in proportion to the part sold: 1 of 2 coins carries half of 1.3, hence
    // -0.65. With 0.4 coins at 101 the gain is 0.4 * (101 - 100) = 0.40. Half of 0.001 rounds to
    // 0.00 but keeps the loss label, and a result that is not finite becomes a dash.
    const QList<RowCase> cases = {
        {"whole position at the purchase price", position(2, 100, 1.3), 2, 100, QStringLiteral("Loss: "),
         QStringLiteral("€-1.30"), Tone::loss},
        {"half of it, at the euro's two decimals", position(2, 100, 1.3), 1, 100, QStringLiteral("Loss: "),
         QStringLiteral("€-0.65"), Tone::loss},
        {"a small profit", position(2, 100, 0.0), 0.4, 101, QStringLiteral("Profit: "), QStringLiteral("€0.40"),
         Tone::profit},
        {"a loss that rounds to nothing has no sign", position(2, 100, 0.001), 1, 100, QStringLiteral("Loss: "),
         QStringLiteral("€0.00"), Tone::loss},
        {"a position of no amount", position(0, 100, 1.3), 1, 100, QStringLiteral("Loss: "), QStringLiteral("€–"),
         Tone::loss},
        {"an infinite price", position(2, 100, 0.0), 1, std::numeric_limits<double>::infinity(),
         QStringLiteral("Loss: "), QStringLiteral("€–"), Tone::loss},
    };
    for (const auto &c : cases) {
        // After the order type come total, amount, limit price and market price. A market order
        // leaves the limit price at 0 and passes the total already multiplied out.
        OrderSummaryCard::Values v{xbt(), c.order, QStringLiteral("market"), c.amount * c.price, c.amount, 0, c.price,
                                   OrderMode::sell};
        const auto rows = OrderSummaryCard::rows(v, QStringLiteral("€"), std::nullopt, en);
        // An assertion, because the next lines index into the row; a shorter one would be read out
        // of bounds.
        ASSERT_EQ(rows.second.size(), 2) << c.name;
        EXPECT_EQ(rows.second[0].text, c.profitLabel) << c.name;
        EXPECT_EQ(rows.second[1], (Part{c.profitText, c.profitTone})) << c.name;
        EXPECT_TRUE(rows.third.isEmpty()) << c.name;
    }
}

TEST(OrderSummaryRows, BuyHasAmountAndFeeButNoProfit)
{
    OrderSummaryCard::Values v{xbt(), std::nullopt, QStringLiteral("market"), 250, 0.5, 0, 500, OrderMode::buy};
    const auto rows = OrderSummaryCard::rows(v, QStringLiteral("€"), krakenFees(), AppLocalizations::english());
    // The spaces are part of the expected texts, since the parts are joined without separators of
    // their own. On a buy the total takes the loss tone, as money going out.
    EXPECT_EQ(rows.first, (OrderSummaryCard::Row{Part{QStringLiteral("  0.5 "), Tone::plain},
                                                 Part{QStringLiteral("= "), Tone::plain},
                                                 Part{QStringLiteral("€250.00"), Tone::loss}}));
    EXPECT_TRUE(rows.second.isEmpty());
    // The lowest-volume tier: 0.26 % of 250.
    EXPECT_EQ(rows.third, (OrderSummaryCard::Row{Part{QStringLiteral("Exchange Fee: "), Tone::plain},
                                                 Part{QStringLiteral("€-0.65"), Tone::loss}}));
    EXPECT_TRUE(rows.feeInfo);
    // A fee of nothing (a zero-fee tier, or an empty amount) is no loss: "€0.00" in plain text, never
    // "€-0.0000" in red.
    for (const auto &[total, tiers] : {std::pair{250.0, OrderFees(QString(), {{0.0, 0.0}})},
                                       std::pair{0.0, krakenFees()}, std::pair{1.0, krakenFees()}}) {
        // Only the total changes between rounds. For the last one 0.26 % of 1 is 0.0026, which is
        // above zero yet shows as 0.00, so the tone has to follow the rounded value.
        v.total = total;
        const auto free = OrderSummaryCard::rows(v, QStringLiteral("€"), tiers, AppLocalizations::english());
        EXPECT_EQ(free.third[1], (Part{QStringLiteral("€0.00"), Tone::plain})) << total;
    }
    v.total = 250;
    const auto empty = OrderSummaryCard::rows(v, QStringLiteral("€"), OrderFees(), AppLocalizations::english());
    EXPECT_TRUE(empty.third.isEmpty());
    EXPECT_FALSE(empty.feeInfo);
}

TEST(OrderSummaryRows, LimitFormAndUnknownType)
{
    // The total is passed as 0, yet the third row shows 2 * 30000.5 = 60,001.00: the limit form
    // multiplies amount and limit price itself. That row holds the total here, so no fee is shown
    // even though tiers are given.
    OrderSummaryCard::Values v{xbt(), std::nullopt, QStringLiteral("limit"), 0, 2, 30000.5, 0, OrderMode::sell};
    const auto rows = OrderSummaryCard::rows(v, QStringLiteral("€"), krakenFees(), AppLocalizations::german());
    EXPECT_EQ(rows.first[0], (Part{QStringLiteral("sell "), Tone::muted}));
    EXPECT_EQ(rows.first[1].text, QStringLiteral(" 2 XBTEUR"));
    EXPECT_EQ(rows.second[1].text, QStringLiteral("€30,000.50/XBTEUR"));
    EXPECT_EQ(rows.third[0], (Part{QStringLiteral("für einen Gesamtwert von "), Tone::muted}));
    EXPECT_EQ(rows.third[1].text, QStringLiteral("€60,001.00"));
    EXPECT_FALSE(rows.feeInfo);

    v.orderType = QStringLiteral("stop");
    const auto none = OrderSummaryCard::rows(v, QStringLiteral("€"), krakenFees(), AppLocalizations::english());
    EXPECT_TRUE(none.first.isEmpty() && none.second.isEmpty() && none.third.isEmpty());
    EXPECT_FALSE(none.coinImage);
}

TEST(OrderSummaryRows, FeeTierDialogText)
{
    // Ten million must come out in plain digits with one decimal, not in exponent form, while the
    // rates keep no trailing zeros.
    QList<OrderFees::Tier> tiers;
    for (double volume : {0.0, 1000.0, 10000000.0})
        tiers.append({volume, 0.8});
    EXPECT_EQ(OrderSummaryCard::feeTierText(OrderFees(QString(), tiers), QStringLiteral("€")),
              QStringLiteral(">0.0€ - Fee 0.8%\n>1000.0€ - Fee 0.8%\n>10000000.0€ - Fee 0.8%\n"));
    EXPECT_EQ(OrderSummaryCard::feeTierText(OrderFees(QString(), {{50000.0, 0.24}}), QStringLiteral("€")),
              QStringLiteral(">50000.0€ - Fee 0.24%\n"));
}

class OrderSummaryCardTest : public TradingFixture
{
};

TEST_F(OrderSummaryCardTest, AsksForFeesOnceAndRecomputesOnUpdate)
{
    // Has to be set before settle(), which lets the card's fee request finish.
    market->fees = krakenFees();
    OrderSummaryCard::Values v{xbt(), std::nullopt, QStringLiteral("market"), 100, 1, 0, 100, OrderMode::buy};
    OrderSummaryCard card(stateOn(QStringLiteral("kraken")), v);
    card.show();
    settle();
    EXPECT_EQ(market->feePairs, QStringList{QStringLiteral("XBTEUR")});
    EXPECT_TRUE(card.rowLabel(2)->text().contains(QStringLiteral("€-0.26"))) << card.rowLabel(2)->text().toStdString();
    EXPECT_TRUE(card.feeInfoButton()->isVisible());
    v.total = 1000;
    v.amount = 10;
    card.update(v);
    EXPECT_TRUE(card.rowLabel(0)->text().contains(QStringLiteral("€1,000.00")));
    EXPECT_TRUE(card.rowLabel(2)->text().contains(QStringLiteral("€-2.60")));
    // Still one request after update(): the new fee, 0.26 % of 1000 = 2.60, comes from the tiers
    // already fetched.
    EXPECT_EQ(market->feePairs.size(), 1);
}

TEST_F(OrderSummaryCardTest, FailedFeeRequestLeavesTheRowOut)
{
    // No fees are given to the market here, so the fee row and its button stay hidden. The loss
    // row does not depend on them: 1 coin sold at its purchase price of 100 loses the fee of 1.
    OrderSummaryCard::Values v{xbt(), position(1, 100, 1), QStringLiteral("market"), 100, 1, 0, 100, OrderMode::sell};
    OrderSummaryCard card(stateOn(QStringLiteral("kraken")), v);
    card.show();
    settle();
    EXPECT_FALSE(card.rowLabel(2)->isVisible());
    EXPECT_FALSE(card.feeInfoButton()->isVisible());
    EXPECT_TRUE(card.rowLabel(1)->text().contains(QStringLiteral("Loss")));
    EXPECT_TRUE(card.rowLabel(1)->text().contains(ColorNotifier::shared().colorLoss().name()));
}

} // namespace
