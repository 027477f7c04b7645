/*
 * Tests how a ticker's price and change become text, colours and grid sizes, then how the widgets
 * built on those rules behave. Plain functions are checked with tables of inputs; widgets run
 * against the fixture's market and backend, with waits that end when a test releases them. The
 * usual order is to set the market's answers, build the widget, release the delay, call settle()
 * and then read what is shown. An answer set after the release would come too late.
 */
#include "trading_fixture.h"

#include "core/debug_log.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_live_pricing_crypto_stats.h"
#include "ui/cards/asset_logo_and_amount.h"
#include "ui/cards/coin_view_rules.h"
#include "ui/trading/compact_number_format.h"
#include "ui/cards/crypto_stats.h"
#include "ui/trading/market_stats_widget.h"
#include "ui/trading/ticker_info_card.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/ticker_info_card_grid.h"
#include "ui/widgets/stub_page.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/asset_live_price_widget.h"
#include "ui/cards/live_price_poller.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/navigation_action.h"
#include "ui/widgets/no_connection_widget.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace CoinViewRules;

TEST(CoinViewRules, ChangeTextAndColourTable)
{
    const struct
    {
        double change;
        QString text;
        bool rise;
    } cases[] = {
        {1.0, QStringLiteral(" "), false},
        {1.005, QStringLiteral("0.50%"), false},
        {1.01, QStringLiteral("1.00%"), true},
        {1.0523, QStringLiteral("5.23%"), true},
        {0.97, QStringLiteral("-3.00%"), false},
        {std::numeric_limits<double>::infinity(), QStringLiteral("–"), false},
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("–"), false},
    };
    // The colours are the theme's, in either mode, and a favourite's card takes the cuts that stand out
    // from its blue.
    ColorNotifier &colors = ColorNotifier::shared();
    for (const bool dark : {false, true}) {
        colors.setIsDark(dark);
        for (const auto &c : cases) {
            const ColoredText t = changeText(c.change);
            EXPECT_EQ(t.text, c.text) << c.change;
            EXPECT_EQ(t.color, c.rise ? colors.colorProfit() : colors.colorLoss()) << c.change << " dark " << dark;
            const ColoredText onFavourite = changeText(c.change, true);
            EXPECT_EQ(onFavourite.text, c.text) << c.change;
            EXPECT_EQ(onFavourite.color, c.rise ? colors.favoriteProfitColor() : colors.favoriteLossColor())
                << c.change << " dark " << dark;
        }
    }
    // The notifier is shared, so dark mode left on here would carry over into tests that run later
    // in this process.
    colors.setIsDark(false);
}

TEST(CoinViewRules, PriceTextNameAndSizes)
{
    EXPECT_EQ(priceText(QStringLiteral("€"), 43210.5), QStringLiteral("€43,210.5000"));
    EXPECT_EQ(priceFontSize(QStringLiteral("€1.00000")), 11); // 8 characters
    // One character more, nine in all, drops the size from 11 to 9, so the step lies between eight
    // and nine characters.
    EXPECT_EQ(priceFontSize(QStringLiteral("€10.00000")), 9);
    EXPECT_EQ(shortName(QStringLiteral("Wrapped Bitcoin")), QStringLiteral("Wrapped Bitc"));
    EXPECT_EQ(shortName(QStringLiteral("Ether")), QStringLiteral("Ether"));
}

TEST(CoinViewRules, GridColumnsAndRatios)
{
    EXPECT_EQ(gridColumns(1600), 4);
    EXPECT_EQ(gridColumns(1601), 5);
    EXPECT_EQ(gridColumns(1000), 3);
    EXPECT_EQ(gridColumns(341), 2);
    EXPECT_EQ(gridColumns(340), 1);
    // The ratio hangs on both arguments: with 300 first, 781 gives 3.5 and 790 gives 2.5.
    // EXPECT_EQ compares the doubles exactly, so the results must be these very constants.
    EXPECT_EQ(cellAspectRatio(341, 100), 2.8);
    EXPECT_EQ(cellAspectRatio(1000, 100), 4);
    EXPECT_EQ(cellAspectRatio(300, 790), 2.5);
    EXPECT_EQ(cellAspectRatio(300, 781), 3.5);
    EXPECT_EQ(cellAspectRatio(1700, 1400), 5);
    EXPECT_EQ(cellAspectRatio(1400, 1001), 3.6);
    EXPECT_EQ(cellAspectRatio(1400, 801), 2.8);
}

OHLCData candle(const QDateTime &x, double open)
{
    OHLCData c;
    c.x = x;
    c.open = open;
    return c;
}

TEST(CoinViewRules, CandleNearADayIsTheFirstStrictlyWithinOneDay)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    const QDateTime t = now.addDays(-30);
    EXPECT_FALSE(candleNear({candle(t.addDays(-1), 1), candle(t.addDays(1), 2)}, now, 30));
    // The first candle is 20 hours off the target and the second exactly on it; the first still
    // wins because it is inside the limit and comes earlier.
    const auto first = candleNear({candle(t.addSecs(20 * 3600), 3), candle(t, 4)}, now, 30);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->open, 3.0); // the first in list order, not the nearest
}

TEST(CompactNumberFormat, LongFormInBothLanguages)
{
    // Both lines format 2.534e12. German calls this Billionen and uses a decimal comma, so the
    // unit word and the separator must change together with the language.
    EXPECT_EQ(CompactNumberFormat::longForm(2534000000000.0, QStringLiteral("en")), QStringLiteral("2.53 trillion"));
    EXPECT_EQ(CompactNumberFormat::longForm(2534000000000.0, QStringLiteral("de")), QStringLiteral("2,53 Billionen"));
    EXPECT_EQ(CompactNumberFormat::longForm(1500000.0, QStringLiteral("en")), QStringLiteral("1.5 million"));
    EXPECT_EQ(CompactNumberFormat::longForm(0, QStringLiteral("en")), QStringLiteral("0"));
    EXPECT_EQ(CompactNumberFormat::longForm(std::nan(""), QStringLiteral("en")), QStringLiteral("–"));
}

TEST(AssetLogoAndAmount, ContentFromPositionTradeOrNeither)
{
    DebugLog::Capture log;
    Order o = Order::empty();
    o.anzahl = 0.5;
    o.asset = QStringLiteral("XXBT");
    o.tradingPair.base = QStringLiteral("XBT");
    // The title prefers the pair's base over the order's asset, so XBT appears although the asset
    // is XXBT. Once the base is cleared below, the title falls back to the asset.
    auto c = AssetLogoAndAmount::content(o, std::nullopt);
    EXPECT_EQ(c.amount + QLatin1Char(' ') + c.title, QStringLiteral("0.50 XBT"));
    o.tradingPair.base = QString();
    EXPECT_EQ(AssetLogoAndAmount::content(o, std::nullopt).title, QStringLiteral("XXBT"));
    HistoryEntity h;
    h.anzahlVerkauft = 1234.5;
    h.asset = QStringLiteral("ETH");
    c = AssetLogoAndAmount::content(std::nullopt, h);
    EXPECT_EQ(c.amount + QLatin1Char(' ') + c.title, QStringLiteral("1,234.50 ETH"));
    AssetLogoAndAmount none(std::nullopt, std::nullopt);
    EXPECT_EQ(none.textLabel()->text(), QStringLiteral("N/A N/A"));
    EXPECT_TRUE(log.contains(QStringLiteral("No order or history entity was provided")));
    EXPECT_TRUE(log.contains(QStringLiteral("Title for history entity: ETH")));
}

// Adds the two time sources the widgets take as arguments: a delay that ends on release() and a
// clock that stands at one moment. Candle ages and waits then depend on the test alone.
class CoinViewsTest : public TradingFixture
{
protected:
    // Waits still pending at the end are resumed, so no coroutine frame outlives the test.
    void TearDown() override
    {
        // Both gates open first, then settle() lets the resumed coroutines run on while the
        // fixture's members still exist; the base class is torn down last.
        delay->release();
        market->quoteGate->release();
        settle();
        TradingFixture::TearDown();
    }
    static TickerInfo ticker(const QString &altname, double price, double change)
    {
        TickerInfo t = TickerInfo::empty();
        t.altname = altname;
        t.price = price;
        t.change = change;
        // The pair's altname differs from the ticker's, so a widget that asked the market under
        // the wrong one would show up in the recorded request.
        t.tradingPair.altname = QStringLiteral("X") + altname;
        t.tradingPair.wsname = altname.left(3) + QStringLiteral("/EUR");
        AssetMetadata meta = AssetMetadata::empty();
        meta.name = QStringLiteral("Bitcoin Cash Classic");
        t.assetMetadata = meta;
        return t;
    }
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    QDateTime clockNow = QDateTime(QDate(2026, 3, 14), QTime(12, 0));
};

TEST_F(CoinViewsTest, CryptoStatsAsksForDailyCandlesOnceAfterItsDelayAndExpands)
{
    // With a price of 100, an open of 50 thirty days back makes 100 / 50 = 2, or +100.00%, and an
    // open of 200 ninety days back makes 0.5, or -50.00%. No candle lies near 360 days, so that
    // row shows a dash.
    market->candles = QList<OHLCData>{candle(clockNow.addDays(-30), 50), candle(clockNow.addDays(-90), 200)};
    CryptoStats stats(stateOn(QStringLiteral("kraken")), std::nullopt, ticker(QStringLiteral("XBTEUR"), 100, 1.0234),
                      CryptoStats::Prices{100, 0.5, 100.5, 100}, ManualDelay::source(delay), [this] { return clockNow; });
    stats.show();
    settle();
    EXPECT_TRUE(market->ohlcRequests.isEmpty());
    ASSERT_EQ(delay->durations(), std::vector<std::chrono::milliseconds>{CryptoStats::kCandleDelay});
    delay->release();
    settle();
    ASSERT_EQ(market->ohlcRequests.size(), 1);
    EXPECT_EQ(market->ohlcRequests[0], (QPair<QString, int>{QStringLiteral("XBTEUR"), 1440}));
    EXPECT_EQ(stats.rowTexts(), QStringList{QStringLiteral("1 Day (+2.34%)")});

    QTest::mouseClick(stats.expandButton(), Qt::LeftButton);
    EXPECT_EQ(stats.rowTexts(), (QStringList{QStringLiteral("1 Day (+2.34%)"), QStringLiteral("30 Days (+100.00%)"),
                                             QStringLiteral("90 Days (-50.00%)"), QStringLiteral("360 Days (–)"),
                                             QStringLiteral("Spread | (0.50%)")}));
    // A price of zero counts as no price. Taken as a number, 0 / 50 would read -100.00%; the row
    // shows a dash instead, and so does the spread.
    stats.update(CryptoStats::Prices{0, 0, 0, 0});
    EXPECT_EQ(stats.rowTexts()[1], QStringLiteral("30 Days (–)"));
    EXPECT_EQ(stats.rowTexts()[4], QStringLiteral("Spread | (–%)"));
    QTest::mouseClick(stats.expandButton(), Qt::LeftButton);
    EXPECT_EQ(stats.rowTexts().size(), 1);
    // Expanding, updating and collapsing all reuse the candles that were fetched once.
    EXPECT_EQ(market->ohlcRequests.size(), 1);
}

// The buy and sell screens place their amount field under the statistics: a row that appears when
// the candles arrive would move the field away from under the user's pointer.
TEST_F(CoinViewsTest, CryptoStatsKeepTheirHeightWhileTheCandlesLoad)
{
    market->candles = QList<OHLCData>{candle(clockNow.addDays(-30), 50)};
    CryptoStats stats(stateOn(QStringLiteral("kraken")), std::nullopt, ticker(QStringLiteral("XBTEUR"), 100, 1.0234),
                      CryptoStats::Prices{100, 0.5, 100.5, 100}, ManualDelay::source(delay), [this] { return clockNow; });
    stats.show();
    settle();
    // Taken before the release, while there are no rows yet. The check for more than 10 keeps the
    // later comparison from passing with two empty heights.
    const int loading = stats.sizeHint().height();
    EXPECT_GT(loading, 10);
    EXPECT_TRUE(stats.rowTexts().isEmpty());
    delay->release();
    settle();
    ASSERT_EQ(stats.rowTexts().size(), 1);
    EXPECT_EQ(stats.sizeHint().height(), loading);
}

TEST_F(CoinViewsTest, CryptoStatsWithoutTickerShowsNoChangeAndFailedCandlesShowNothing)
{
    market->candles = QList<OHLCData>{candle(clockNow.addDays(-30), 50)};
    Order o = Order::empty();
    o.tradingPairName = QStringLiteral("XETHZEUR");
    CryptoStats stats(stateOn(QStringLiteral("kraken")), o, std::nullopt, {}, ManualDelay::source(delay),
                      [this] { return clockNow; });
    delay->release();
    settle();
    EXPECT_EQ(market->ohlcRequests.at(0).first, QStringLiteral("XETHZEUR"));
    EXPECT_EQ(stats.rowTexts(), QStringList{QStringLiteral("1 Day (+0.00%)")});

    // An unset list makes the market's answer fail, whereas an empty list is a good answer that
    // holds no candles.
    market->candles.reset();
    DebugLog::Capture log;
    CryptoStats failing(stateOn(QStringLiteral("kraken")), o, std::nullopt, {}, ManualDelay::source(delay));
    delay->release();
    settle();
    EXPECT_TRUE(failing.rowTexts().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Error fetching OHLC data: ")));
}

TEST_F(CoinViewsTest, LivePricingPassesEachQuoteOnAndFeedsTheStats)
{
    market->candles = QList<OHLCData>{};
    QList<PriceChangeEvent> seen;
    AssetLivePricingCryptoStats::Params p{stateOn(QStringLiteral("kraken")), ticker(QStringLiteral("XBTEUR"), 100, 1),
                                          std::nullopt, [&](const PriceChangeEvent &e) { seen << e; },
                                          ManualDelay::source(delay), [this] { return clockNow; }};
    AssetLivePricingCryptoStats view(p);
    view.show();
    ASSERT_NE(view.livePrice(), nullptr);
    EXPECT_EQ(view.livePrice()->poller()->timer()->interval(), 8000);
    EXPECT_EQ(view.livePrice()->poller()->config().priceType, PriceType::ask);
    // Called by hand in place of waiting eight seconds for the timer. The request is held at the
    // quote gate, so the quote added next is there when the gate opens.
    view.livePrice()->poller()->tick();
    market->quotes.append(TickerPrice{99, 0, 101, 0});
    market->quoteGate->release();
    settle();
    ASSERT_EQ(seen.size(), 1);
    // The poller is set to the ask, so of 99 and 101 the view takes 101; the spread is 101 - 99 =
    // 2.
    EXPECT_EQ(view.price(), 101.0);
    ASSERT_TRUE(view.lastEvent());
    EXPECT_EQ(view.lastEvent()->spread(), 2.0);
}

TEST_F(CoinViewsTest, LivePricingWithoutTickerShowsAndPollsNothing)
{
    Order o = Order::empty();
    o.tradingPairName = QStringLiteral("XETHZEUR");
    // Without a ticker neither the price part nor the statistics part is created, even though an
    // order is given. Nothing is left that would call the empty callback, delay or clock.
    AssetLivePricingCryptoStats::Params p{stateOn(QStringLiteral("kraken")), std::nullopt, o, nullptr, {}, {}};
    AssetLivePricingCryptoStats view(p);
    EXPECT_EQ(view.livePrice(), nullptr);
    EXPECT_EQ(view.stats(), nullptr);
    EXPECT_EQ(view.sizeHint().height() <= 0 || view.maximumHeight() == 0, true);
}

TEST_F(CoinViewsTest, TickerCardShowsPriceChangeAndCutName)
{
    auto state = stateOn(QStringLiteral("kraken"));
    // The favourite's price and change differ from the card's, so the star cannot depend on the
    // two tickers being equal in every field.
    state->userOverview.favorites = {ticker(QStringLiteral("XBTEUR"), 1, 1)};
    TickerInfoCard card(ticker(QStringLiteral("XBTEUR"), 43210.5, 0.97), state, ScreenServices{}, nullptr, nullptr);
    EXPECT_EQ(card.objectName(), QStringLiteral("tickerInfoCard"));
    EXPECT_EQ(card.priceText(), QStringLiteral("€43,210.5000"));
    EXPECT_EQ(card.pairText(), QStringLiteral("XBT/EUR"));
    EXPECT_EQ(card.nameText(), QStringLiteral("Bitcoin Cash"));
    EXPECT_EQ(card.infoText(), QStringLiteral("Bitcoin Cash Classic\nPrice: 43,210.5000"));
    EXPECT_EQ(card.changeText(), QStringLiteral("-3.00%"));
    EXPECT_TRUE(card.isStarred());
    EXPECT_EQ(card.cardColor(), ColorNotifier::shared().favoriteCardColor());
}

TEST_F(CoinViewsTest, TickerCardTapPushesTheBuyScreenAndReactsToItsResult)
{
    QStackedWidget stack;
    Navigator navigator(&stack);
    navigator.replace(new QWidget);
    ScreenServices services;
    services.navigator = &navigator;
    int favorites = 0;
    int bought = 0;
    auto state = stateOn(QStringLiteral("kraken"));
    // Made without a parent, so the test owns the card and deletes it at the end, after the last
    // pop has been handled.
    auto *card = new TickerInfoCard(ticker(QStringLiteral("XBTEUR"), 1, 1), state, services, [&] { ++favorites; },
                                    [&] { ++bought; });
    card->resize(300, 106);
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(navigator.depth(), 2);
    auto *buy = qobject_cast<BuyCrypto *>(navigator.current());
    ASSERT_NE(buy, nullptr);
    DebugLog::Capture log;
    navigator.pop(QStringLiteral("addedFavorite"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return favorites == 1; }));
    EXPECT_TRUE(log.contains(QStringLiteral("NavigatorValue: addedFavorite")));

    QTest::mouseClick(card, Qt::LeftButton);
    navigator.pop(QVariant::fromValue(NavigationAction::boughtSuccessfully));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return bought == 1; }));
    QTest::mouseClick(card, Qt::LeftButton);
    // Going back without a result must call neither callback; settle() gives a wrong call time to
    // show in the counters.
    navigator.pop();
    settle();
    EXPECT_EQ(favorites, 1);
    EXPECT_EQ(bought, 1);
    delete card;
}

// Yields the list, or throws, once the gate is released. The parameters are taken by value because
// the coroutine frame outlives the call; references to the caller's temporaries would dangle after
// the suspension.
QCoro::Task<QList<TickerInfo>> tickersAfter(std::shared_ptr<ManualDelay> gate, QList<TickerInfo> list, bool fail)
{
    QCoro::Task<void> wait = ManualDelay::source(gate)(std::chrono::milliseconds(0));
    co_await std::move(wait);
    if (fail)
        throw std::runtime_error("offline");
    co_return list;
}

TEST_F(CoinViewsTest, GridShowsPlaceholdersThenCardsInColumnsOfTheWindow)
{
    QWidget window;
    window.resize(1000, 900);
    auto *grid = new TickerInfoCardGrid(stateOn(QStringLiteral("kraken")), ScreenServices{},
                                        tickersAfter(delay, {ticker(QStringLiteral("A"), 1, 1), ticker(QStringLiteral("B"), 2, 1)}, false),
                                        nullptr, nullptr, &window);
    // Columns follow the window and not the grid: a window of 1000 gives three, and widening only
    // the window to 1700 later gives five.
    grid->resize(1000, 10);
    window.show();
    settle();
    EXPECT_TRUE(grid->isLoading());
    EXPECT_EQ(grid->cards().size(), 15);
    EXPECT_TRUE(grid->skeleton()->isOn());
    EXPECT_EQ(grid->columns(), 3);
    delay->release();
    settle();
    EXPECT_FALSE(grid->isLoading());
    EXPECT_FALSE(grid->skeleton()->isOn());
    ASSERT_EQ(grid->cards().size(), 2);
    EXPECT_EQ(grid->cards()[1]->tickerInfo().altname, QStringLiteral("B"));
    window.resize(1700, 900);
    settle();
    EXPECT_EQ(grid->columns(), 5);

    // A failed reload also clears the two cards of the earlier list and shows the connection
    // notice.
    grid->setTickers(tickersAfter(delay, {}, true));
    delay->release();
    settle();
    EXPECT_TRUE(grid->failed());
    EXPECT_FALSE(grid->noConnection()->isHidden());
    EXPECT_TRUE(grid->cards().isEmpty());
}

TEST_F(CoinViewsTest, GridDropsTheAnswerOfAReplacedList)
{
    // The first list has a gate of its own, so the two answers can arrive in reverse order. Its
    // late answer, if applied, would put OLD over the list that replaced it.
    auto first = std::make_shared<ManualDelay>();
    TickerInfoCardGrid grid(stateOn(QStringLiteral("kraken")), ScreenServices{},
                            tickersAfter(first, {ticker(QStringLiteral("OLD"), 1, 1)}, false), nullptr, nullptr);
    grid.setTickers(tickersAfter(delay, {ticker(QStringLiteral("NEW"), 1, 1)}, false));
    delay->release();
    settle();
    first->release();
    settle();
    ASSERT_EQ(grid.cards().size(), 1);
    EXPECT_EQ(grid.cards()[0]->tickerInfo().altname, QStringLiteral("NEW"));
}

TEST_F(CoinViewsTest, MarketStatsShowsTheCompactCapOnceLoaded)
{
    MarketStatsWidget widget(stateOn(QStringLiteral("kraken")));
    EXPECT_TRUE(widget.skeleton()->isOn());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !widget.skeleton()->isOn(); }));
    EXPECT_EQ(widget.amountLabel()->text(), QStringLiteral("€2.45 trillion"));
}

TEST_F(CoinViewsTest, MarketStatsWithoutAnswerShowsZero)
{
    // An empty array is an answer without a cap: loading still ends, and the amount is zero
    // without a unit.
    backend.marketData = Json::array();
    MarketStatsWidget widget(stateOn(QStringLiteral("kraken")));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !widget.skeleton()->isOn(); }));
    EXPECT_EQ(widget.amountLabel()->text(), QStringLiteral("€0"));
}

} // namespace
