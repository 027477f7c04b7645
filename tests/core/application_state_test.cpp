// The shared application state: the cached balance cell, the per-user cache, the switch of the
// current exchange and the connector for a name.
#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "model/filter_item.h"
#include "state/cached_item.h"
#include "state/exchange_util.h"
#include "state/main_state.h"
#include "state/user_overview.h"
#include "support/async.h"
#include "support/state_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// ---- CachedItem ----

class CachedItemTest : public ::testing::Test
{
protected:
    // The time the cell sees. Tests move it by assignment, so an hour passes without sleeping.
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    // Declared after now because members are initialised in declaration order and a new cell
    // already takes its time from this clock. The lambda reads now again at each call, so a later
    // assignment is seen at once.
    CachedItem<double> cell{[this] { return now; }};
};

TEST_F(CachedItemTest, ANewCellIsOneDayOldAndStale)
{
    // 86'400 seconds are 24 hours: with the clock at 08:00 on 1 January the cell's time is 08:00
    // on 31 December. That age alone makes the cell stale, which is why the invalid flag can still
    // be false.
    EXPECT_EQ(cell.time, now.addSecs(-86'400));
    EXPECT_EQ(cell.value, 0.0);
    EXPECT_FALSE(cell.invalid);
    EXPECT_FALSE(cell.isAvailable());
}

TEST_F(CachedItemTest, FreshUntilJustBeforeSixtySecondsAndStaleExactlyAtThem)
{
    cell.setItem(12.5);
    // A fixed copy of the moment of setItem. The loop overwrites now, so adding each offset to now
    // itself would make the offsets pile up.
    const QDateTime set = now;
    struct Case
    {
        qint64 ms;
        // What isAvailable must answer at that age. The limit is exclusive: 59'999 ms is still
        // fresh, 60'000 ms is not.
        bool available;
    } cases[] = {{0, true}, {59'999, true}, {60'000, false}, {60'001, false}, {3'600'000, false}};
    for (const Case &c : cases) {
        now = set.addMSecs(c.ms);
        EXPECT_EQ(cell.isAvailable(), c.available) << c.ms << " ms after setItem";
        EXPECT_EQ(cell.value, 12.5) << "a stale cell keeps its value";
    }
}

TEST_F(CachedItemTest, InvalidationWinsOverTimeAndTheNextSetItemClearsIt)
{
    cell.setItem(3.0);
    // One second is well inside the 60-second limit, so only the invalidation can make the cell
    // unavailable here.
    now = now.addSecs(1);
    cell.invalidate();
    EXPECT_FALSE(cell.isAvailable());
    EXPECT_EQ(cell.value, 3.0);
    cell.setItem(4.0);
    EXPECT_FALSE(cell.invalid);
    EXPECT_TRUE(cell.isAvailable());
    // The time is renewed as well as the flag: it is the moved clock, one second after the first
    // setItem.
    EXPECT_EQ(cell.time, now);
}

// ---- UserOverview ----

TEST(UserOverviewTest, BalanceMapDropsExactZerosOnlyAndLeavesTheFieldAlone)
{
    UserOverview overview;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One entry for each edge of the zero test. -0.0 compares equal to 0.0 and goes, 1e-12 stays
    // because there is no tolerance, and NaN stays because it is unequal to everything, zero
    // included. Of five entries BTC, DOT and ADA remain, in that order.
    overview.accountBalanceMap = AmountMap{{QStringLiteral("BTC"), 0.5}, {QStringLiteral("ETH"), 0.0},
                                  {QStringLiteral("XRP"), -0.0}, {QStringLiteral("DOT"), 1e-12},
                                  {QStringLiteral("ADA"), nan}};
    const AmountMap held = overview.getAccountBalanceMap();
    ASSERT_EQ(held.size(), 3);
    EXPECT_EQ(held.at(0), qMakePair(QStringLiteral("BTC"), 0.5));
    EXPECT_EQ(held.at(1), qMakePair(QStringLiteral("DOT"), 1e-12));
    // NaN is not equal to itself, so comparing the whole pair would fail; the name and the value
    // are checked apart.
    EXPECT_EQ(held.at(2).first, QStringLiteral("ADA"));
    EXPECT_TRUE(std::isnan(held.at(2).second));
    // The filter works on the returned map: the field must still hold all five entries, zeros
    // included.
    EXPECT_EQ(overview.accountBalanceMap->size(), 5);
}

TEST(UserOverviewTest, OnlyPositionsAndDownloadingNotify)
{
    UserOverview overview;
    QSignalSpy spy(&overview, &UserOverview::changed);
    // Set up before the calls whose messages are looked up further down.
    DebugLog::Capture log;

    overview.changeHideBalance();
    overview.changeHideBalance();
    EXPECT_FALSE(overview.hideBalance);
    overview.invalidateCache();
    overview.setTickerInfoList({TickerInfo::empty(), TickerInfo::empty()});
    // One count covers the four calls above: both changes of hideBalance, the invalidation and the
    // new ticker list must all leave the signal silent, although the ticker list does write to the
    // log.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("TickerInfoList was updated: 2")));

    overview.setAssetPositions(7);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("AssetPositions Updated")));
    overview.setDownloading(true);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(overview.downloading);
    EXPECT_TRUE(log.contains(QStringLiteral("Downloading state updated")));
}

TEST(UserOverviewTest, InvalidateCacheMakesTheBalanceStaleBeforeItsTime)
{
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    // The clock is captured by reference, so now has to be declared before the overview and
    // outlive it. It never moves in this test, which leaves invalidateCache as the only cause of
    // the stale balance.
    UserOverview overview([&now] { return now; });
    overview.availableBalance.setItem(100.0);
    EXPECT_TRUE(overview.availableBalance.isAvailable());
    overview.invalidateCache();
    EXPECT_FALSE(overview.availableBalance.isAvailable());
}

TEST(UserOverviewTest, StarredComparesAltnamesExactly)
{
    UserOverview overview;
    EXPECT_FALSE(overview.isStarred(QStringLiteral("XBTEUR")));
    TickerInfo btc = TickerInfo::empty();
    btc.altname = QStringLiteral("XBTEUR");
    // The entry without an altname comes first, so the search has to get past it to find XBTEUR.
    // It is also the entry that the empty query at the end must not match.
    overview.favorites = {TickerInfo::empty(), btc};
    EXPECT_TRUE(overview.isStarred(QStringLiteral("XBTEUR")));
    EXPECT_FALSE(overview.isStarred(QStringLiteral("xbteur")));
    EXPECT_FALSE(overview.isStarred(QStringLiteral("ETHEUR")));
    EXPECT_FALSE(overview.isStarred(QString())) << "a favourite without altname matches nothing";
}

// ---- MainState and ExchangeUtil ----

Json euro()
{
    // The fourth argument, Euro, is the text that the tests below read back as baseCurrency.name
    // and look for in the sort label.
    return FakeBackend::fiatRecord(1, QStringLiteral("EUR"), QStringLiteral("EUR"), QStringLiteral("Euro"),
                                   QStringLiteral("€"));
}

using MainStateTest = StateFixture;

TEST_F(MainStateTest, TheConstructorStartsThePreferencesAndEmptyDoesNot)
{
    auto state = makeState();
    EXPECT_TRUE(state->appPrefs.isInitialized());
    EXPECT_EQ(state->user, user());

    // The counterpart without a user: preferences untouched, blank credentials, no user in the
    // backend API, yet still a Kraken connector, so exchangeAPI can be used before anyone logs in.
    auto empty = MainState::empty(options());
    EXPECT_FALSE(empty->appPrefs.isInitialized());
    EXPECT_TRUE(empty->user.email.isEmpty());
    EXPECT_TRUE(empty->user.password.isEmpty());
    EXPECT_FALSE(empty->backendAPI->user().has_value());
    EXPECT_EQ(fake(empty->exchangeAPI()).name(), QStringLiteral("kraken"));
    EXPECT_TRUE(fake(empty->exchangeAPI()).user().email.isEmpty());
}

TEST_F(MainStateTest, SelectExchangeMatchesTheNameInAnyLetterCase)
{
    auto state = makeState();
    // KuCoin appears in three spellings in a row, so the loop also covers switching to the
    // exchange that is already current.
    for (const char *name : {"KuCoin", "KUCOIN", "kucoin", "BingX", "COINBASE", "Bitrue", "binance"}) {
        const auto before = state->exchangeAPI();
        state->selectExchange(QString::fromLatin1(name));
        ASSERT_NE(state->exchangeAPI(), before) << name;
        EXPECT_EQ(fake(state->exchangeAPI()).name(), QString::fromLatin1(name).toLower());
        EXPECT_EQ(fake(state->exchangeAPI()).user(), user());
    }
}

TEST_F(MainStateTest, SelectingTheCurrentExchangeBuildsAFreshConnector)
{
    auto state = makeState();
    const auto before = state->exchangeAPI();
    state->selectExchange(QStringLiteral("Kraken"));
    EXPECT_NE(state->exchangeAPI(), before);
    EXPECT_EQ(fake(state->exchangeAPI()).name(), QStringLiteral("kraken"));
}

TEST_F(MainStateTest, AnUnknownNameKeepsTheConnectorButStillLoadsItsSetting)
{
    // The setting belongs to kraken, the connector that stays current, because an unknown name
    // reloads the setting of whatever is current.
    backend.exchangeSettings[QStringLiteral("kraken")] =
        Json{{"id", 4}, {"baseCurrency", FakeBackend::fiatRecord(2, QStringLiteral("ZUSD"), QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$"))}};
    auto state = makeState();
    const auto before = state->exchangeAPI();
    // Drops what building the state has logged, so that the emptiness check after the loop speaks
    // for the loop alone.
    world->log.clear();
    // The empty name, and kraken with one letter too many or too few, show that only a whole name
    // matches.
    for (const char *name : {"ftx", "", "kraken2", "krake"}) {
        state->selectExchange(QString::fromLatin1(name));
        EXPECT_EQ(state->exchangeAPI(), before) << name;
    }
    EXPECT_TRUE(world->log.isEmpty()) << "no connector was built";
    // Four names that match nothing still lead to four requests for the current exchange's
    // setting.
    EXPECT_TRUE(TestAsync::spinUntil(
        [&] { return backend.server().requestsTo("GET", QStringLiteral("/api/exchange/kraken/settings")).size() == 4; }));
    // A request seen by the server does not mean its answer has been applied, so the setting needs
    // a wait of its own.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return before->setting().baseCurrency.name.has_value(); }));
    EXPECT_EQ(before->setting().baseCurrency.name, QStringLiteral("US Dollar"));
}

TEST_F(MainStateTest, TheSettingArrivesAfterSelectExchangeReturnedAndThePreviousFiguresAreDropped)
{
    backend.exchangeSettings[QStringLiteral("binance")] =
        Json{{"id", 9}, {"baseCurrency", euro()}};
    auto state = makeState();
    // This balance belongs to the exchange being left and is fresh, so only the switch can make it
    // unavailable.
    state->userOverview.availableBalance.setItem(5.0);
    state->selectExchange(QStringLiteral("Binance"));
    const auto connector = state->exchangeAPI();
    // No event loop has run since selectExchange, so the answer cannot have been handled yet.
    EXPECT_FALSE(connector->setting().baseCurrency.name.has_value()) << "the default until the answer";
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable()) << "another exchange's balance never shows";
    EXPECT_TRUE(TestAsync::spinUntil([&] { return connector->setting().baseCurrency.name.has_value(); }));
    EXPECT_EQ(connector->setting().baseCurrency.name, QStringLiteral("Euro"));
}

TEST_F(MainStateTest, AFailingSettingLoadIsUnobservedAndKeepsThePreviousSetting)
{
    backend.server().on("GET", QStringLiteral("/api/exchange/kraken/settings"), FakeResponse::empty(500));
    auto state = makeState();
    const auto connector = state->exchangeAPI();
    // A known setting is put in place by hand; if the failed load reset or replaced it, the name
    // Euro would be gone at the end.
    connector->setSetting(ExchangeSetting(FiatCurrency::fromJson(euro())));
    // The name matches nothing, so the connector with the prepared setting stays and the failing
    // request is made for it.
    state->selectExchange(QStringLiteral("unknown"));
    EXPECT_TRUE(TestAsync::spinUntil(
        [&] { return !backend.server().requestsTo("GET", QStringLiteral("/api/exchange/kraken/settings")).isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(connector->setting().baseCurrency.name, QStringLiteral("Euro"));
}

// Finds the label by its key, which does not change with the currency. Without such an item the
// result is an empty string, which contains no currency name, so the checks fail instead of
// crashing.
QString pnlLabel()
{
    for (const FilterItemPtr &item : FilterItem::filterItems())
        if (item->key == QLatin1String("pnlEuro"))
            return item->name;
    return QString();
}

TEST_F(MainStateTest, TheSortLabelsFollowEveryExchangeSwitchAndTheSettingThatArrivesLater)
{
    const Json dollar = FakeBackend::fiatRecord(2, QStringLiteral("USDT"), QStringLiteral("USDT"), QStringLiteral("US Dollar"),
                                                QStringLiteral("$"));
    backend.exchangeSettings[QStringLiteral("kucoin")] = Json{{"id", 5}, {"baseCurrency", dollar}};
    backend.exchangeSettings[QStringLiteral("kraken")] = Json{{"id", 6}, {"baseCurrency", euro()}};
    auto state = makeState();
    // Gives the label a known starting text with Euro in it, so that US Dollar further down can
    // only come from the switch.
    FilterItem::translateFilterItems(AppLocalizations::current(), *state->exchangeAPI());
    ASSERT_TRUE(pnlLabel().contains(QStringLiteral("Euro")));

    state->selectExchange(QStringLiteral("KuCoin"));
    EXPECT_TRUE(TestAsync::spinUntil([] { return pnlLabel().contains(QStringLiteral("US Dollar")); })) << pnlLabel().toStdString();

    // Two switches in a row: whatever order the settings arrive in, the current exchange names the label.
    state->selectExchange(QStringLiteral("Kraken"));
    state->selectExchange(QStringLiteral("KuCoin"));
    state->selectExchange(QStringLiteral("Kraken"));
    // Kraken is selected twice in the sequence, hence two requests. Waiting for both keeps the
    // check from running while one is still outstanding.
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return backend.server().requestsTo("GET", QStringLiteral("/api/exchange/kraken/settings")).size() == 2; }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return state->exchangeAPI()->setting().baseCurrency.name.has_value(); }));
    // The condition is never true, so this spins for its full time. A late KuCoin answer gets the
    // chance to arrive and put US Dollar into the label, which the next check would catch.
    TestAsync::spinUntil([] { return false; }, 100);
    EXPECT_TRUE(pnlLabel().contains(QStringLiteral("Euro"))) << pnlLabel().toStdString();
    // The filter items are reached through static functions and are not part of the state, so the
    // labels set here would otherwise carry over into later tests.
    FilterItem::resetFilterItems();
}

using ExchangeUtilTest = StateFixture;

TEST_F(ExchangeUtilTest, EveryNameGivesAConnectorAndUnknownOnesGiveKraken)
{
    struct Case
    {
        // A null string and no value at all are separate inputs; both must end at kraken.
        std::optional<QString> name;
        const char *expected;
    } cases[] = {
        {QStringLiteral("binance"), "binance"}, {QStringLiteral("COINBASE"), "coinbase"},
        {QStringLiteral("Bitrue"), "bitrue"},   {QStringLiteral("KuCoin"), "kucoin"},
        {QStringLiteral("bingx"), "bingx"},     {QStringLiteral("Kraken"), "kraken"},
        {QStringLiteral("ftx"), "kraken"},      {QString(), "kraken"},
        {std::nullopt, "kraken"},
    };
    for (const Case &c : cases) {
        const auto connector = ExchangeUtil::getExchangeApiByExchangeName(user(), c.name);
        ASSERT_TRUE(connector);
        EXPECT_EQ(fake(connector).name(), QString::fromLatin1(c.expected)) << c.name.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(fake(connector).user(), user());
    }
    // Gives a request queued by the loop the chance to go out; without this the check for no
    // requests could pass too early. Four of the cases end at kraken, so its address is the one to
    // watch.
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.server().requestsTo("GET", QStringLiteral("/api/exchange/kraken/settings")).isEmpty())
        << "no setting is loaded";
}

TEST(ConnectorRegistryTest, EverySupportedExchangeHasABuiltInConnector)
{
    // On failure the message lists the supported names that lack a connector.
    EXPECT_TRUE(ConnectorRegistry::builtIn().missing().isEmpty()) << ConnectorRegistry::builtIn().missing().join(',').toStdString();
}

TEST(ConnectorRegistryTest, AnEmptyRegistryNamesWhatIsMissing)
{
    ConnectorRegistry none;
    EXPECT_EQ(none.missing(), ConnectorRegistry::supportedNames());
    // The registry itself has no fallback: it returns null for a name it does not hold, whereas
    // ExchangeUtil turns unknown names into kraken.
    EXPECT_EQ(none.create(QStringLiteral("kraken"), User()), nullptr);
}

} // namespace
