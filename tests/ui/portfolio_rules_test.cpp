// The widget-free decisions of the portfolio views: sort texts, header height, selection summary,
// the asset card's texts and colours, the grid's columns and cell shape, and the button targets.
#include "model/order.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/cards/asset_card_text.h"
#include "ui/portfolio/doughnut_rules.h"
#include "ui/portfolio/meine_assets_rules.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/history/history_rules.h"
#include "ui/wallet/wallet_entries.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/cmc_link_button.h"
#include "ui/widgets/deposit_button.h"

#include <gtest/gtest.h>

namespace {

// Fills the fields that the selection summary adds up and leaves the rest as in an empty order.
Order position(qint64 id, double pnlEuro, double value)
{
    Order o = Order::empty();
    o.id = id;
    o.pnlEuro = pnlEuro;
    o.gesamtwertAktuell = value;
    return o;
}

} // namespace

TEST(MeineAssetsRulesTest, SortTextJoinsKeyAndDirection)
{
    struct Case
    {
        QString key;
        bool ascending;
        QString expected;
    };
    // An empty key is replaced by the purchase date, while the direction is still taken from the
    // flag.
    const Case cases[] = {
        {QStringLiteral("kaufdatum"), false, QStringLiteral("kaufdatum,DESC")},
        {QStringLiteral("kaufdatum"), true, QStringLiteral("kaufdatum,ASC")},
        {QStringLiteral("pnlEuro"), false, QStringLiteral("pnlEuro,DESC")},
        {QStringLiteral("gesamtwertAktuell"), true, QStringLiteral("gesamtwertAktuell,ASC")},
        {QString(), false, QStringLiteral("kaufdatum,DESC")}, // no key: the purchase date
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeineAssetsRules::sortText(c.key, c.ascending), c.expected) << c.key.toStdString();
}

// The height is width / 2.8 with a floor of 300: 1120 gives 400 and 1400 gives 500. At 840 the two
// meet, and 600 would give about 214, so the floor applies.
TEST(MeineAssetsRulesTest, HeaderIsAtLeast300High)
{
    EXPECT_EQ(MeineAssetsRules::headerHeight(600), 300);
    EXPECT_EQ(MeineAssetsRules::headerHeight(840), 300);
    EXPECT_EQ(MeineAssetsRules::headerHeight(1120), 400);
    EXPECT_EQ(MeineAssetsRules::headerHeight(1400), 500);
}

// Sums over the selected positions: 10 - 2.5 = 7.50 profit and 100 + 50 = 150 volume. The number
// of decimals is chosen per amount, so one line can mix four and two, as the second check shows.
TEST(MeineAssetsRulesTest, SelectionSummaryAddsProfitAndVolume)
{
    EXPECT_EQ(MeineAssetsRules::selectionSummary({position(1, 10.0, 100.0), position(2, -2.5, 50.0)}, false),
              QStringLiteral("2 Assets selected | PNL: €7.50 | Volume: €150.00"));
    // At an absolute value of 1 or less the amounts take four decimals.
    EXPECT_EQ(MeineAssetsRules::selectionSummary({position(1, 0.5, 1234.5)}, false),
              QStringLiteral("1 Assets selected | PNL: €0.5000 | Volume: €1,234.50"));
}

// Matches old picks to newly loaded entries by id. The order comes from the selection and the data
// from the load, so a sale works with the amount held now and not the one seen when picking.
TEST(MeineAssetsRulesTest, TheSelectionTakesTheFreshEntriesAndDropsVanishedOnes)
{
    auto held = [](qint64 id, double amount) {
        Order o = position(id, 0.0, 0.0);
        o.anzahl = amount;
        return o;
    };
    struct Case
    {
        const char *name;
        QList<Order> selection, loaded;
        QList<QPair<qint64, double>> expected; // id, amount, in selection order
    };
    // In the first row position 1 shrank from 2.0 to 0.5, and it keeps its first place although
    // the load lists it second. An id of -1 stands for none, so such a position is dropped even
    // though the load has one that looks alike.
    const Case cases[] = {
        {"a partly sold position sells its new amount", {held(1, 2.0), held(2, 5.0)}, {held(2, 5.0), held(1, 0.5)},
         {{1, 0.5}, {2, 5.0}}},
        {"a sold (or filtered away) position drops out", {held(1, 2.0), held(2, 5.0)}, {held(2, 5.0)}, {{2, 5.0}}},
        {"nothing loaded: nothing selected", {held(1, 2.0)}, {}, {}},
        {"a position without id cannot be told apart", {held(-1, 2.0)}, {held(-1, 2.0)}, {}},
        {"a duplicate pick counts once", {held(3, 1.0), held(3, 1.0)}, {held(3, 4.0)}, {{3, 4.0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<qint64, double>> got;
        // Reduced to id and amount, which is enough to tell a fresh entry from a stale one and to
        // see the order.
        for (const Order &o : MeineAssetsRules::freshSelection(c.selection, c.loaded))
            got.append({o.id, o.anzahl});
        EXPECT_EQ(got, c.expected);
    }
}

TEST(AssetCardTextTest, UnitFallsBackFromBaseToDisplayNameToAsset)
{
    Order o = Order::empty();
    o.asset = QStringLiteral("XXBT");
    o.tradingPair.base = QStringLiteral("BTC");
    o.tradingPair.wsname = QStringLiteral("XBT/EUR");
    EXPECT_EQ(AssetCardText::unitOf(o), QStringLiteral("BTC"));
    // Taking away one source at a time shows the order of preference: pair base, then display
    // name, then the raw asset name.
    o.tradingPair.base.reset();
    EXPECT_EQ(AssetCardText::unitOf(o), QStringLiteral("XBT/EUR"));
    o.tradingPair.wsname.reset();
    EXPECT_EQ(AssetCardText::unitOf(o), QStringLiteral("XXBT"));
}

TEST(AssetCardTextTest, TextsAndColours)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    struct Case
    {
        double amount;
        double pnl;
        double pnlEuro;
        QString tag;
        QString amountText;
        QString pnlText;
        QString pnlEuroText;
        QColor pnlColour;
        QColor cardColour;
    };
    // The profit factor becomes a percentage as (pnl - 1) * 100, so 0.95 reads -5.00% and 1.25
    // reads +25.00%. A profit of exactly zero takes the profit colour; its percentage has a plus
    // sign, its euro amount none. The tag decides the card colour, and an empty tag means the
    // untagged one.
    const Case cases[] = {
        {0.5, 1.0, 0.0, QString(), QStringLiteral("0.5000 ETH"), QStringLiteral("+0.00%"), QStringLiteral("0.00€"),
         colors.colorProfit(), colors.untaggedColor()},
        {12.3456, 0.95, -3.5, QStringLiteral("star"), QStringLiteral("12.35 ETH"), QStringLiteral("-5.00%"),
         QStringLiteral("-3.50€"), colors.colorLoss(), colors.favoriteStarColor()},
        {2.0, 1.25, 12000.0, QStringLiteral("eye"), QStringLiteral("2.00 ETH"), QStringLiteral("+25.00%"),
         QStringLiteral("+12,000.00€"), colors.colorProfit(), colors.favoriteEyeColor()},
    };
    for (const Case &c : cases) {
        Order o = Order::empty();
        o.tradingPair.base = QStringLiteral("ETH");
        o.anzahl = c.amount;
        o.pnl = c.pnl;
        o.pnlEuro = c.pnlEuro;
        o.tag = c.tag;
        // Three decimals on purpose: the value text must round 1234.567 to 1,234.57.
        o.gesamtwertAktuell = 1234.567;
        o.kaufdatum = QDateTime(QDate(2024, 1, 5), QTime(10, 0));
        const AssetCardText text = AssetCardText::of(o, QStringLiteral("€"), false);
        EXPECT_EQ(text.amount, c.amountText);
        EXPECT_EQ(text.value, QStringLiteral("€ 1,234.57"));
        EXPECT_EQ(text.date, QStringLiteral("05.01.2024"));
        EXPECT_EQ(text.pnl, c.pnlText);
        EXPECT_EQ(text.pnlEuro, c.pnlEuroText);
        EXPECT_EQ(text.pnlColour, c.pnlColour);
        EXPECT_EQ(text.cardColour, c.cardColour);
    }
}

// The percentage (1.1 - 1) * 100 = 10 stays readable because it does not tell how much is held.
// The unit and the currency sign stay as well; just the numbers are masked.
TEST(AssetCardTextTest, HiddenBalancesHideTheMoneyButNotDateOrPercent)
{
    Order o = Order::empty();
    o.asset = QStringLiteral("DOT");
    o.anzahl = 3;
    o.pnl = 1.1;
    o.pnlEuro = 5;
    const AssetCardText text = AssetCardText::of(o, QStringLiteral("€"), true);
    EXPECT_EQ(text.amount, QStringLiteral("********** DOT"));
    EXPECT_EQ(text.value, QStringLiteral("€ **********"));
    EXPECT_EQ(text.pnlEuro, QStringLiteral("**********"));
    EXPECT_EQ(text.pnl, QStringLiteral("+10.00%"));
}

// Every view that shows money or an amount: with the hide flag on, none of its figures may show, and
// the hidden marker stands where they were.
TEST(HiddenBalancesTest, EveryFigureOfMoneyOrAmountFollowsTheFlag)
{
    Order position = Order::empty();
    position.asset = QStringLiteral("DOT");
    position.anzahl = 3.25;
    position.gesamtwertAktuell = 4321.5;
    position.pnlEuro = 77.25;
    position.pnl = 1.1;
    DoughnutRules::ChartData slice{QStringLiteral("BTC"), 21000.25, AssetBalance{}, Qt::red};
    slice.balance.anzahl = 1234.57;
    AccountAssetInfo summary;
    summary.totalValue = 9876.5;
    const WalletEntry wallet{QStringLiteral("rAbc"), QStringLiteral("XRP"), 55.5, 912.3, QString()};
    const QList<WalletEntry> wallets{wallet, {QStringLiteral("bc1"), QStringLiteral("BTC"), 0.5, 100.0, QString()}};

    // One row per view, with a function that takes the hide flag, so views with quite different
    // signatures go through the same loop. A new view that prints money belongs in this table.
    struct Case
    {
        const char *view;
        std::function<QString(bool hidden)> text;
        QStringList figures; // as the view prints them while shown
    };
    // The figures are sums where the view adds up. Two equal positions give 2 * 77.25 = 154.50 and
    // 2 * 4321.5 = 8,643.00, and the two wallets give 912.30 + 100 = 1,012.30.
    const Case cases[] = {
        {"selection sheet", [&](bool h) { return MeineAssetsRules::selectionSummary({position, position}, h); },
         {QStringLiteral("154.50"), QStringLiteral("8,643.00")}},
        {"asset card amount", [&](bool h) { return AssetCardText::of(position, QStringLiteral("€"), h).amount; }, {QStringLiteral("3.25")}},
        {"asset card value", [&](bool h) { return AssetCardText::of(position, QStringLiteral("€"), h).value; }, {QStringLiteral("4,321.50")}},
        {"asset card profit", [&](bool h) { return AssetCardText::of(position, QStringLiteral("€"), h).pnlEuro; }, {QStringLiteral("77.25")}},
        {"doughnut centre", [&](bool h) { return DoughnutRules::centreText(QStringLiteral("€"), summary, h); }, {QStringLiteral("9,876.50")}},
        {"doughnut table amount", [&](bool h) { return DoughnutRules::amountText(slice, h); }, {QStringLiteral("1,234.57")}},
        {"doughnut table value", [&](bool h) { return DoughnutRules::valueText(QStringLiteral("€"), slice, h); }, {QStringLiteral("21,000.25")}},
        {"wallet tile", [&](bool h) { return WalletEntries::detailLine(wallet, QStringLiteral("€"), h); },
         {QStringLiteral("55.50"), QStringLiteral("912.30")}},
        {"wallet total", [&](bool h) { return WalletEntries::totalText(wallets, QStringLiteral("€"), h); }, {QStringLiteral("1,012.30")}},
        {"history summary", [&](bool h) { return HistoryRules::summaryValue(345.5, QStringLiteral("€"), h); }, {QStringLiteral("345.50")}},
        {"history total", [&](bool h) { return HistoryRules::largeTotal(6789.5, QStringLiteral("€"), h); }, {QStringLiteral("6,789.50")}},
    };
    for (const Case &c : cases) {
        const QString shown = c.text(false);
        const QString hidden = c.text(true);
        for (const QString &figure : c.figures) {
            // The figure must appear while shown. Otherwise a misspelt one would also be absent
            // from the hidden text, and the next check would pass for nothing.
            EXPECT_TRUE(shown.contains(figure)) << c.view << ": " << shown.toStdString();
            EXPECT_FALSE(hidden.contains(figure)) << c.view << ": " << hidden.toStdString();
        }
        // Absence alone would also hold for an empty text, so the marker is required in place of
        // the figures.
        EXPECT_TRUE(hidden.contains(PortfolioTexts::kHidden)) << c.view << ": " << hidden.toStdString();
    }
}

// The columns depend on the width alone: two above 640, three above 920, four above 1300 and five
// above 2400. The cell ratio depends on the width too and, in the two-column range, on the height.
TEST(AssetGridTest, ColumnsAndCellRatioByWindowSize)
{
    struct Case
    {
        double width;
        double height;
        int columns;
        double ratio;
    };
    // The rows sit on both sides of the steps. At width 700 the height moves the ratio from 2.1 at
    // 781 to 3.2 at 782, then on to 3.4, 3.6, 4.6 and 5.0 as it grows. With one column the step is
    // in the width, between 399 and 400.
    const Case cases[] = {
        {399, 800, 1, 3.0},   {400, 800, 1, 3.9},    {640, 800, 1, 3.9},   {641, 800, 2, 3.2},
        {700, 781, 2, 2.1},   {700, 782, 2, 3.2},    {700, 801, 2, 3.4},   {700, 901, 2, 3.6},
        {700, 1001, 2, 4.6},  {700, 1301, 2, 5.0},   {920, 1080, 2, 4.6},  {921, 1080, 3, 3.0},
        {1000, 1080, 3, 3.0}, {1300, 600, 3, 3.0},   {1301, 600, 4, 3.0},  {2400, 700, 4, 3.0},
        {2401, 700, 5, 2.1},  {2401, 1400, 5, 5.0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(assetGridColumns(c.width), c.columns) << c.width;
        // Takes the height first and then the width, the reverse of the table's columns. Both are
        // doubles, so a swap would compile.
        EXPECT_DOUBLE_EQ(getAssetChildAspectRatio(c.height, c.width), c.ratio) << c.width << "x" << c.height;
    }
}

// The exchange name picks one of three outcomes: the app's own deposit screen, a web page, or
// nothing. The case-changed names must land on the same target, and the web addresses are compared
// by their ending.
TEST(DepositButtonTest, TargetByExchangeInAnyLetterCase)
{
    EXPECT_EQ(DepositButton::targetFor(QStringLiteral("Kraken")).action, DepositButton::Action::depositScreen);
    EXPECT_EQ(DepositButton::targetFor(QStringLiteral("KRAKEN")).action, DepositButton::Action::depositScreen);
    const auto binance = DepositButton::targetFor(QStringLiteral("Binance"));
    EXPECT_EQ(binance.action, DepositButton::Action::webPage);
    EXPECT_TRUE(binance.url.toString().endsWith(QStringLiteral("/en/fiat/deposit/EUR")));
    const auto bitrue = DepositButton::targetFor(QStringLiteral("bitrue"));
    EXPECT_EQ(bitrue.action, DepositButton::Action::webPage);
    EXPECT_TRUE(bitrue.url.toString().endsWith(QStringLiteral("/assets/spot/deposit")));
    EXPECT_EQ(DepositButton::targetFor(QStringLiteral("Coinbase")).action, DepositButton::Action::webPage);
    EXPECT_EQ(DepositButton::targetFor(QStringLiteral("KuCoin")).action, DepositButton::Action::nothing);
    EXPECT_EQ(DepositButton::targetFor(QStringLiteral("BingX")).action, DepositButton::Action::nothing);
}

TEST(CMCLinkButtonTest, SlugFromPositionElseTickerElseEmpty)
{
    TickerInfo ticker = TickerInfo::empty();
    AssetMetadata tickerMeta = AssetMetadata::empty();
    tickerMeta.slug = QStringLiteral("ethereum");
    ticker.assetMetadata = tickerMeta;
    Order withSlug = Order::empty();
    withSlug.assetMetadata.slug = QStringLiteral("bitcoin");
    Order withoutSlug = Order::empty();

    // The position's own slug wins over the ticker's. An order whose slug is empty falls through
    // to the ticker just as a missing order does.
    EXPECT_TRUE(CMCLinkButton::urlFor(withSlug, ticker).toString().endsWith(QStringLiteral("/currencies/bitcoin/")));
    EXPECT_TRUE(CMCLinkButton::urlFor(withoutSlug, ticker).toString().endsWith(QStringLiteral("/currencies/ethereum/")));
    EXPECT_TRUE(CMCLinkButton::urlFor(std::nullopt, ticker).toString().endsWith(QStringLiteral("/currencies/ethereum/")));
    // With no slug from either side the path part stays empty, which leaves two slashes in a row
    // and still gives an address.
    EXPECT_TRUE(CMCLinkButton::urlFor(std::nullopt, TickerInfo::empty()).toString().endsWith(QStringLiteral("/currencies//")));
}
