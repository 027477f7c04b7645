// Asset packages: the per-coin amounts, the buy decision (balance, exchange and currency), the grid's
// columns, the buying run (order, prices, stop on failure, resume without buying a coin twice, also
// after reopening) and the three screens over the fake backend and a recording connector.
#include "account_fixture.h"
#include "core/integration_key.h"

#include "api/exchanges/kraken_api.h"
#include "core/exceptions.h"
#include "l10n/app_localizations.h"
#include "ui/packages/asset_package_page.h"
#include "ui/packages/package_info_buy_page.h"
#include "ui/packages/package_rules.h"
#include "ui/packages/ticker_info_package_card.h"
#include "ui/widgets/aspect_ratio_grid_layout.h"
#include "ui/trading/trade_page_card.h"
#include "ui/info/helpful_links.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/no_connection_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The id matters beyond the record itself. The runs report bought coins by this id as text ("1"
// for the first), so the coins of one package need different ids.
Json coin(qint64 id, const char *symbol, const char *name, double price)
{
    return FakeBackend::tickerRecord(id, QString::fromLatin1(symbol), QString::fromLatin1(name), price);
}

// A package of the tests' connector (Kraken, euro) unless another exchange or currency is given.
Json packageJson(const char *name, Json coins, double value, const QString &exchange = QStringLiteral("Kraken"),
                 const QString &currency = QStringLiteral("EUR"))
{
    // The id is fixed, so two calls with equal arguments give equal records, and the reopening
    // test can load one package twice. The currency's first code takes a Z prefix ("ZEUR" beside
    // "EUR"). The name and sign stay those of the euro whatever code is passed, so a USD package
    // differs in its codes alone.
    return Json{{"id", 9},
                {"packageName", name},
                {"tickerInfoList", std::move(coins)},
                {"totalPackageValue", value},
                {"exchange", FakeBackend::exchangeRecord(1, exchange)},
                {"baseCurrency", FakeBackend::fiatRecord(1, QLatin1Char('Z') + currency, currency, QStringLiteral("Euro"),
                                                         QStringLiteral("€"))}};
}

TickerInfoPackage package(const char *name, Json coins, double value, const QString &exchange = QStringLiteral("Kraken"))
{
    // Goes through fromJson instead of filling fields, so the tests work on a package parsed from
    // the same kind of record the fake backend serves.
    return TickerInfoPackage::fromJson(packageJson(name, std::move(coins), value, exchange));
}

// The prices double from coin to coin, so the amounts all differ and a mixed-up coin shows. At 100
// the share is 100 / 4 = 25, less 1 is 24, which gives 24, 12, 6 and 3 pieces. At 4 the share is 1
// and every amount becomes 0.
TickerInfoPackage fourCoins(double value = 100.0)
{
    return package("Four", Json::array({coin(1, "XBT", "Bitcoin", 1.0), coin(2, "ETH", "Ethereum", 2.0), coin(3, "SOL", "Solana", 4.0),
                                        coin(4, "ADA", "Cardano", 8.0)}),
                    value);
}

// Instructions and log shared between a test and its connector. The test keeps a pointer to it, so
// it can change the outcome between two runs and read what was ordered, even when the connector
// itself was created inside a call.
struct BuyScript
{
    // Holds attempts, not successes: a buy is logged before its outcome is decided, so a refused
    // or unanswered one appears here too.
    QList<std::tuple<QString, QString, std::optional<double>>> buys; // name, amount, price
    QString failOn;                                                  // pair name whose buy Kraken refuses
    // Unlike a refusal this leaves the outcome open, since the order may have reached the
    // exchange. The screen must therefore not offer to buy that coin again.
    QString unansweredOn;                                            // pair name whose buy gets no answer
    std::shared_ptr<ManualDelay> gate;                               // when set, each buy waits for a release
};

// Replaces the buy call of the fake connector and leaves the rest to the base class. It names
// itself Kraken, which is the exchange the default test package is made for.
class BuyingConnector : public FakeConnector
{
public:
    BuyingConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<BuyScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price) override
    {
        // The local copy lives in the coroutine frame. The script therefore stays valid across the
        // wait below, even if the connector goes away while the buy is suspended and script_ can
        // no longer be read.
        auto script = script_;
        // A coin needs a pair name here: an empty one would equal the empty default of failOn and
        // be refused.
        const QString name = ticker.altname.value_or(QString());
        // Logged before the wait and the throws, so a test can count a buy that is still in flight
        // or that fails.
        script->buys.append({name, amount, price});
        // Holding the buy open gives a test time to leave the page, cover it or slide again while
        // an order is under way. Without a gate the buy goes on without suspending here.
        if (script->gate) {
            QCoro::Task<void> wait = ManualDelay::source(script->gate)(std::chrono::milliseconds(1));
            co_await std::move(wait);
        }
        // A refusal is a definite answer: nothing was bought, so the coin may be tried again. The
        // error text given here comes back as the reason in the run's report and in the message on
        // screen.
        if (name == script->failOn)
            throw KrakenRefusalException(QStringLiteral("Buy"), {QStringLiteral("EOrder:Insufficient funds")});
        // SentNoAnswer says that the request went out and no reply came back, which is what
        // separates "not confirmed" from "failed" in the screen's message.
        if (name == script->unansweredOn)
            throw HttpException(0, {}, QStringLiteral("Operation timed out"), QStringLiteral("http://127.0.0.1/relay"),
                                HttpDelivery::SentNoAnswer);
        // A plain 200 without a body is enough for the run to count the coin as bought.
        HttpResponse response;
        response.status = 200;
        co_return response;
    }

private:
    std::shared_ptr<BuyScript> script_;
};

// Reduces the log to pair names in order of attempt. Repeats are kept, so a coin bought twice
// would show up in a comparison.
QStringList names(const QList<std::tuple<QString, QString, std::optional<double>>> &buys)
{
    QStringList list;
    for (const auto &b : buys)
        list.append(std::get<0>(b));
    return list;
}

} // namespace

// The amount is (value / coins - 1) / price. For 100 over four coins at price 2 that is (25 - 1) /
// 2 = 12. A price of zero or less and a coin count of zero give 0, so no division by zero reaches
// the caller, while a share below 1 gives a negative amount.
TEST(PackageRules, CoinAmounts)
{
    struct Case
    {
        double value;
        qsizetype coins;
        double price;
        double expected;
    };
    const Case cases[] = {
        {100.0, 4, 1.0, 24.0},  // one unit of the base currency is held back from each share
        {100.0, 4, 2.0, 12.0},
        {100.0, 1, 50.0, 1.98},
        {4.0, 4, 1.0, 0.0},     // a share of exactly 1: nothing left to buy
        {2.0, 4, 1.0, -0.5},    // too small a package: negative
        {100.0, 4, 0.0, 0.0},   // no price: nothing can be ordered
        {100.0, 4, -3.0, 0.0},
        {100.0, 0, 1.0, 0.0},
    };
    // The results are quotients of doubles, so they are compared with the few units of rounding
    // that EXPECT_DOUBLE_EQ allows. The inputs are printed because the rows have no names.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PackageRules::coinAmount(c.value, c.coins, c.price), c.expected)
            << c.value << " / " << c.coins << " at " << c.price;
}

// Two separate conditions are checked. The balance must reach the package value, equality
// included, and every coin must get a positive amount. A shortage of balance disables the button
// without a reason; a package that is too small gives one.
TEST(PackageRules, BuyDecision)
{
    // The expected reason is compared word for word, so the language has to be set before the
    // verdict is made.
    AppLocalizations::setCurrent(AppLocalizations::english());
    struct Case
    {
        const char *name;
        TickerInfoPackage package;
        double balance;
        bool enabled;
        bool reason;
    };
    // In the fourth row the balance is ample, yet 4 / 4 - 1 = 0 leaves nothing to order for any
    // coin. In the last row there is no coin that could come out short, so 10 against 10 is
    // enough.
    const Case cases[] = {
        {"balance covers the package", fourCoins(100.0), 100.0, true, false},
        {"balance above", fourCoins(100.0), 5000.0, true, false},
        {"balance below", fourCoins(100.0), 99.99, false, false},
        {"a coin would get nothing", fourCoins(4.0), 5000.0, false, true},
        {"no coins: only the balance decides", package("Empty", Json::array(), 10.0), 10.0, true, false},
    };
    for (const Case &c : cases) {
        const PackageRules::Verdict verdict = PackageRules::buyVerdict(c.package, c.balance);
        EXPECT_EQ(verdict.enabled, c.enabled) << c.name;
        EXPECT_EQ(!verdict.reason.isEmpty(), c.reason) << c.name;
    }
    // All four coins get 0, so all are named, in package order and by their full names, not their
    // symbols.
    EXPECT_EQ(PackageRules::buyVerdict(fourCoins(4.0), 5000.0).reason,
              QStringLiteral("The package value is too small for: Bitcoin, Ethereum, Solana, Cardano"));
}

TEST(PackageRules, GridColumns)
{
    // Widths are checked on both sides of each step: two columns start at 500, three at 1000 and
    // six at 1200. The count goes from three straight to six.
    const QList<QPair<int, int>> cases{{320, 1}, {499, 1}, {500, 2}, {999, 2}, {1000, 3}, {1199, 3}, {1200, 6}, {2400, 6}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(PackageRules::columns(width), columns) << width;
}

TEST(PackageRules, Texts)
{
    AppLocalizations::setCurrent(AppLocalizations::english());
    // The header keeps at least one decimal and does not cut a second one, so 100 reads 100.0 and
    // 44250.75 stays whole.
    EXPECT_EQ(PackageRules::header(fourCoins(100.0)), QStringLiteral("Four | € 100.0"));
    EXPECT_EQ(PackageRules::header(fourCoins(44250.75)), QStringLiteral("Four | € 44250.75"));
    const TickerInfoPackage p = fourCoins(100.0);
    // Ethereum costs 2, so (25 - 1) / 2 = 12 pieces, shown with eight decimals. The money is
    // amount times price, 12 * 2 = 24, with two decimals. It is the share after the held back
    // unit, not the full 25.
    EXPECT_EQ(PackageRules::buyLine(p, p.tickerInfoList.at(1)), QStringLiteral("12.00000000 Ethereum = € 24.00"));

    // A report without a failed coin counts as a success, so the untouched default already yields
    // the success text.
    PackageRules::RunReport report;
    EXPECT_EQ(PackageRules::reportText(report), QStringLiteral("Asset Package bought"));
    report.bought = {QStringLiteral("Bitcoin")};
    report.failed = QStringLiteral("Ethereum");
    report.skipped = {QStringLiteral("Solana")};
    // No reason is set in this report, so the failed coin stands without brackets after it.
    EXPECT_EQ(PackageRules::reportText(report), QStringLiteral("Bought: Bitcoin. Failed: Ethereum. Not bought: Solana"));
    report.bought.clear();
    report.skipped.clear();
    // The parts treat emptiness differently: an empty list of bought coins is written as "none",
    // while an empty list of skipped ones drops its sentence.
    EXPECT_EQ(PackageRules::reportText(report), QStringLiteral("Bought: none. Failed: Ethereum"));
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(PackageRules::reportText(PackageRules::RunReport{}), QStringLiteral("Asset Paket gekauft"));
    // The language set here outlives this test, so it goes back to English for whatever runs next
    // in the same process.
    AppLocalizations::setCurrent(AppLocalizations::english());
}

// Calls the buying run directly, without a page. What is checked is therefore the report and the
// orders, and the caller has to pass in the coins that were bought before.
class PackageRunTest : public StateFixture
{
protected:
    // Makes a new connector per call over the same script, so a retry runs on a fresh object while
    // the log and the planned failure carry on.
    std::shared_ptr<IExchangeAPI> connector() { return std::make_shared<BuyingConnector>(user(), world, script); }
    std::shared_ptr<BuyScript> script = std::make_shared<BuyScript>();
};

TEST_F(PackageRunTest, BuysEachCoinInOrderWithItsPrice)
{
    const PackageRules::RunReport report = TestAsync::await(PackageRules::run(connector(), fourCoins(100.0)));
    EXPECT_TRUE(report.succeeded());
    EXPECT_EQ(report.bought, (QStringList{QStringLiteral("Bitcoin"), QStringLiteral("Ethereum"), QStringLiteral("Solana"),
                                          QStringLiteral("Cardano")}));
    ASSERT_EQ(script->buys.size(), 4);
    // The amount travels as text and the price as a number. Price times amount is 24 for each of
    // the four coins, which confirms that both belong to the same coin.
    EXPECT_EQ(script->buys.at(0), std::make_tuple(QStringLiteral("XBTEUR"), QStringLiteral("24.0"), std::optional<double>(1.0)));
    EXPECT_EQ(script->buys.at(1), std::make_tuple(QStringLiteral("ETHEUR"), QStringLiteral("12.0"), std::optional<double>(2.0)));
    EXPECT_EQ(script->buys.at(2), std::make_tuple(QStringLiteral("SOLEUR"), QStringLiteral("6.0"), std::optional<double>(4.0)));
    EXPECT_EQ(script->buys.at(3), std::make_tuple(QStringLiteral("ADAEUR"), QStringLiteral("3.0"), std::optional<double>(8.0)));
}

// A refusal ends the run at that coin: the ones behind it are reported as skipped and not ordered.
// The retry is told which coins are done and starts at the one that failed.
TEST_F(PackageRunTest, AFailedCoinStopsTheRunAndARetryResumesThere)
{
    script->failOn = QStringLiteral("ETHEUR");
    const TickerInfoPackage p = fourCoins(100.0);
    PackageRules::RunReport report = TestAsync::await(PackageRules::run(connector(), p));
    EXPECT_FALSE(report.succeeded());
    EXPECT_EQ(report.bought, QStringList{QStringLiteral("Bitcoin")});
    EXPECT_EQ(report.failed, QStringLiteral("Ethereum"));
    EXPECT_EQ(report.reason, QStringLiteral("EOrder:Insufficient funds"));
    // The keys name what may be left out next time. Bitcoin has id 1; the refused Ethereum must
    // not be among them, or a retry would pass over it.
    EXPECT_EQ(report.boughtKeys, QStringList{QStringLiteral("1")});
    EXPECT_EQ(report.skipped, (QStringList{QStringLiteral("Solana"), QStringLiteral("Cardano")}));
    EXPECT_EQ(names(script->buys), (QStringList{QStringLiteral("XBTEUR"), QStringLiteral("ETHEUR")}));

    // Lifting the refusal and emptying the log before the second run makes the log show that run
    // alone.
    script->failOn.clear();
    script->buys.clear();
    // Passing the key of the first coin leaves it out, so the run orders the remaining three and
    // still reports success.
    report = TestAsync::await(PackageRules::run(connector(), p, {PackageRules::coinKey(p.tickerInfoList.at(0))}));
    EXPECT_TRUE(report.succeeded());
    EXPECT_EQ(names(script->buys), (QStringList{QStringLiteral("ETHEUR"), QStringLiteral("SOLEUR"), QStringLiteral("ADAEUR")}));
}

// Each share is 4 / 4 - 1 = 0, so all four coins are listed as unorderable and the run ends before
// the first order.
TEST_F(PackageRunTest, ACoinWithoutAPositiveAmountOrdersNothing)
{
    const PackageRules::RunReport report = TestAsync::await(PackageRules::run(connector(), fourCoins(4.0)));
    EXPECT_FALSE(report.succeeded());
    EXPECT_EQ(report.unorderable.size(), 4);
    EXPECT_TRUE(script->buys.isEmpty());
}

namespace {

class PackageScreensTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        // Kept so that TearDown can put back the texts that were current before, whichever
        // language that was.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // The long middle time keeps a message up while the assertions read it; the zeros around
        // it leave no time to wait out.
        TopSnackBar::setDurations({0, 60'000, 0});
        // The connector shares the fixture's script, so tests steer the buys of pages that know
        // nothing but the state.
        state = std::make_shared<MainState>(std::make_shared<BuyingConnector>(user(), world, script), client(), user(), options());
        mainWindow = new QLabel(QStringLiteral("main window"));
        // The label carries the main window's object name. It is the widget the navigator shows
        // again after a completed purchase.
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        navigator->replace(mainWindow);
        stack.resize(1280, 760);
        // The memory of bought coins does not belong to a page or to this fixture. It is cleared
        // before and after each test, as otherwise a partly bought package would shorten the next
        // test's run.
        PackageRules::BoughtCoins::clearAll();
    }
    void TearDown() override
    {
        PackageRules::BoughtCoins::clearAll();
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    // Gives an empty text when no message is up, so a missing message fails a comparison instead
    // of following a null pointer.
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    std::shared_ptr<BuyScript> script = std::make_shared<BuyScript>();
    std::shared_ptr<MainState> state;
    QLabel *mainWindow = nullptr;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(PackageScreensTest, PageListsEveryPackageAfterPlaceholders)
{
    // A package of another exchange is listed like any other (its card says why it cannot be bought here).
    backend.packages = Json::array({packageJson("Top 4", Json::array({coin(1, "XBT", "Bitcoin", 1.0), coin(2, "ETH", "Ethereum", 2.0),
                                                                      coin(3, "SOL", "Solana", 4.0), coin(4, "ADA", "Cardano", 8.0)}),
                                                100.0, QStringLiteral("Binance")),
                                    packageJson("Empty", Json::array(), 10.0)});
    // The reply is held back so that the loading state lasts long enough to be looked at;
    // otherwise the placeholders could be gone before the assertions.
    backend.server().hold("GET", QStringLiteral("/api/ticker-info-package"));
    auto *page = new AssetPackagePage(state, services());
    std::optional<QCoro::Task<QVariant>> pushed = navigator->push(page);
    EXPECT_EQ(page->phase(), AssetPackagePage::Phase::loading);
    // Three placeholder cards stand in while the list loads, whatever number of packages will
    // come, and their buy button is disabled.
    EXPECT_EQ(page->cards().size(), 3);
    EXPECT_FALSE(page->cards().first()->buyButton()->isEnabled());
    // The request must have arrived before it is released, hence the wait for one held request.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return backend.server().heldCount() == 1; }));
    backend.server().release("GET", QStringLiteral("/api/ticker-info-package"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->phase() == AssetPackagePage::Phase::loaded; }));

    // The two real cards replace the placeholders and are not added to them: a sum would be five.
    ASSERT_EQ(page->cards().size(), 2);
    TickerInfoPackageCard *card = page->cards().first();
    EXPECT_EQ(card->headerLabel()->text(), QStringLiteral("Top 4 | € 100.0"));
    ASSERT_EQ(card->table()->rowCount(), 4);
    // Column 1 is the amount with eight decimals, (100 / 4 - 1) / 1 = 24 for Bitcoin; column 2 is
    // the name. The table is filled although this package belongs to another exchange.
    EXPECT_EQ(card->table()->item(0, 1)->text(), QStringLiteral("24.00000000"));
    EXPECT_EQ(card->table()->item(3, 2)->text(), QStringLiteral("Cardano"));
    EXPECT_EQ(page->cards().at(1)->table()->rowCount(), 0);
    // The width that counts is that of the whole window, not of the page or the grid inside it.
    EXPECT_EQ(page->grid()->columns(), PackageRules::columns(page->window()->width()));

    QTest::mouseClick(page->infoButton(), Qt::LeftButton);
    EXPECT_NE(qobject_cast<HelpfulLinks *>(navigator->current()), nullptr);
}

// A server that answers with an error is shown like one that cannot be reached. The placeholders
// must go as well, since they would look as if the list were still loading.
TEST_F(PackageScreensTest, AFailedListShowsNoConnection)
{
    backend.server().on("GET", QStringLiteral("/api/ticker-info-package"), FakeResponse::json(Json{{"error", "down"}}, 500));
    auto *page = new AssetPackagePage(state, services());
    std::optional<QCoro::Task<QVariant>> pushed = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->phase() == AssetPackagePage::Phase::failed; }));
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_FALSE(page->noConnection()->isHidden());
}

TEST_F(PackageScreensTest, CardDecidesOnTheCachedBalanceWhateverItsAge)
{
    TickerInfoPackageCard card(fourCoins(100.0), state, services());
    EXPECT_FALSE(card.buyButton()->isEnabled()); // nothing stored yet: 0
    state->userOverview.availableBalance.setItem(150.0);
    // Moves the fixture's clock and does not wait, so the stored balance is an hour old at once.
    now = now.addSecs(3600); // long past its lifetime
    state->userOverview.invalidateCache();
    // Makes sure that the cache really calls the balance stale. Without this check the enabled
    // button below would prove nothing about old values.
    ASSERT_FALSE(state->userOverview.availableBalance.isAvailable());
    // The card takes its decision anew when it is shown; the balance was stored after it was
    // built.
    card.show();
    EXPECT_TRUE(card.buyButton()->isEnabled());
    QTest::mouseClick(card.buyButton(), Qt::LeftButton);
    EXPECT_NE(qobject_cast<PackageInfoBuyPage *>(navigator->current()), nullptr);
    navigator->pop();

    // Too little balance: the press does nothing.
    state->userOverview.availableBalance.setItem(99.0);
    // Hiding and showing again lets the card see the lowered balance, 99 against a package of 100.
    card.hide();
    card.show();
    EXPECT_FALSE(card.buyButton()->isEnabled());
    const int depth = navigator->depth();
    // Calls the handler directly because Qt drops clicks on a disabled button. The unchanged depth
    // shows that the handler checks the verdict itself.
    card.onBuy();
    EXPECT_EQ(navigator->depth(), depth);

    // Too small a package: disabled with the reason, whatever the balance.
    TickerInfoPackageCard small(fourCoins(4.0), state, services());
    // The balance is far above the package value, so the shares of 1 are the sole cause left for
    // the disabled button.
    state->userOverview.availableBalance.setItem(10'000.0);
    small.show();
    EXPECT_FALSE(small.buyButton()->isEnabled());
    EXPECT_FALSE(small.reasonLabel()->isHidden());
    EXPECT_TRUE(small.reasonLabel()->text().contains(QStringLiteral("too small")));
}

TEST_F(PackageScreensTest, BuyingClosesTheScreensWithTheSuccessMessage)
{
    auto *page = new PackageInfoBuyPage(fourCoins(100.0), state, services());
    // A widget between the main window and the buy page. A depth of 1 at the end then shows that
    // this one was closed too, not just the page on top.
    std::optional<QCoro::Task<QVariant>> pushed = navigator->push(new QWidget);
    std::optional<QCoro::Task<QVariant>> pushedPage = navigator->push(page);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("packageLine_0"))->text(), QStringLiteral("24.00000000 Bitcoin = € 24.00"));
    EXPECT_TRUE(TestAsync::await(page->submit()));
    EXPECT_EQ(script->buys.size(), 4);
    EXPECT_EQ(snackText(), QStringLiteral("Asset Package bought"));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(navigator->current(), mainWindow);
    // The purchase spent money, so the stored balance must be marked as outdated and read again.
    EXPECT_TRUE(state->userOverview.availableBalance.invalid);
}

// With no coin to order the run has nothing that could fail: it reports success, sends no order
// and returns to the main window as after a real purchase.
TEST_F(PackageScreensTest, AnEmptyPackageIsBoughtAtOnce)
{
    auto *page = new PackageInfoBuyPage(package("Empty", Json::array(), 10.0), state, services());
    std::optional<QCoro::Task<QVariant>> pushed = navigator->push(page);
    EXPECT_TRUE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->buys.isEmpty());
    EXPECT_EQ(snackText(), QStringLiteral("Asset Package bought"));
    EXPECT_EQ(navigator->depth(), 1);
}

// The page stays open after a refusal and remembers what it has bought. A second submit on the
// same page continues with the coin that failed.
TEST_F(PackageScreensTest, AFailedCoinIsReportedAndTheNextSlideBuysOnlyTheRest)
{
    script->failOn = QStringLiteral("SOLEUR");
    auto *page = new PackageInfoBuyPage(fourCoins(100.0), state, services());
    std::optional<QCoro::Task<QVariant>> pushed = navigator->push(page);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    // The exchange's own reason beside what went and what did not.
    EXPECT_EQ(snackText(),
              QStringLiteral("Bought: Bitcoin, Ethereum. Failed: Solana (EOrder:Insufficient funds). Not bought: Cardano"));
    EXPECT_EQ(navigator->current(), page);
    EXPECT_FALSE(page->isBuying());
    EXPECT_FALSE(page->backButton()->isHidden()); // the page can be left again
    EXPECT_FALSE(page->statusLabel()->isHidden());
    // Holds the ids of Bitcoin and Ethereum. Solana was attempted but refused, so it is missing
    // here and comes first in the next run.
    EXPECT_EQ(page->boughtCoins(), (QSet<QString>{QStringLiteral("1"), QStringLiteral("2")}));

    script->failOn.clear();
    script->buys.clear();
    EXPECT_TRUE(TestAsync::await(page->submit()));
    EXPECT_EQ(names(script->buys), (QStringList{QStringLiteral("SOLEUR"), QStringLiteral("ADAEUR")}));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST(PackageRules, APackageOfAnotherExchangeOrCurrencyIsRefused)
{
    AppLocalizations::setCurrent(AppLocalizations::english());
    const Json coins = Json::array({coin(1, "XBT", "Bitcoin", 1.0)});
    Json noExchange = packageJson("P", coins, 100.0);
    // An empty object instead of a missing entry: the package parses but has no exchange name,
    // which is refused with its own reason instead of being taken as a match.
    noExchange["exchange"] = Json::object();
    struct Case
    {
        const char *name;
        TickerInfoPackage package;
        QString reason; // empty: it fits
    };
    // The exchange is compared without regard to letter case, so "kraken" fits Kraken. In the
    // currency row the exchange fits, so the currency alone decides.
    const Case cases[] = {
        {"same exchange (any letter case) and currency", TickerInfoPackage::fromJson(packageJson("P", coins, 100.0, "kraken")), {}},
        {"another exchange", package("P", coins, 100.0, "Binance"),
         QStringLiteral("This package is for Binance; the current exchange is Kraken")},
        {"another currency", TickerInfoPackage::fromJson(packageJson("P", coins, 100.0, "Kraken", "USD")),
         QStringLiteral("This package is priced in USD; the account trades in EUR")},
        {"no exchange named", TickerInfoPackage::fromJson(noExchange), QStringLiteral("This package names no exchange")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The account's currency is passed in both spellings, EUR and ZEUR. A USD package carries
        // ZUSD and USD, neither of which is among them.
        EXPECT_EQ(PackageRules::placeMismatch(c.package, QStringLiteral("Kraken"), {QStringLiteral("EUR"), QStringLiteral("ZEUR")}),
                  c.reason);
    }
}

TEST_F(PackageScreensTest, APackageOfAnotherExchangeIsNeitherOfferedNorBought)
{
    // More than enough money, so the balance cannot be what disables the button.
    state->userOverview.availableBalance.setItem(10'000.0);
    const TickerInfoPackage binance = package("Four", Json::array({coin(1, "XBT", "Bitcoin", 1.0), coin(2, "ETH", "Ethereum", 2.0)}),
                                              100.0, QStringLiteral("Binance"));
    TickerInfoPackageCard card(binance, state, services());
    card.show();
    EXPECT_FALSE(card.buyButton()->isEnabled());
    EXPECT_EQ(card.reasonLabel()->text(), QStringLiteral("This package is for Binance; the current exchange is Kraken"));

    // A buy page that was opened anyway (the exchange changed under it) buys nothing and says why.
    auto *page = new PackageInfoBuyPage(binance, state, services());
    std::optional<QCoro::Task<QVariant>> pushed = navigator->push(page);
    // The page checks the exchange once more when the slide is submitted and does not rely on the
    // card having done so. It stays open, as nothing was completed.
    EXPECT_FALSE(TestAsync::await(page->submit()));
    EXPECT_TRUE(script->buys.isEmpty());
    EXPECT_EQ(snackText(), QStringLiteral("This package is for Binance; the current exchange is Kraken"));
    EXPECT_EQ(navigator->current(), page);
}

// The record of bought coins must outlive the page that made it. The second page is built from a
// newly parsed copy, so recognition cannot rest on the same object.
TEST_F(PackageScreensTest, ReopeningAPartlyBoughtPackageBuysOnlyTheRest)
{
    script->failOn = QStringLiteral("SOLEUR");
    auto *first = new PackageInfoBuyPage(fourCoins(100.0), state, services());
    std::optional<QCoro::Task<QVariant>> pushed = navigator->push(first);
    EXPECT_FALSE(TestAsync::await(first->submit()));
    EXPECT_EQ(names(script->buys), (QStringList{QStringLiteral("XBTEUR"), QStringLiteral("ETHEUR"), QStringLiteral("SOLEUR")}));
    navigator->close(first);

    // The list is loaded afresh and the package opened again: a new page over a new copy of it.
    script->failOn.clear();
    script->buys.clear();
    auto *second = new PackageInfoBuyPage(fourCoins(100.0), state, services());
    pushed = navigator->push(second);
    // The new page tells what is already bought before any slide, so the user knows that sliding
    // buys the rest.
    EXPECT_EQ(second->statusLabel()->text(),
              QStringLiteral("Already bought: Bitcoin, Ethereum. Sliding again buys the rest."));
    EXPECT_TRUE(TestAsync::await(second->submit()));
    EXPECT_EQ(names(script->buys), (QStringList{QStringLiteral("SOLEUR"), QStringLiteral("ADAEUR")}));
    EXPECT_EQ(snackText(), QStringLiteral("Asset Package bought"));

    // Bought completely: buying it once more is a new purchase of every coin.
    script->buys.clear();
    // After a complete purchase the record must be gone. If it stayed, this run would leave out
    // coins and the package could not be bought a second time.
    auto *third = new PackageInfoBuyPage(fourCoins(100.0), state, services());
    pushed = navigator->push(third);
    EXPECT_TRUE(TestAsync::await(third->submit()));
    EXPECT_EQ(script->buys.size(), 4);
}

// Runs the same purchase through four disturbances, with the gate holding each buy open. The rows
// say how many buys are attempted, how the message begins and whether the page survives.
TEST_F(PackageScreensTest, StoryUnansweredLeftCoveredAndDoublePressed)
{
    struct Case
    {
        const char *name;
        enum Way { unanswered, leave, cover, doubleSlide } way;
        int buys;
        // The beginning of the message, compared with startsWith, because the text for an
        // unanswered buy goes on after it.
        QString snack;
        bool pageStays;
    };
    // The unanswered row counts two buys: Bitcoin went through, Ethereum was sent without a reply,
    // and the run stopped before Solana and Cardano.
    const Case cases[] = {
        {"an unanswered buy says so, where to look, and locks the slide", Case::unanswered, 2,
         QStringLiteral("Bought: Bitcoin. Not confirmed: Ethereum. Not bought: Solana, Cardano. The exchange did not confirm"), true},
        {"left mid-buy: every coin is still bought, the outcome on the main window", Case::leave, 4,
         QStringLiteral("Asset Package bought"), false},
        {"a page pushed over it closes with it on success", Case::cover, 4, QStringLiteral("Asset Package bought"), false},
        {"a double slide buys each coin once", Case::doubleSlide, 4, QStringLiteral("Asset Package bought"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the record of a row that ended halfway would otherwise
        // reduce the buys of the next.
        PackageRules::BoughtCoins::clearAll();
        script->buys.clear();
        script->unansweredOn = c.way == Case::unanswered ? QStringLiteral("ETHEUR") : QString();
        script->gate = std::make_shared<ManualDelay>();
        // Three rows end with the same text. A message left over from the row before would satisfy
        // the check below too early.
        if (TopSnackBar *shown = TopSnackBar::current())
            shown->dismiss();
        state->userOverview.availableBalance.setItem(500.0);
        auto *details = new QLabel(QStringLiteral("packages"));
        std::optional<QCoro::Task<QVariant>> below = navigator->push(details);
        auto *page = new PackageInfoBuyPage(fourCoins(100.0), state, services());
        std::optional<QCoro::Task<QVariant>> pushed = navigator->push(page);
        // Turns null when the page is deleted, so its end can be checked without touching the raw
        // pointer.
        QPointer<PackageInfoBuyPage> watched(page);
        page->slider()->submit();
        if (c.way == Case::doubleSlide)
            page->slider()->submit();
        // Exactly one buy may be waiting, after a double slide as well. It also makes sure that
        // the disturbance below happens in the middle of the run.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
        std::optional<QCoro::Task<QVariant>> coverPush;
        if (c.way == Case::leave) {
            EXPECT_TRUE(leaveScreen(page));
        } else if (c.way == Case::cover) {
            coverPush = coverScreen();
        } else if (c.way == Case::doubleSlide) {
            // The same package opened once more meanwhile does not buy it a second time.
            auto *again = new PackageInfoBuyPage(fourCoins(100.0), state, services());
            std::optional<QCoro::Task<QVariant>> againPush = navigator->push(again);
            EXPECT_FALSE(TestAsync::await(again->submit()));
            EXPECT_EQ(snackText(), QStringLiteral("This package is being bought already"));
            navigator->close(again);
        }
        // The coins are bought one after another, so the next buy appears some time after the last
        // was released. The loop ends when no new one turns up within the waiting time.
        while (script->gate->pending() > 0 || TestAsync::spinUntil([&] { return script->gate->pending() > 0; }, 200)) {
            script->gate->release();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText().startsWith(c.snack); })) << snackText().toStdString();
        EXPECT_EQ(script->buys.size(), c.buys);
        EXPECT_FALSE(state->userOverview.availableBalance.isAvailable()) << "the balance is read again";
        QCoreApplication::processEvents();
        // Deferred deletions are not carried out by a plain processEvents outside a running event
        // loop. They are delivered here so that the pointer check sees the final state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!watched.isNull(), c.pageStays);
        // The raw page pointer is used in this branch alone, where the page is expected to be
        // alive; in the other rows it has been deleted.
        if (c.pageStays) {
            EXPECT_TRUE(page->isLocked());
            EXPECT_TRUE(page->statusLabel()->text().startsWith(QStringLiteral("The exchange did not confirm")));
            EXPECT_FALSE(TestAsync::await(page->submit())) << "an unknown outcome never re-arms the slide";
            EXPECT_EQ(script->buys.size(), c.buys);
        } else {
            // Bought: the screen returned to the main window; one the user had left stays where the user is.
            EXPECT_EQ(navigator->current(), c.way == Case::leave ? static_cast<QWidget *>(details) : mainWindow);
        }
        // Back to the main window and all leftovers deleted, so the next row starts from the same
        // stack. The unanswered and the left row both end with a widget still on top.
        navigator->returnToMainWindow();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PackageScreensTest, TradePageCardOpensThePackagePage)
{
    TradePageCard card(state, services());
    QTest::mouseClick(card.findChild<QToolButton *>(QStringLiteral("assetPackageButton")), Qt::LeftButton);
    EXPECT_NE(qobject_cast<AssetPackagePage *>(navigator->current()), nullptr);
    // Clicked while the package page is on top, so this passes only if the second button really
    // brings up something else.
    QTest::mouseClick(card.findChild<QToolButton *>(QStringLiteral("openOrdersButton")), Qt::LeftButton);
    EXPECT_EQ(qobject_cast<AssetPackagePage *>(navigator->current()), nullptr); // the others are not the package page
}
