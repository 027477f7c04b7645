// The eye masks every amount a screen shows: the doughnut's table (in its own test file), the position
// header, the rows, title and total of adding a held asset.
#include "figures_fixture.h"

// Runs each amount through both sources of the header, an open order and a sold entry, and expects
// the same text from the two. The second half checks the widget that draws it.
TEST(HiddenAmountsTest, ThePositionHeadersAmountAtItsOwnPrecisionOrMasked)
{
    struct Case
    {
        double amount;
        bool hidden;
        const char *text;
    };
    // At least two decimals, and more when the amount has them: 0.5 gives 0.50, 0.004 keeps three
    // places, 0.12345678 keeps eight. The mask has ten asterisks for 0.004 as for 1234.5, so its
    // length says nothing about the size, and the asset name stays readable.
    const Case cases[] = {
        {0.004, false, "0.004 XBT"}, {0.5, false, "0.50 XBT"}, {1234.5, false, "1,234.50 XBT"},
        {0.12345678, false, "0.12345678 XBT"}, {0.004, true, "********** XBT"}, {1234.5, true, "********** XBT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Order order = Order::empty();
        order.anzahl = c.amount;
        order.tradingPair.base = QStringLiteral("XBT");
        const AssetLogoAndAmount::Content content = AssetLogoAndAmount::content(order, std::nullopt, c.hidden);
        EXPECT_EQ(content.amount + QLatin1Char(' ') + content.title, QString::fromLatin1(c.text));
        HistoryEntity sold;
        sold.anzahlVerkauft = c.amount;
        sold.asset = QStringLiteral("XBT");
        const AssetLogoAndAmount::Content soldContent = AssetLogoAndAmount::content(std::nullopt, sold, c.hidden);
        EXPECT_EQ(soldContent.amount + QLatin1Char(' ') + soldContent.title, QString::fromLatin1(c.text));
    }

    // The band follows the eye while it is shown.
    UserOverview overview;
    Order order = Order::empty();
    order.anzahl = 0.004;
    order.tradingPair.base = QStringLiteral("XBT");
    // The band gets the address of overview, which is declared earlier and therefore destroyed
    // later.
    AssetLogoAndAmount band(order, std::nullopt, &overview);
    EXPECT_EQ(band.textLabel()->text(), QStringLiteral("0.004 XBT"));
    // No event loop runs between the toggle and the check, so the label has to change within this
    // call.
    overview.changeHideBalance();
    EXPECT_EQ(band.textLabel()->text(), QStringLiteral("********** XBT"));
    overview.changeHideBalance();
    EXPECT_EQ(band.textLabel()->text(), QStringLiteral("0.004 XBT"));
}

TEST(HiddenAmountsTest, AddAssetRowsAndTitleMaskTheirAmounts)
{
    const AppLocalizations *previous = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    AssetBalanceMap tracked;
    AssetBalance btc;
    btc.anzahl = 0.5;
    tracked.append({QStringLiteral("XBT"), btc});
    // Three balances give two rows, as ZEUR is passed as the base currency. XBT is held at 0.75
    // and tracked at 0.5, so its difference is 0.25, the amount the title checks use.
    const AmountMap balances{{"ZEUR", 100.0}, {"XBT", 0.75}, {"ETH", 2.0}};
    const QList<AddAssetRules::Row> shown = AddAssetRules::rows(balances, tracked, QStringLiteral("ZEUR"), true, false);
    const QList<AddAssetRules::Row> masked = AddAssetRules::rows(balances, tracked, QStringLiteral("ZEUR"), true, true);
    ASSERT_EQ(shown.size(), 2);
    ASSERT_EQ(masked.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(shown.at(i).text.toStdString());
        EXPECT_TRUE(shown.at(i).text.contains(QLatin1Char('.')));
        // Looks for any digit rather than for the amount, so a difference left readable in the
        // brackets fails as well.
        EXPECT_FALSE(masked.at(i).text.contains(QRegularExpression(QStringLiteral("[0-9]")))) << masked.at(i).text.toStdString();
        EXPECT_EQ(masked.at(i).difference, shown.at(i).difference); // only the text is masked
    }
    EXPECT_EQ(masked.at(0).text, QStringLiteral("********** XBT (Diff: **********)"));
    EXPECT_EQ(AddAssetRules::title(0.25, QStringLiteral("XBT"), true), QStringLiteral("Add ********** XBT"));
    EXPECT_EQ(AddAssetRules::title(0.25, QStringLiteral("XBT"), false), QStringLiteral("Add 0.25 XBT"));
    AppLocalizations::setCurrent(*previous);
}

// Keeps two pages on the navigator, the list and above it the form, and toggles the eye with both
// alive. The list has to follow even while the form covers it.
TEST_F(FiguresTest, TheEyeMasksTheAddAssetScreensAmountsAtOnce)
{
    exchange->balances = AmountMap{{"ZEUR", 100.0}, {"XBT", 0.75}};
    backend.tickers[QStringLiteral("Kraken")] =
        Json::array({FakeBackend::tickerRecord(1, QStringLiteral("XBT"), QStringLiteral("Bitcoin"), 42000.5)});
    auto *list = new AddAsset(state, services());
    // The task is kept and awaited after the pop at the end; awaiting it here would wait for a
    // page that nothing closes.
    auto listShown = navigator->push(list);
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        const auto rows = list->findChildren<QLabel *>();
        return std::any_of(rows.begin(), rows.end(), [](QLabel *l) { return l->text().startsWith(QStringLiteral("0.75")); });
    }));
    // Searches the labels anew on each call, so no pointer is kept to a label that a redraw may
    // have replaced. The spaces around XBT pick the row texts, where the name stands between the
    // amount and the bracket.
    const auto rowTexts = [list] {
        QStringList texts;
        for (QLabel *label : list->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral(" XBT ")))
                texts.append(label->text());
        return texts;
    };
    state->userOverview.changeHideBalance();
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(rowTexts().isEmpty());
    for (const QString &text : rowTexts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("**********"))) << text.toStdString();

    auto *form = new AddSelectedAsset(state, QStringLiteral("XBT"), 0.75, services());
    auto formShown = navigator->push(form);
    // The pair arrives asynchronously, so the price is entered after the form has it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form->pairName().isEmpty(); }));
    form->priceField()->setText(QStringLiteral("40000"));
    auto *bar = form->findChild<PushedPageBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Add ********** XBT"));
    // The currency sign stays while the figure is masked. Once shown again, the total is 0.75 *
    // 40000 = 30,000.00.
    EXPECT_EQ(form->totalLabel()->text(), QStringLiteral("€ **********"));
    state->userOverview.changeHideBalance();
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Add 0.75 XBT"));
    EXPECT_EQ(form->totalLabel()->text(), QStringLiteral("€ 30,000.00"));
    for (const QString &text : rowTexts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("0.75"))) << text.toStdString();
    // Pages close from the top, the form before the list, and each pop is followed by awaiting the
    // task of the page it closed.
    navigator->pop();
    TestAsync::await(std::move(formShown));
    navigator->pop();
    TestAsync::await(std::move(listShown));
}
