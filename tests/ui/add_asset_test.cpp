// Adding a held asset: which holdings get a row, the form's button and dates, the creation request the
// backend receives (local time without a zone after a picked day, UTC with "Z" after a picked trade),
// a failed creation, and the unfunded warning of a position.
#include "money_screen_fixture.h"

#include "l10n/app_localizations.h"
#include "model/ticker_price.h"
#include "ui/portfolio/add_asset.h"
#include "ui/portfolio/add_asset_rules.h"
#include "ui/portfolio/add_selected_asset.h"
#include "ui/portfolio/closed_trade_card.h"
#include "ui/portfolio/exchange_order_history.h"
#include "ui/portfolio/trade_picker.h"
#include "ui/trading/verify_balance_warning_widget.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/snack_bar.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <limits>

using namespace AddAssetRules;

namespace {

// Builds the tracked side of a comparison in the order given. An entry with std::nullopt stays in
// the map without an amount, which is a different input from an asset that is not listed at all;
// the rows test uses both, DOT for the first and XDG for the second.
AssetBalanceMap trackedOf(std::initializer_list<std::pair<const char *, std::optional<double>>> entries)
{
    AssetBalanceMap map;
    for (const auto &[name, amount] : entries) {
        AssetBalance balance;
        balance.anzahl = amount;
        map.append({QString::fromLatin1(name), balance});
    }
    return map;
}

} // namespace

TEST(AddAssetRulesTest, RowsOfTheHoldings)
{
    // The expected texts are English, so the language is fixed here and the one that was current
    // is put back at the end, because the setting is global and other tests share it.
    const AppLocalizations *previous = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    const AssetBalanceMap tracked = trackedOf({{"XXBT", 2.0}, {"XETH", 1.0}, {"SOL", 5.0}, {"DOT", std::nullopt},
                                               {"ADA", 3.0}, {"XLTC", 1.0}});
    // In doubles 1.00001 - 1.0 comes out slightly above 0.00001, so the XETH entry stays hidden
    // only if the comparison absorbs that rounding error. SOL is over by 0.000011, the smallest
    // step here that must count as a real difference.
    const AmountMap balances{{"ZEUR", 1250.5},     {"XXBT", 2.5},      {"XETH", 1.00001}, {"SOL", 5.000011},
                             {"DOT", 4.0},         {"ADA", 2.0},       {"XLTC", 0.0},     {"XDG", 1.0}};
    // The third argument names the base currency, which gets no row, so ZEUR is missing from the
    // result. The last argument says that the tracked amounts have arrived and may be compared.
    const QList<Row> shown = rows(balances, tracked, QStringLiteral("ZEUR"), true);
    struct Expected
    {
        const char *asset;
        const char *text;
        RowStatus status;
        QRgb colour;
    };
    // Rows keep the order of the balances. The difference is held minus tracked: XXBT 2.5 - 2.0 =
    // 0.5, ADA 2.0 - 3.0 = -1.0 and therefore unbacked. SOL's 0.000011 is rounded to 0.0000 in the
    // text but still makes a row, so the text alone does not tell whether an asset is in sync. XDG
    // is not tracked, so its whole amount is the difference.
    const std::vector<Expected> expected{
        {"XXBT", "2.50 XXBT (Diff: 0.5000)", RowStatus::untracked, 0xFF999999},
        // XETH: 0.00001 over is within the tolerance and hidden.
        {"SOL", "5.00 SOL (Diff: 0.0000)", RowStatus::untracked, 0xFF999999},
        {"DOT", "4.00 DOT (Diff: 4.00)", RowStatus::untracked, 0xFF999999}, // tracked without an amount
        {"ADA", "2.00 ADA (Unbacked)", RowStatus::unbacked, 0xFFFF3B30},
        // XLTC: exactly 0 held has no row although positions of it are tracked.
        {"XDG", "1.0000 XDG (Diff: 1.0000)", RowStatus::untracked, 0xFF999999},
    };
    // The size is asserted first because the loop below indexes the rows by the expected list;
    // with fewer rows it would read past the end.
    ASSERT_EQ(shown.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].asset);
        EXPECT_EQ(shown[i].asset, QLatin1String(expected[i].asset));
        EXPECT_EQ(shown[i].text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(shown[i].status, expected[i].status);
        EXPECT_EQ(shown[i].colour, expected[i].colour);
    }
    // Row 3 is ADA: more is tracked than held, so there is no surplus that could be added, and the
    // row must not lead to the form.
    EXPECT_FALSE(shown[3].opens());
    EXPECT_TRUE(shown[0].opens());

    // Before the tracked amounts arrived every holding but the base currency is built (under the placeholder).
    EXPECT_EQ(rows(balances, tracked, QStringLiteral("ZEUR"), false).size(), 7);
    // Placeholders: 15 entries of 10, matched against each other they are all in sync.
    EXPECT_EQ(getEmptyBalanceMap().size(), 15);
    // The two placeholder lists must carry the same names, \"0\" to \"14\", and the same amounts.
    // If they drifted apart, matching them would produce difference rows instead of the empty
    // result checked below.
    EXPECT_EQ(getEmptyBalanceMap().first(), qMakePair(QStringLiteral("0"), 10.0));
    EXPECT_EQ(getEmptyDonutSeries().last().first, QStringLiteral("14"));
    EXPECT_TRUE(rows(getEmptyBalanceMap(), getEmptyDonutSeries(), QStringLiteral("ZEUR"), true).isEmpty());
    AppLocalizations::setCurrent(*previous);
}

// Pins the borders between the three wordings: below zero is unbacked, zero up to and including
// 0.00001 is in sync, and anything above is a difference.
TEST(AddAssetRulesTest, StatusOfADifference)
{
    struct Case
    {
        double difference;
        const char *text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.000011 is just past the tolerance, so it is worded as a difference although four decimals
    // show only zeros. NaN must not pass as in sync or unbacked; it is printed as a difference so
    // that the unknown stays visible.
    for (const Case &c : std::vector<Case>{{-0.1, "(Unbacked)"},
                                           {0.0, "(In Sync)"},
                                           {0.00001, "(In Sync)"},
                                           {0.000011, "(Diff: 0.0000)"},
                                           {0.5, "(Diff: 0.5000)"},
                                           {nan, "(Diff: NaN)"}}) {
        SCOPED_TRACE(c.difference);
        EXPECT_EQ(getStatus(c.difference), QLatin1String(c.text));
    }
}

// Sending needs three things at once: a price text that reads as a number above zero, no request
// running, and a trading pair that was found. Each refused case breaks exactly one of them.
TEST(AddAssetRulesTest, WhenTheAddButtonSends)
{
    struct Case
    {
        const char *price;
        bool busy;
        bool pairFound;
        bool sends;
    };
    // A very small price such as 0.000000000001 still counts as above zero, so the check must not
    // round. A lone \".\" can stand in the field while a number is being typed and has no value.
    for (const Case &c : std::vector<Case>{{"", false, true, false},
                                           {"30000", false, true, true},
                                           {"0.000000000001", false, true, true},
                                           {"30000", true, true, false},
                                           {"30000", false, false, false},
                                           {"0", false, true, false}, // a position bought for nothing is no position
                                           {".", false, true, false}}) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(canAdd(QString::fromLatin1(c.price), c.busy, c.pairFound), c.sends);
    }
}

TEST(AddAssetRulesTest, TheCandleStartingStrictlyWithinOneDayOfThePickedDay)
{
    const QDateTime day(QDate(2025, 3, 10), QTime(0, 0));
    auto candle = [](const QDateTime &x, double close) {
        OHLCData c;
        c.x = x;
        c.close = close;
        return c;
    };
    // Both candles lie on the bounds, one day before and one day after, and the bounds are
    // excluded, so neither is taken.
    EXPECT_FALSE(candleFor({candle(day.addDays(-1), 1), candle(day.addDays(1), 2)}, day).has_value());
    // The first candle is two days away and skipped. The second is one hour before the day and is
    // taken with close 2, even though the third matches the day exactly: the search does not look
    // for the nearest candle, so the order of the list decides.
    const QList<OHLCData> candles{candle(day.addDays(-2), 1), candle(day.addSecs(-3600), 2), candle(day, 3)};
    ASSERT_TRUE(candleFor(candles, day).has_value());
    EXPECT_EQ(candleFor(candles, day)->close, 2.0); // the first in list order wins
    EXPECT_FALSE(candleFor({}, day).has_value());
}

TEST(AddAssetRulesTest, UnfundedTextsAndTitle)
{
    const AppLocalizations *previous = &AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    // The arguments are the held amount, the needed amount and the asset; the text names the
    // shortfall, 0.5 - 0.25 = 0.25. Equal amounts leave nothing to report, and a held amount of
    // NaN gives no text because no shortfall can be worked out from it.
    EXPECT_EQ(VerifyBalanceRules::unfundedText(0.25, 0.5, QStringLiteral("XXBT")), QStringLiteral("Unfunded by 0.25 XXBT"));
    EXPECT_FALSE(VerifyBalanceRules::unfundedText(0.5, 0.5, QStringLiteral("XXBT")).has_value());
    EXPECT_FALSE(VerifyBalanceRules::unfundedText(std::nan(""), 0.5, QStringLiteral("XXBT")).has_value());
    EXPECT_EQ(title(0.5, QStringLiteral("XXBT")), QStringLiteral("Add 0.5 XXBT"));
    // A whole number keeps one decimal, and a tiny amount is written with an exponent that has no
    // padding zero, so 1e-7 and not 1e-07. A change of number formatting would show up here.
    EXPECT_EQ(title(2, QStringLiteral("XXBT")), QStringLiteral("Add 2.0 XXBT"));
    EXPECT_EQ(title(1e-7, QStringLiteral("XXBT")), QStringLiteral("Add 1e-7 XXBT"));
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(VerifyBalanceRules::unfundedText(0, 0.5, QStringLiteral("XXBT")), QStringLiteral("Fehlende Assets 0.5 XXBT"));
    AppLocalizations::setCurrent(*previous);
}

namespace {

// The script of the fake exchange. The test and the connector share one instance, so a test can
// change the answers after the state was built, for example between a failure and a retry, and can
// read back what was requested.
struct Holdings
{
    std::optional<AmountMap> balances; // none: the request fails
    // Without a value getOHLC fails; an empty list would instead be a successful answer with no
    // candle in it.
    std::optional<QList<OHLCData>> candles;
    QList<QPair<QString, int>> ohlcRequests;
    QList<ClosedTrade> trades;
    int closedTradeRequests = 0;
};

// Replaces the exchange calls that the add screens depend on with answers from the shared script.
// The script is read anew on each call, so a change made by a test applies from the next request
// on.
class HoldingsConnector : public FakeConnector
{
public:
    HoldingsConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<Holdings> holdings)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), holdings_(std::move(holdings))
    {
    }
    QString getBaseCurrency() const override { return QStringLiteral("ZEUR"); }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        auto holdings = holdings_;
        // The exception is thrown inside the coroutine, so it is kept in the task and reaches
        // whoever awaits it, just as a failed request would.
        if (!holdings->balances)
            throw std::runtime_error("no balances");
        co_return AmountMap(*holdings->balances);
    }
    QCoro::Task<TickerPrice> getTicker(QString) override
    {
        TickerPrice price;
        price.bid = 30500.5;
        price.ask = 30501;
        co_return price;
    }
    QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int interval) override
    {
        auto holdings = holdings_;
        // The request is recorded before the check for candles, so a call that fails is still
        // counted. Tests that expect no candle request at all rely on this.
        holdings->ohlcRequests.append({pair, interval});
        if (!holdings->candles)
            throw std::runtime_error("no candles");
        co_return QList<OHLCData>(*holdings->candles);
    }
    QCoro::Task<QList<ClosedTrade>> getClosedTrades(QString, int offset) override
    {
        auto holdings = holdings_;
        ++holdings->closedTradeRequests;
        // Only offset 0 returns the trades. A further page is empty, so loading more cannot
        // deliver the same trades again.
        co_return offset == 0 ? holdings->trades : QList<ClosedTrade>{};
    }

private:
    std::shared_ptr<Holdings> holdings_;
};

// Runs the add screens on a state whose connector answers from holdings. Tests set holdings, open
// a page through the navigator and then check the page, the snack bar and the requests that the
// fake backend recorded.
class AddAssetScreenTest : public MoneyScreenFixture
{
protected:
    void SetUp() override
    {
        // The base class has to be set up first, since the state built next uses its world, client
        // and user. That state then takes the place of the fixture's own.
        MoneyScreenFixture::SetUp();
        state = std::make_shared<MainState>(std::make_shared<HoldingsConnector>(user(), world, holdings), client(), user(),
                                            options());
    }
    AddSelectedAsset *openForm(const QString &asset = QStringLiteral("XBT"), double amount = 0.5)
    {
        auto *page = new AddSelectedAsset(state, asset, amount, services());
        // The pushed page's answer is kept in result. A test that completes the form moves it out
        // and awaits it, so it can be consumed once for each opened form.
        result = navigator->push(page);
        return page;
    }
    AddSelectedAsset *openFoundForm()
    {
        AddSelectedAsset *page = openForm();
        // The pair is looked up asynchronously, and add() refuses until it is known. EXPECT is
        // used because the ASSERT macros return without a value and do not compile in a function
        // that returns a pointer.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->pairName().isEmpty(); }));
        return page;
    }
    // The creation requests that reached the backend, including those it answered with an error.
    // An unchanged count therefore shows that a press sent nothing.
    QList<RecordedRequest> creations()
    {
        return backend.server().requestsTo("POST", QStringLiteral("/api/kraken-order"));
    }

    std::shared_ptr<Holdings> holdings = std::make_shared<Holdings>();
};

} // namespace

TEST_F(AddAssetScreenTest, RowsCompareTheExchangeWithTheTrackedPositions)
{
    // The fake backend tracks 0.5 XBT and 2.0 ETH on Kraken.
    holdings->balances = AmountMap{{"ZEUR", 100.0}, {"XBT", 0.75}, {"ETH", 1.0}, {"SOL", 0.0}};
    auto *page = new AddAsset(state, services());
    auto added = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->placeholder()->isOn(); }));
    QStringList texts;
    for (const Row &row : page->shownRows())
        texts.append(row.text);
    // XBT: 0.75 - 0.5 = 0.25 over. ETH: 1.0 - 2.0 = -1.0, so unbacked. SOL is held at exactly 0
    // and ZEUR is the base currency, so neither has a row.
    EXPECT_EQ(texts, (QStringList{"0.7500 XBT (Diff: 0.2500)", "1.0000 ETH (Unbacked)"}));

    page->openRow(QStringLiteral("ETH"));
    EXPECT_EQ(navigator->current(), page); // an unbacked row does nothing
    page->openRow(QStringLiteral("XBT"));
    auto *form = qobject_cast<AddSelectedAsset *>(navigator->current());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form->pairName().isEmpty(); }));
    form->priceField()->setText(QStringLiteral("30000"));
    ASSERT_TRUE(form->add());
    // The awaited answer is that of the list page, not of the form: the form's \"added\" is passed
    // on, so the list closes as well after a successful creation.
    EXPECT_EQ(TestAsync::await(std::move(added)).toString(), QStringLiteral("added"));
    ASSERT_EQ(creations().size(), 1);
    // The form is opened with the surplus of 0.25, not the 0.75 held; the other 0.5 is already
    // tracked and would be counted twice.
    EXPECT_EQ(creations().first().json().at("anzahl").get<double>(), 0.25);
}

// holdings->balances is never set here, so the exchange request fails while the tracked amounts
// arrive. One side alone is not enough to lift the placeholder.
TEST_F(AddAssetScreenTest, WithoutTheBalancesTheRowsStayCovered)
{
    auto *page = new AddAsset(state, services());
    auto added = navigator->push(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->trackedLoaded(); }));
    EXPECT_TRUE(page->placeholder()->isOn());
    // \"0\" is the name of the first placeholder entry. Tapping it must not open a form for an
    // asset that does not exist.
    page->openRow(QStringLiteral("0"));
    EXPECT_EQ(navigator->current(), page);
}

// A failed load of the tracked amounts must not offer every holding as untracked with its full balance
// (adding them would double value, profit and tax basis): an error with a retry, and no rows.
TEST_F(AddAssetScreenTest, FailedTrackedAmountsShowAnErrorWithARetryAndNoRows)
{
    holdings->balances = AmountMap{{"ZEUR", 100.0}, {"XBT", 0.75}, {"ETH", 2.0}};
    int accountRequests = 0;
    // The first request fails with 503 and later ones return the regular account data, so the same
    // page can be taken through the failure and the recovery.
    backend.server().on("GET", QStringLiteral("/api/kraken-order/account"), [&](const RecordedRequest &) {
        if (++accountRequests == 1)
            return FakeResponse::json(Json{{"error", "boom"}}, 503);
        return FakeResponse::json(backend.accountInfo.value(QStringLiteral("Kraken")));
    });
    auto *page = new AddAsset(state, services());
    auto added = navigator->push(page);
    // isVisible() is true only when the ancestors are shown too, so the stack has to be shown
    // before the visibility checks below.
    stack.show();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->failed(); }));
    auto *error = page->findChild<QWidget *>(QStringLiteral("addAssetError"));
    auto *errorText = page->findChild<QLabel *>(QStringLiteral("addAssetErrorText"));
    auto *retry = page->findChild<QPushButton *>(QStringLiteral("addAssetRetry"));
    ASSERT_TRUE(error && errorText && retry);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(errorText->text(), QStringLiteral("Your holdings could not be compared with your tracked positions. Nothing can be added until they load."));
    EXPECT_TRUE(page->shownRows().isEmpty());
    EXPECT_FALSE(page->placeholder()->isVisible());
    EXPECT_TRUE(page->findChildren<QFrame *>(QStringLiteral("addAssetRow_XBT")).isEmpty());
    // openRow is called directly with a held asset, which checks the guard inside the method and
    // not merely the absence of a row to tap.
    page->openRow(QStringLiteral("XBT"));
    EXPECT_EQ(navigator->current(), page) << "nothing opens without the tracked amounts";

    QTest::mouseClick(retry, Qt::LeftButton);
    // Waiting for both the placeholder and the error to be gone makes sure that the rows read
    // below belong to a finished load.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->placeholder()->isOn() && !page->failed(); }));
    EXPECT_EQ(accountRequests, 2);
    EXPECT_FALSE(error->isVisible());
    QStringList texts;
    for (const Row &row : page->shownRows())
        texts.append(row.text);
    // The fake tracks 0.5 XBT and 2.0 ETH: only the XBT surplus is offered.
    EXPECT_EQ(texts, (QStringList{"0.7500 XBT (Diff: 0.2500)"}));
}

TEST_F(AddAssetScreenTest, FailedBalancesShowTheErrorAndARetryLoadsThem)
{
    auto *page = new AddAsset(state, services());
    auto added = navigator->push(page);
    stack.show();
    // Both outcomes are awaited, the failed balances and the loaded tracked amounts. Otherwise an
    // account request still on its way could change the count taken below.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->failed() && page->trackedLoaded(); }));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("addAssetError"))->isVisible());
    EXPECT_TRUE(page->shownRows().isEmpty());
    const int accountRequests = backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order/account")).size();

    // The connector reads the script on each call, so setting the balances now is enough for the
    // retry to succeed. With 0.5 XBT tracked, the 0.75 held gives the single row.
    holdings->balances = AmountMap{{"XBT", 0.75}};
    page->retry();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->placeholder()->isOn(); }));
    EXPECT_FALSE(page->failed());
    ASSERT_EQ(page->shownRows().size(), 1);
    EXPECT_EQ(backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order/account")).size(), accountRequests)
        << "what arrived is not asked again";
}

TEST_F(AddAssetScreenTest, WithoutAPickedDateThePositionIsCreatedAtTheOpeningInLocalTime)
{
    AddSelectedAsset *page = openFoundForm();
    EXPECT_EQ(page->quote(), QStringLiteral("EUR"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("unitPriceSuffix"))->text(), QStringLiteral("XBT / EUR"));
    EXPECT_FALSE(page->addButton()->isEnabled());
    EXPECT_FALSE(page->add()); // an empty price sends nothing
    page->priceField()->setText(QStringLiteral("30000"));
    // 0.5 XBT at 30000 each is 15,000, worked out from the typed price as soon as the text
    // changes.
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("€ 15,000.00"));
    // Read before add(), so that the date sent can be compared with the one the form already had
    // and not with the moment of the press.
    const QDateTime opened = page->purchaseDate();
    ASSERT_TRUE(page->add());
    EXPECT_EQ(TestAsync::await(std::move(*result)).toString(), QStringLiteral("added"));
    EXPECT_EQ(snackText(), QStringLiteral("Asset added successfully"));

    ASSERT_EQ(creations().size(), 1);
    const RecordedRequest request = creations().first();
    EXPECT_EQ(request.queryItem(QStringLiteral("exchangeName")), QStringLiteral("Kraken"));
    const Json body = request.json();
    EXPECT_EQ(QString::fromStdString(body.at("kaufdatum").get<std::string>()), opened.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    EXPECT_EQ(body.at("asset"), "XBT");
    EXPECT_EQ(body.at("tradingPairName"), "XBTEUR");
    EXPECT_EQ(body.at("anzahl").get<double>(), 0.5);
    EXPECT_EQ(body.at("stueckpreisZumKauf").get<double>(), 30000.0);
    // The current price is sent equal to the typed purchase price; the connector's quotes of
    // 30500.5 and 30501 do not enter the request.
    EXPECT_EQ(body.at("stueckpreisAktuell").get<double>(), 30000.0);
}

TEST_F(AddAssetScreenTest, APickedDayTakesItsDailyCloseAndIsSentAsLocalTime)
{
    const QDate day = QDate::currentDate().addDays(-30);
    OHLCData candle;
    // The candle starts one hour into the picked day, within the one-day window, so its close is
    // taken. The hour also lets the last check tell the picked day's midnight from the candle's
    // own time.
    candle.x = day.startOfDay().addSecs(3600);
    candle.close = 28123.4;
    holdings->candles = QList<OHLCData>{candle};
    AddSelectedAsset *page = openFoundForm();

    // The dialog is returned while it is open instead of blocking until it closes, which lets the
    // test set the day and accept it.
    QDialog *picker = page->openDatePicker();
    EXPECT_TRUE(picker->isVisible());
    auto *calendar = picker->findChild<QCalendarWidget *>();
    EXPECT_EQ(calendar->maximumDate(), QDate::currentDate());
    EXPECT_EQ(calendar->minimumDate(), QDate::currentDate().addDays(-1825));
    calendar->setSelectedDate(day);
    picker->accept();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->priceField()->text().isEmpty(); }));
    // Exactly one candle request is expected, for the pair that was found. The price is filled in
    // only after it answers, hence the wait above.
    EXPECT_EQ(holdings->ohlcRequests, (QList<QPair<QString, int>>{{QStringLiteral("XBTEUR"), 1440}}));
    EXPECT_EQ(page->priceField()->text(), QStringLiteral("28123.4"));
    EXPECT_EQ(page->dateField()->text(), day.toString(QStringLiteral("dd.MM.yyyy")));

    ASSERT_TRUE(page->add());
    TestAsync::await(std::move(*result));
    ASSERT_EQ(creations().size(), 1);
    // The day is sent as its midnight with milliseconds and without a zone suffix. The candle's
    // 01:00 must not leak into the purchase date.
    EXPECT_EQ(creations().first().json().at("kaufdatum"), (day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000")).toStdString());
}

TEST_F(AddAssetScreenTest, APickedTradeFillsDateAndPriceAndIsSentAsUtcWithZ)
{
    AddSelectedAsset *page = openFoundForm();
    ClosedTrade trade;
    trade.pair = QStringLiteral("XBTEUR");
    trade.type = QStringLiteral("buy");
    trade.price = 43210.5;
    trade.vol = 0.5;
    // Late in the evening in UTC, this is already 2 May in zones well to the east. A form that
    // converted to local time would show and send another day there.
    trade.dateTime = QDateTime(QDate(2024, 5, 1), QTime(23, 34, 56), Qt::UTC);
    holdings->trades = {trade};
    // The picker's first page comes after its period and one more second.
    page->tradePicker()->picker()->tick();
    // The first page is held back by this delay as well, so the tick alone does not load the
    // trades.
    delay->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->tradePicker()->picker()->trades().isEmpty(); }));
    auto *card = page->tradePicker()->findChild<QWidget *>(QStringLiteral("tradeHistoryList"))->findChild<ClosedTradeCard *>();
    ASSERT_NE(card, nullptr);
    card->tap();
    EXPECT_EQ(page->priceField()->text(), QStringLiteral("43210.5"));
    EXPECT_EQ(page->dateField()->text(), QStringLiteral("01.05.2024")); // the trade's UTC date
    // The trade brings its own price, so no daily close is requested; a late candle answer could
    // otherwise overwrite 43210.5.
    EXPECT_TRUE(holdings->ohlcRequests.isEmpty());

    ASSERT_TRUE(page->add());
    TestAsync::await(std::move(*result));
    ASSERT_EQ(creations().size(), 1);
    EXPECT_EQ(creations().first().json().at("kaufdatum"), "2024-05-01T23:34:56.000Z");
}

TEST_F(AddAssetScreenTest, AFailedCreationClearsBusyShowsTheErrorAndTheButtonWorksAgain)
{
    backend.server().on("POST", QStringLiteral("/api/kraken-order"), FakeResponse::json(Json{{"error", "boom"}}, 500));
    AddSelectedAsset *page = openFoundForm();
    page->priceField()->setText(QStringLiteral("30000"));
    ASSERT_TRUE(page->add());
    // The form is busy as soon as add() returns, before the backend has answered. That closes the
    // gap in which a double press could create the position twice.
    EXPECT_TRUE(page->busy());
    EXPECT_FALSE(page->add()); // a second press while the request runs is ignored
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->busy(); }));
    EXPECT_EQ(snackText(), QStringLiteral("The asset could not be added. Please try again."));
    // After a failure the form stays open with its input, so the user can try again without
    // entering everything anew.
    EXPECT_EQ(navigator->current(), page);
    EXPECT_TRUE(page->addButton()->isEnabled());
    EXPECT_EQ(creations().size(), 1);
    EXPECT_TRUE(page->add());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->busy(); }));
    // The second request comes from the retry after the failure; the press made while the form was
    // busy added none.
    EXPECT_EQ(creations().size(), 2);
}

// The chart opened from the form's app bar while the position is created: the form still closes itself
// (with the chart above it) and answers "added"; a second press meanwhile sent nothing.
TEST_F(AddAssetScreenTest, TheFormClosesItselfWhenAnotherPageWasOpenedAboveIt)
{
    QWidget *below = navigator->current();
    AddSelectedAsset *page = openFoundForm();
    // A QPointer turns null when its object is destroyed, so the end of the form can be checked
    // without touching the raw pointer, which dangles by then.
    QPointer<AddSelectedAsset> form(page);
    page->priceField()->setText(QStringLiteral("30000"));
    ASSERT_TRUE(page->add());
    EXPECT_FALSE(page->add());
    // Pushed while the creation is still running, so the form is no longer the top page when the
    // answer arrives. Popping only the top page would close the chart and leave the form.
    auto chart = navigator->push(new QLabel(QStringLiteral("chart")));
    EXPECT_EQ(TestAsync::await(std::move(*result)).toString(), QStringLiteral("added"));
    EXPECT_EQ(navigator->current(), below);
    EXPECT_EQ(snackText(), QStringLiteral("Asset added successfully"));
    EXPECT_EQ(creations().size(), 1);
    // Deletion by deleteLater() waits for the event loop. Sending the deferred deletes here makes
    // them happen before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(AddAssetScreenTest, AnAssetWithoutATradingPairCannotBeAdded)
{
    AddSelectedAsset *page = openForm(QStringLiteral("NOPE"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->pairFound(); }));
    EXPECT_EQ(snackText(), QStringLiteral("This asset cannot be added."));
    // isVisibleTo() asks whether the label would be visible if the page were shown. The stack is
    // not shown in this test, so isVisible() would be false in any case.
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("assetNotAddable"))->isVisibleTo(page));
    // The price is valid and nothing is running, so the refusal that follows can come only from
    // the pair that was not found.
    page->priceField()->setText(QStringLiteral("1"));
    EXPECT_FALSE(page->add());
}

// The trading pair is the one whose base is the asset itself, never merely the first search hit: "ETH"
// also finds "ETHW", whose price and value belong to another coin.
TEST_F(AddAssetScreenTest, ThePairIsTheOneWhoseBaseIsTheAssetOrTheFormRefuses)
{
    const Json ethw = FakeBackend::tickerRecord(91, QStringLiteral("ETHW"), QStringLiteral("EthereumPoW"), 3.1);
    const Json eth = FakeBackend::tickerRecord(2, QStringLiteral("ETH"), QStringLiteral("Ethereum"), 2250.25);
    struct Case
    {
        const char *name;
        Json tickers;
        QString pair; // empty: refused
    };
    // In the first case ETHW stands before ETH, so taking the first hit would give the wrong coin.
    // In the second there is no exact base, and the form must refuse instead of falling back to
    // ETHW.
    const std::vector<Case> cases{{"the exact base after a longer one", Json::array({ethw, eth}), QStringLiteral("ETHEUR")},
                                  {"only a longer base", Json::array({ethw}), QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.tickers[QStringLiteral("Kraken")] = c.tickers;
        AddSelectedAsset *page = openForm(QStringLiteral("ETH"));
        // The search ends in one of two ways, with a pair name or with no pair found. Waiting for
        // either lets a wrong outcome fail at the checks below and not as a timeout.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->pairName().isEmpty() || !page->pairFound(); }));
        EXPECT_EQ(page->pairName(), c.pair);
        EXPECT_EQ(page->pairFound(), !c.pair.isEmpty());
        if (c.pair.isEmpty()) {
            EXPECT_EQ(snackText(), QStringLiteral("This asset cannot be added."));
            page->priceField()->setText(QStringLiteral("3"));
            EXPECT_FALSE(page->add());
        }
        // The form is closed and its answer awaited before the next round, because opening another
        // form overwrites result.
        navigator->pop();
        TestAsync::await(std::move(*result));
    }
    EXPECT_TRUE(creations().isEmpty());

    // The rule on its own: a hit without a pair name is no pair.
    QList<TickerInfo> hits{TickerInfo::fromJson(ethw), TickerInfo::fromJson(eth)};
    // ETH still matches by its base but now lacks a pair name, so asking for it gives nothing, not
    // even the named ETHW hit next to it. ETHW itself is still found.
    hits[1].tradingPair.altname.reset();
    // The quote currency is passed under both of its spellings, so a pair quoted in either one can
    // match.
    const QStringList euro{QStringLiteral("ZEUR"), QStringLiteral("EUR")};
    EXPECT_FALSE(AddAssetRules::pairFor(hits, QStringLiteral("ETH"), euro).has_value());
    EXPECT_EQ(AddAssetRules::pairFor(hits, QStringLiteral("ETHW"), euro)->tradingPair.altname, QStringLiteral("ETHWEUR"));
    EXPECT_FALSE(AddAssetRules::pairFor(hits, QStringLiteral("eth"), euro).has_value());
}

TEST_F(AddAssetScreenTest, UnfundedWarningShowsWhatTheExchangeLacks)
{
    Json ticker = FakeBackend::tickerRecord(1, QStringLiteral("XXBT"), QStringLiteral("Bitcoin"), 100.0);
    const Order order = Order::fromJson(FakeBackend::positionRecord(7, ticker, 0.5, 80.0));
    // The host is never shown; it serves as the parent of the warning and as the reference for
    // isVisibleTo().
    QWidget host;
    state->userOverview.accountBalanceMap = AmountMap{{"XXBT", 0.25}};
    auto *warning = new VerifyBalanceWarningWidget(order, state, &host);
    EXPECT_TRUE(warning->isVisibleTo(&host));
    EXPECT_EQ(warning->textLabel()->text(), QStringLiteral("Unfunded by 0.25 XXBT"));

    // The exchange answered that it holds nothing of it: unfunded by the whole amount.
    state->userOverview.accountBalanceMap = AmountMap{};
    // The widget compares with the state's balances when it is updated, so the state has to be
    // changed before this call.
    warning->update();
    EXPECT_EQ(warning->textLabel()->text(), QStringLiteral("Unfunded by 0.5 XXBT"));

    // Not known (not read, or the reading failed): no claim either way.
    state->userOverview.accountBalanceMap.reset();
    warning->update();
    EXPECT_FALSE(warning->isVisibleTo(&host));

    state->userOverview.accountBalanceMap = AmountMap{{"XXBT", 0.5}};
    warning->update();
    // The 0.5 held covers the position of 0.5 exactly. Equality counts as funded, so the warning
    // is hidden.
    EXPECT_FALSE(warning->isVisibleTo(&host));
}

TEST_F(AddAssetScreenTest, TheSellScreenWarnsAtItsFootWhenTheExchangeHoldsLess)
{
    Json ticker = FakeBackend::tickerRecord(1, QStringLiteral("XXBT"), QStringLiteral("Bitcoin"), 100.0);
    const Order order = Order::fromJson(FakeBackend::positionRecord(7, ticker, 0.5, 80.0));
    // Set before the page is built, because the test calls no update afterwards and the warning
    // has to be right from the start.
    state->userOverview.accountBalanceMap = AmountMap{{"XXBT", 0.2}};
    SellCrypto page(state, order, services());
    auto *warning = page.findChild<VerifyBalanceWarningWidget *>();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisibleTo(&page));
    // The position needs 0.5 and the exchange holds 0.2, so 0.3 is missing. The sell screen thus
    // gives the same warning as the widget on its own.
    EXPECT_EQ(warning->textLabel()->text(), QStringLiteral("Unfunded by 0.3 XXBT"));
}
