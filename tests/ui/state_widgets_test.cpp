// The exchange selector, the shared notices that read the application state, the pickers and the
// application's feedback entry.
#include "api_key_openers.h"
#include "app/my_app.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "support/async.h"
#include "support/state_fixture.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_feedback.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/not_implemented_widget.h"
#include "ui/widgets/select_currency_widget.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/select_year_widget.h"
#include "ui/widgets/setup_not_completed_card.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the exchange list as the fake backend answers it and keeps the given order, which decides
// the entry that is selected first. The names must be Latin-1.
Json listOf(std::initializer_list<std::pair<qint64, const char *>> entries)
{
    Json list = Json::array();
    for (const auto &[id, name] : entries)
        list.push_back(FakeBackend::exchangeRecord(id, QString::fromLatin1(name)));
    return list;
}

// Reads the value stored under the role for each entry, in display order. An entry without such a
// value gives an empty string, so the result is as long as the combo box.
QStringList itemKeys(const QComboBox *combo, int role)
{
    QStringList keys;
    for (int i = 0; i < combo->count(); ++i)
        keys.append(combo->itemData(i, role).toString());
    return keys;
}

// ---- SelectExchangeWidget ----

class SelectExchangeWidgetTest : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        backend.exchanges = listOf({{1, "Kraken"}, {2, "Binance"}, {3, "Coinbase"}});
        state = makeState();
    }

    std::shared_ptr<MainState> state;
    // Counts the calls of the selector's callback. As a fixture member it outlives the selectors
    // that the tests create.
    int updates = 0;
};

TEST_F(SelectExchangeWidgetTest, OffersTheExchangesWithKeysAsBadgesAndSelectsTheFirst)
{
    // Keys are stored under lower-case names while the list says "Binance" and "Coinbase". Kraken
    // has no key and must be left out, which leaves two of three entries.
    world->keysStored = {QStringLiteral("binance"), QStringLiteral("coinbase")};
    SelectExchangeWidget selector(state, [this] { ++updates; });
    QComboBox *combo = selector.findChild<QComboBox *>(IntegrationKeys::getKey(IntegrationKey::selectExchangeWidget));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEnabled()) << "disabled until the entries are there";
    // The entries arrive asynchronously, so the event loop has to run before they can be checked.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return combo->count() == 2; }));

    EXPECT_EQ(itemKeys(combo, SelectExchangeWidget::kKeyRole),
              QStringList({"select_exchange_binance", "select_exchange_coinbase"}));
    EXPECT_TRUE(combo->itemText(0).isEmpty()) << "the badge alone, no name text";
    EXPECT_FALSE(combo->itemIcon(0).isNull());
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(updates, 1);
    // Selecting the first entry on load counts as an update and already switches the state's
    // connector, without a pick by the user.
    EXPECT_EQ(fake(state->exchangeAPI()).name(), QStringLiteral("binance"));

    // The user picks Coinbase.
    emit combo->activated(1);
    EXPECT_EQ(SelectExchangeWidget::selectedExchange()->exchangeName, QStringLiteral("Coinbase"));
    // Emitting activated by hand does not move the combo box, so index 1 shows that the selector's
    // own handler set it.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(fake(state->exchangeAPI()).name(), QStringLiteral("coinbase"));
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable());
}

TEST_F(SelectExchangeWidgetTest, WithoutKeysTheDropDownStaysEmptyDisabledAndTheTintBlack)
{
    DebugLog::Capture log;
    SelectExchangeWidget selector(state, [this] { ++updates; });
    // With no keys the combo box stays as it was, so this log line is the sign that the load has
    // ended.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return log.contains(QStringLiteral("Reloaded ExchangeDropdownList")); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.contains(QStringLiteral("Reloaded ExchangeDropdownList for keys setup by user 0")));
    EXPECT_TRUE(SelectExchangeWidget::exchangeList().isEmpty());
    EXPECT_FALSE(state->appPrefs.isApiKeySetup());
    EXPECT_EQ(selector.comboBox()->count(), 0);
    EXPECT_FALSE(selector.comboBox()->isEnabled());
    EXPECT_EQ(updates, 0);

    // With no exchange selected the tint is black, which has no hue, so the three sampled pixels
    // must have equal channels, give or take 1 for rounding.
    const QImage tint = SelectExchangeWidget::getExchangeBoxDecoration(QSize(40, 20));
    ASSERT_EQ(tint.size(), QSize(40, 20));
    for (const QPoint p : {QPoint(0, 0), QPoint(20, 10), QPoint(39, 19)}) {
        const QRgb px = tint.pixel(p);
        EXPECT_NEAR(qRed(px), qGreen(px), 1) << "black tints to grey";
        EXPECT_NEAR(qGreen(px), qBlue(px), 1);
    }
}

TEST_F(SelectExchangeWidgetTest, ClosingWhileTheKeysAreCheckedCallsNothingBack)
{
    world->keysStored = {QStringLiteral("coinbase")};
    // Holds the key check open so that the selector can be deleted in the middle of its load.
    world->holdChecks = true;
    auto *selector = new SelectExchangeWidget(state, [this] { ++updates; });
    // Waits for the first entry in the world's log, so that the load is under way before the
    // selector is deleted.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !world->log.isEmpty(); }));
    delete selector;
    world->holdChecks = false;
    // The load runs to its end: the selection and the connector change, the closed page hears nothing.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return SelectExchangeWidget::selectedExchange().has_value(); }));
    // One more pass, so that a callback still queued would be counted before the zero is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(fake(state->exchangeAPI()).name(), QStringLiteral("coinbase"));
}

TEST(HueBlendTest, TakesTheHueOfTheTintAndKeepsLuminosityAndAlpha)
{
    // Its luminosity is 0.3 * 51 + 0.59 * 102 + 0.11 * 204 = 97.92. For the red tint a result such
    // as (205, 52, 52) fits: green equals blue, red is larger, and the luminosity is 97.9.
    const QRgb backdrop = qRgba(51, 102, 204, 200);
    const QRgb red = hueBlend(backdrop, QColor(Qt::red));
    EXPECT_EQ(qAlpha(red), 200);
    EXPECT_GT(qRed(red), qGreen(red));
    EXPECT_NEAR(qGreen(red), qBlue(red), 1);
    const auto lum = [](QRgb c) { return 0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c); };
    // The channels are whole numbers, so rounding shifts the luminosity a little; 1.5 leaves room
    // for that.
    EXPECT_NEAR(lum(red), lum(backdrop), 1.5);

    // Black has no hue or saturation to give, so only the luminosity remains: a grey of about 98
    // in all three channels.
    const QRgb grey = hueBlend(backdrop, QColor(Qt::black));
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    EXPECT_NEAR(lum(grey), lum(backdrop), 1.5);

    // A fully transparent pixel must come back unchanged, so the tint adds no colour outside the
    // drawn shape.
    EXPECT_EQ(hueBlend(qRgba(0, 0, 0, 0), QColor(Qt::red)), qRgba(0, 0, 0, 0));
}

TEST(ExchangeBadgeTest, ACircleInTheExchangesColour)
{
    Exchange kraken = Exchange::fromJson(FakeBackend::exchangeRecord(1, QStringLiteral("Kraken")));
    const QImage badge = SelectExchangeWidget::exchangeBadge(kraken).toImage();
    EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0) << "outside the circle";
    // Sampled in the middle column just below the top edge: inside the circle, but away from the
    // centre, where other things may be drawn.
    const QColor edge = badge.pixelColor(badge.width() / 2, 3);
    EXPECT_EQ(edge.rgb(), QColor(0x57, 0x41, 0xD9).rgb());
}

// ---- SetupNotCompletedCard and AppTitleWidget ----

using SharedNoticesTest = StateFixture;

TEST_F(SharedNoticesTest, TheSetupCardShowsOnlyWhileNoExchangeIsSelectedAndOpensKeyManagement)
{
    auto state = makeState();
    // The recording openers write through pointers to these two variables, so both are declared
    // before the services and the card and outlive them.
    std::shared_ptr<MainState> opened;
    int openings = 0;
    ScreenServices services;
    services.openers = std::make_shared<const ApiKeyOpenersSeen>(&openings, &opened);
    SetupNotCompletedCard card(state, services);
    EXPECT_FALSE(card.card()->isHidden());
    EXPECT_EQ(card.card()->text(), AppLocalizations::current().apiKeyMustBeSetup());
    card.card()->click();
    EXPECT_EQ(openings, 1);
    // The card must hand on its own state object, not a copy; shared pointers compare by address.
    EXPECT_EQ(opened, state);

    // The session learns its exchange: the card built before follows at once, one built later too.
    state->showExchange(Exchange::fromJson(FakeBackend::exchangeRecord(2, QStringLiteral("Binance"))));
    EXPECT_TRUE(card.card()->isHidden());
    SetupNotCompletedCard later(state, services);
    EXPECT_TRUE(later.card()->isHidden());
    // What another state left in the process-wide selection is no exchange of this session.
    auto other = makeState();
    // The getter returns a reference, so this assignment changes the process-wide selection
    // without going through any state.
    SelectExchangeWidget::selectedExchange() = Exchange::fromJson(FakeBackend::exchangeRecord(1, QStringLiteral("Kraken")));
    SetupNotCompletedCard fresh(other, services);
    EXPECT_FALSE(fresh.card()->isHidden());
}

TEST_F(SharedNoticesTest, TheTitleShowsTheSelectedProfileOnly)
{
    auto state = makeState();
    AppTitleWidget plain(state);
    EXPECT_EQ(plain.nameLabel()->text(), QStringLiteral("Tavolin "));
    QCoreApplication::processEvents();
    // Still empty after a pass of the event loop, because no profile has been selected.
    EXPECT_TRUE(plain.profileLabel()->text().isEmpty());

    TestAsync::await(state->keyStorage.addProfile(QStringLiteral("work")));
    // The profile has to exist before it is selected, and both steps are awaited so that the title
    // built next finds the selection in storage.
    TestAsync::await(state->keyStorage.selectProfile(LocalUserProfile(QStringLiteral("work"))));
    AppTitleWidget named(state);
    // The name is read asynchronously, so a new title starts without it and fills it in later.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !named.profileLabel()->text().isEmpty(); }));
    EXPECT_EQ(named.profileLabel()->text(), QStringLiteral(" (work)"));
}

// ---- NotImplementedWidget ----

class FakePresenter : public FeedbackPresenter
{
public:
    // Opens nothing and keeps the callback, so a test decides when the feedback is submitted, even
    // after the asking widget has been deleted.
    void show(QWidget *context, FeedbackCallback onSubmit) override
    {
        shownOver = context;
        callback = std::move(onSubmit);
    }
    // Becomes null by itself when the widget is deleted, where a plain pointer would dangle.
    QPointer<QWidget> shownOver;
    FeedbackCallback callback;
};

class NotImplementedTest : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        // Slides take no time and a bar stays for 60 seconds, so a result can be inspected without
        // it leaving in the meantime.
        TopSnackBar::setDurations({0, 60'000, 0});
        state = makeState();
        window.resize(600, 400);
        window.show();
    }
    void TearDown() override
    {
        // The durations are process-wide and would otherwise carry over into other tests.
        TopSnackBar::resetDurations();
        StateFixture::TearDown();
    }

    std::shared_ptr<MainState> state;
    std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
    // Declared last and so destroyed first: the widgets parented to it go while the state and the
    // presenter still exist.
    QWidget window;
};

TEST_F(NotImplementedTest, ThanksOnlyOnceTheFeedbackArrived)
{
    auto *widget = new NotImplementedWidget(state, presenter, &window);
    EXPECT_EQ(widget->label()->text(), QStringLiteral("Not implemented"));
    widget->wantItButton()->click();
    ASSERT_TRUE(presenter->callback);
    EXPECT_EQ(presenter->shownOver.data(), static_cast<QWidget *>(widget));

    // The escape ends at "P", which is no hex digit, so the data starts with the byte 0x89. These
    // bytes only stand in for a picture and do not form a valid image.
    presenter->callback(QStringLiteral("Please build it"), QByteArray("\x89PNG-bytes"));
    EXPECT_EQ(TopSnackBar::current(), nullptr) << "nothing is claimed before the upload answered";
    // The snack bar appears only once the upload's answer has been handled, which needs the event
    // loop.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return TopSnackBar::current() != nullptr; }));
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::success);
    EXPECT_EQ(TopSnackBar::current()->message(), AppLocalizations::current().thanksForFeedback());
    ASSERT_EQ(backend.feedbacks.size(), 1);
    EXPECT_EQ(backend.feedbacks.first().value("text", std::string()), "Please build it");
}

TEST_F(NotImplementedTest, AFailedUploadIsReportedAsAnError)
{
    // Sets the answer for this path to a 500, so the upload reaches the server and fails there.
    backend.server().on("POST", QStringLiteral("/api/feedback"), FakeResponse::empty(500));
    auto *widget = new NotImplementedWidget(state, presenter, &window);
    widget->requestFeature();
    presenter->callback(QStringLiteral("text"), QByteArray("png"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return TopSnackBar::current() != nullptr; }));
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::error);
    EXPECT_EQ(TopSnackBar::current()->message(), AppLocalizations::current().errorContactSupport());
}

TEST_F(NotImplementedTest, ClosingWhileTheUploadRunsShowsNothing)
{
    // The delay of 150 ms leaves time to delete the widget before the answer comes.
    backend.server().on("POST", QStringLiteral("/api/feedback"), FakeResponse::empty(200).withDelay(150));
    auto *widget = new NotImplementedWidget(state, presenter, &window);
    widget->requestFeature();
    presenter->callback(QStringLiteral("text"), QByteArray("png"));
    delete widget;
    // The upload must still reach the server although its widget is gone; without this wait the
    // final check could pass because nothing had been sent yet.
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return !backend.server().requestsTo("POST", QStringLiteral("/api/feedback")).isEmpty(); }));
    // Twice the answer's delay, so the answer has come in before the check that no bar is shown.
    QTest::qWait(300); // the delayed answer arrives and is dropped
    EXPECT_EQ(TopSnackBar::current(), nullptr);
}

TEST_F(NotImplementedTest, TheOverlaySubmittingAfterTheWidgetClosedIsIgnored)
{
    auto *widget = new NotImplementedWidget(state, presenter, &window);
    widget->requestFeature();
    delete widget;
    // The presenter still holds the callback of a deleted widget. Calling it must not touch that
    // widget, and unlike an upload already under way, it must not start a request.
    presenter->callback(QStringLiteral("text"), QByteArray("png"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend.server().requestsTo("POST", QStringLiteral("/api/feedback")).isEmpty());
}

TEST(MyAppFeedbackTest, TheRootWindowInstallsAndOpensItsPresenter)
{
    auto presenter = std::make_shared<FakePresenter>();
    MyAppServices services;
    services.feedbackPresenter = presenter;
    MyApp app(std::move(services));
    // Building the root window is enough to install the presenter for the whole process; no
    // further call is needed.
    EXPECT_EQ(AppFeedback::presenter(), presenter);
    bool submitted = false;
    app.showFeedback([&](QString, QByteArray) { submitted = true; });
    EXPECT_EQ(presenter->shownOver.data(), static_cast<QWidget *>(&app));
    // Empty text and picture are passed on as well; the callback given to showFeedback must run
    // whatever the content.
    presenter->callback(QString(), QByteArray());
    EXPECT_TRUE(submitted);
    // The installed presenter is process-wide, and its stored callback refers to a local variable
    // of this test, so it is taken out before the test ends.
    AppFeedback::setPresenter(nullptr);
}

// ---- SelectYearWidget ----

class SelectYearTest : public StateFixture
{
protected:
    // Makes a new state each time and stores the year before the widget is built, since the widget
    // picks its first entry from the stored one. An empty string leaves the preference untouched.
    // The date is fixed to 1 January 2026, so the list runs from 2026 to 2020 whenever the tests
    // run.
    std::unique_ptr<SelectYearWidget> make(const QString &stored)
    {
        state = makeState();
        if (!stored.isEmpty())
            state->appPrefs.setHistoryYear(stored);
        return std::make_unique<SelectYearWidget>(
            state, [this](QString entry) { picked.append(entry); }, [] { return QDate(2026, 1, 1); });
    }
    std::shared_ptr<MainState> state;
    QStringList picked;
};

TEST_F(SelectYearTest, AllAndTheSevenLatestYearsNewestFirst)
{
    // The last day of the year is used here and the first day in make(), so both ends of 2026 must
    // give the same seven years, 2026 down to 2026 - 6 = 2020.
    EXPECT_EQ(SelectYearWidget::buildYearList(QDate(2026, 12, 31)),
              QStringList({"Alle", "2026", "2025", "2024", "2023", "2022", "2021", "2020"}));
    auto widget = make({});
    EXPECT_EQ(widget->comboBox()->objectName(), QStringLiteral("selectYearWidget"));
    EXPECT_EQ(itemKeys(widget->comboBox(), SelectYearWidget::kKeyRole).first(), QStringLiteral("year_filter_Alle"));
    EXPECT_EQ(itemKeys(widget->comboBox(), SelectYearWidget::kKeyRole).last(), QStringLiteral("year_filter_2020"));
    EXPECT_EQ(widget->sort(), QStringLiteral("Alle"));
}

TEST_F(SelectYearTest, TheStoredYearIsChosenWhenListedAndAllOtherwise)
{
    // 2026 and 2020 are the ends of the list, and 2027 and 2019 lie just outside it. A stored
    // value that is not listed, even one that is no year, falls back to "Alle".
    struct Case
    {
        const char *stored;
        const char *chosen;
    } cases[] = {{"Alle", "Alle"}, {"2026", "2026"}, {"2020", "2020"}, {"2019", "Alle"}, {"2027", "Alle"}, {"x", "Alle"}};
    for (const Case &c : cases) {
        auto widget = make(QString::fromLatin1(c.stored));
        EXPECT_EQ(widget->sort(), QString::fromLatin1(c.chosen)) << c.stored;
        EXPECT_EQ(widget->comboBox()->currentText(), QString::fromLatin1(c.chosen)) << c.stored;
    }
}

TEST_F(SelectYearTest, APickIsShownAndReportedButNotStored)
{
    auto widget = make(QStringLiteral("2024"));
    // Entry 0 is "Alle", so index i holds the year 2027 - i: 3 gives 2024 and 5 gives 2022.
    emit widget->comboBox()->activated(3); // "2024" is index 3; pick "2024" again, then 2022
    emit widget->comboBox()->activated(5);
    // Picking the year that is already shown is reported too, so the owner hears of both picks.
    EXPECT_EQ(picked, QStringList({"2024", "2022"}));
    EXPECT_EQ(widget->sort(), QStringLiteral("2022"));
    // The preference keeps the old year, so storing a pick is up to the receiver of the callback.
    EXPECT_EQ(state->appPrefs.getHistoryYear(), QStringLiteral("2024"));
}

// ---- SelectCurrencyWidget ----

class SelectCurrencyTest : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        state = makeState();
    }
    // An empty optional means that no currency has been chosen yet. The callback records the code
    // of each pick, or an empty string for a currency without one.
    std::unique_ptr<SelectCurrencyWidget> make(std::optional<qint64> selected, const QString &exchange = QStringLiteral("Kraken"))
    {
        auto w = std::make_unique<SelectCurrencyWidget>(
            state, exchange, [this](FiatCurrency c) { picked.append(c.code.value_or(QString())); }, selected);
        return w;
    }
    // Counts the list requests the server has received for this exchange, which tells a new load
    // from a name that was simply set again.
    qsizetype fiatRequests(const QString &exchange)
    {
        return backend.server().requestsTo("GET", QStringLiteral("/api/exchange/%1/fiat").arg(exchange)).size();
    }
    std::shared_ptr<MainState> state;
    QStringList picked;
};

TEST_F(SelectCurrencyTest, ShowsTheCurrenciesWithTheChosenOneOrTheHint)
{
    // The list holds ids 1 and 2 at indexes 0 and 1. No id and the unknown id 77 both leave index
    // -1, so the hint shows, while the id -1 hides the combo box altogether.
    struct Case
    {
        std::optional<qint64> selected;
        bool hidden;
        int currentIndex;
    } cases[] = {{std::nullopt, false, -1}, {2, false, 1}, {1, false, 0}, {77, false, -1}, {-1, true, -1}};
    for (const Case &c : cases) {
        auto widget = make(c.selected);
        EXPECT_TRUE(widget->comboBox()->isHidden()) << "nothing while loading";
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !widget->loading(); }));
        // A case without an id is printed as 0 if this fails.
        EXPECT_EQ(widget->comboBox()->isHidden(), c.hidden) << c.selected.value_or(0);
        EXPECT_EQ(widget->comboBox()->currentIndex(), c.currentIndex) << c.selected.value_or(0);
        EXPECT_EQ(widget->comboBox()->placeholderText(), QStringLiteral("Base currency"));
        EXPECT_EQ(itemKeys(widget->comboBox(), SelectCurrencyWidget::kKeyRole), QStringList({"1", "2"}));
        EXPECT_EQ(widget->comboBox()->itemText(0), QStringLiteral("ZEUR"));
    }
}

TEST_F(SelectCurrencyTest, AFailedOrEmptyListShowsNothing)
{
    // Two ways to end up without entries: Binance answers with an empty list, Coinbase with an
    // error. Loading must end in both, or the wait below would time out.
    backend.fiatCurrencies[QStringLiteral("Binance")] = Json::array();
    backend.server().on("GET", QStringLiteral("/api/exchange/Coinbase/fiat"), FakeResponse::empty(500));
    for (const char *exchange : {"Binance", "Coinbase"}) {
        // Id 1 would be shown with a filled list, so it is the missing entries that hide the combo
        // box.
        auto widget = make(1, QString::fromLatin1(exchange));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !widget->loading(); }));
        EXPECT_TRUE(widget->comboBox()->isHidden()) << exchange;
    }
}

TEST_F(SelectCurrencyTest, AskesAgainOnlyForAnotherExchangeAndLeavesTheChoiceToTheOwner)
{
    auto widget = make(1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !widget->loading(); }));
    // The same name again must not start a load, so the request count stays at the 1 from building
    // the widget.
    widget->setExchangeName(QStringLiteral("Kraken"));
    EXPECT_FALSE(widget->loading());
    EXPECT_EQ(fiatRequests(QStringLiteral("Kraken")), 1);

    emit widget->comboBox()->activated(1);
    EXPECT_EQ(picked, QStringList({"ZUSD"}));
    // A pick only reports; the shown entry goes back to the id the owner last gave, so the two
    // cannot drift apart if the owner refuses the change.
    EXPECT_EQ(widget->comboBox()->currentIndex(), 0) << "the owner passes the new id";
    widget->setSelectedId(2);
    EXPECT_EQ(widget->comboBox()->currentIndex(), 1);

    widget->setExchangeName(QStringLiteral("Binance"));
    // This wait relies on loading() being true as soon as the name has changed; otherwise it would
    // end at once and the old entries would be checked.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !widget->loading(); }));
    EXPECT_EQ(fiatRequests(QStringLiteral("Binance")), 1);
    // Kraken's first entry reads "ZEUR", so "EUR" shows that the entries were replaced and not
    // kept from the earlier exchange.
    EXPECT_EQ(widget->comboBox()->itemText(0), QStringLiteral("EUR"));
}

} // namespace
