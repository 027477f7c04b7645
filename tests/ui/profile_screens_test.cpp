// The Profile tab and the pages it opens, over the fakes: sign-out, opening another profile, the
// profile list, settings and the theme, the information pages and the app-bar actions.
#include "account_fixture.h"
#include "url_catcher.h"

#include "app_config.h"

#include "core/auth_util.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/account/login.h"
#include "ui/widgets/manage_visibility_widget.h"
#include "ui/widgets/share_action.h"
#include "ui/widgets/share_flow.h"
#include "ui/position/show_chart_action.h"
#include "ui/widgets/user_feedback_icon.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/info/about_app.h"
#include "ui/info/faq.h"
#include "ui/info/faq_expandable_row_item.h"
#include "ui/info/helpful_links.h"
#include "ui/profile/add_profile_widget.h"
#include "ui/profile/manage_profiles_page.h"
#include "ui/profile/profile.h"
#include "ui/profile/profile_list.h"
#include "ui/profile/select_theme_form.h"
#include "ui/profile/settings.h"
#include "ui/profile/toggle_switch.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Spinning the event loop does not by itself guarantee that a deleteLater() is carried out, so the
// deferred deletes are delivered by hand on each round. Returns false if the widget is still alive
// when the wait runs out.
bool deleted(const QPointer<QWidget> &widget)
{
    return TestAsync::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    });
}

// Only visible dialogs count, because a closed one can linger among the top-level widgets until it
// is deleted. Returns null when none is open, which lets callers poll it.
QDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Presses the named button of the next dialog once it is open.
void pressInNextDialog(const QString &button)
{
    // The press is queued for the next turn of the event loop, so this must be called before the
    // action that opens the dialog. It is tried once: with no dialog or no such button at that
    // moment, nothing is pressed.
    QTimer::singleShot(0, [button] {
        if (QDialog *dialog = openDialog())
            if (auto *b = dialog->findChild<QPushButton *>(button))
                b->click();
    });
}

// A connector that counts the balance fetches of the main window.
class CountingConnector : public FakeConnector
{
public:
    using FakeConnector::FakeConnector;
    // Counts the call and answers with an empty map at once, so a test can tell whether a fetch
    // was made without depending on any balances.
    QCoro::Task<BalanceMap> getAccountBalanceMapExtended() override
    {
        ++*fetches;
        co_return BalanceMap();
    }
    // Held by shared pointer so that a test can keep reading the count after the connector itself
    // is gone.
    std::shared_ptr<int> fetches = std::make_shared<int>(0);
};

// Stands in for the system share sheet. It records what it is handed and can be told to stay open
// or to fail.
class FakeShareSheet : public ShareSheet
{
public:
    // The path and subject are recorded before any waiting or throwing, so a share that is still
    // open or that fails is counted too.
    QCoro::Task<void> shareFile(QString filePath, QString subject) override
    {
        shared.append(filePath);
        subjects.append(subject);
        // The delay ends only when the test releases it; the zero duration plays no part in the
        // timing. The failure check comes after it, so a held share can still fail once released.
        if (hold) {
            QCoro::Task<void> waiting = ManualDelay::source(hold)(std::chrono::milliseconds(0));
            co_await std::move(waiting);
        }
        if (fail)
            throw std::runtime_error("no sheet");
        co_return;
    }
    QStringList shared;
    QStringList subjects;
    bool fail = false;
    // When set, a share stays open until the test releases it.
    std::shared_ptr<ManualDelay> hold;
};

// Opens nothing on screen. It keeps the submit callback, and the test plays the user by calling it
// with a text and image bytes. Another show() replaces the callback kept before.
class FakePresenter : public FeedbackPresenter
{
public:
    void show(QWidget *, FeedbackCallback onSubmit) override { pending = std::move(onSubmit); }
    FeedbackCallback pending;
};

// Adds the main window, page lookups and secure-store access to the account fixture. The snack bar
// durations and the colour notifier belong to the process rather than to a test, so SetUp puts
// them in a known state and TearDown restores them.
class ProfileScreensTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        TopSnackBar::setDurations({0, 600000, 0}); // a card stays until the test looks at it
        // A dark theme left behind by another test would otherwise change where this one starts.
        ColorNotifier::shared().setIsDark(false);
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        ColorNotifier::shared().setIsDark(false);
        AccountFixture::TearDown();
    }

    // The main window on the Profile tab, as the application builds it.
    BottomBarScreen *openMainWindow(std::shared_ptr<MainState> state)
    {
        ShellPages::resetFactory();
        // The returned pointer is only borrowed. Replacing the navigator's stack deletes the
        // window, so tests that do that keep it in a QPointer.
        auto *screen = new BottomBarScreen(std::move(state), services());
        navigator->replace(screen);
        stack.resize(1200, 800);
        stack.show();
        // profileTab() casts the current page, so the Profile tab has to be chosen before a test
        // asks for it.
        screen->selectFromRail(ShellPages::profile);
        return screen;
    }

    // Null when some other page is current.
    Profile *profileTab(BottomBarScreen *screen) { return qobject_cast<Profile *>(screen->currentPage()); }

    // Pages open asynchronously, so this polls until the navigator's current page is of the wanted
    // type. When the wait runs out the last cast has failed and the result is null, which callers
    // must check.
    template<typename Page>
    Page *shownPage()
    {
        Page *page = nullptr;
        TestAsync::spinUntil([&] { return (page = qobject_cast<Page *>(navigator->current())) != nullptr; });
        return page;
    }

    // Builds a new KeyStorage over the fixture's store on each call. The temporary lives only to
    // the end of the statement, so a task started on it has to be awaited in that same statement.
    KeyStorage storage() { return KeyStorage(store); }
};

// Walks every button of the tab: those that push a page, those that open API-key management and
// those that open an address outside the application.
TEST_F(ProfileScreensTest, TabShowsTheUserAndOpensItsPages)
{
    BottomBarScreen *screen = openMainWindow(makeState());
    Profile *tab = profileTab(screen);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->emailLabel()->text(), QStringLiteral("Email: ann@example.org"));

    // Pairs the object name of a button with the object name of the page it must push.
    const std::pair<QString, QString> pushes[] = {
        {Profile::kProfilesButton, QStringLiteral("ManageProfilesPage")},
        {IntegrationKeys::getKey(IntegrationKey::settings), QStringLiteral("Settings")},
        {Profile::kWalletAssetsButton, QStringLiteral("WalletAssets")},
        {Profile::kConnectedClientsButton, QStringLiteral("ConnectedClients")},
        {IntegrationKeys::getKey(IntegrationKey::aboutApp), QStringLiteral("AboutApp")},
        {IntegrationKeys::getKey(IntegrationKey::faq), QStringLiteral("Faq")},
    };
    for (const auto &[key, page] : pushes) {
        auto *button = tab->findChild<QPushButton *>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current()->objectName() == page; })) << page.toStdString();
        // Going back and waiting for the main window makes each round start from the same place,
        // so a page left over from one round cannot satisfy the next.
        navigator->current()->findChild<QPushButton *>(QStringLiteral("backButton"))->click();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == screen; }));
    }

    tab->findChild<QPushButton *>(IntegrationKeys::getKey(IntegrationKey::manageApiKeys))->click();
    tab->findChild<QPushButton *>(IntegrationKeys::getKey(IntegrationKey::addExchangeButton))->click();
    EXPECT_GE(apiKeyScreensOpened, 2) << "both open API-key management the shared way";

    tab->findChild<QPushButton *>(Profile::kPrivacyButton)->click();
    tab->findChild<QPushButton *>(Profile::kTermsButton)->click();
    // The size is asserted first because the next lines index the list; the order follows the two
    // clicks.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(AppConfig::privacyUrl)));
    EXPECT_EQ(opened[1], QUrl(QString::fromUtf8(AppConfig::termsUrl)));
}

TEST_F(ProfileScreensTest, DecliningSignOutKeepsEverything)
{
    TestAsync::await(storage().writeUser(user()));
    BottomBarScreen *screen = openMainWindow(makeState());
    // Armed before signOut(), since the press is queued and has to find the dialog that call
    // opens.
    pressInNextDialog(DialogKeys::cancelButton);
    profileTab(screen)->signOut();
    // A sign-out that must not happen cannot be waited for, so the test gives it 30 ms to show
    // itself before checking that page and stored email are unchanged.
    QTest::qWait(30);
    EXPECT_EQ(navigator->current(), screen);
    EXPECT_EQ(storedValue(QStringLiteral("email")), QStringLiteral("ann@example.org"));
}

// Confirming the dialog must replace the main window with the login form, delete the window and
// empty the stored email and password.
TEST_F(ProfileScreensTest, SignOutClearsTheCredentialsAndResetsTheStackToTheForm)
{
    TestAsync::await(storage().writeUser(user()));
    auto state = makeState();
    // Guards against a dangling pointer: sign-out deletes the window, and the QPointer turning
    // null is what shows it.
    QPointer<BottomBarScreen> screen = openMainWindow(state);
    screen->findChild<QPushButton *>(Profile::kProfilesButton)->click(); // a page on top, too
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->depth() == 2; }));
    navigator->pop();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->depth() == 1; }));

    pressInNextDialog(DialogKeys::okButton);
    profileTab(screen)->signOut();
    Login *login = shownPage<Login>();
    ASSERT_NE(login, nullptr);
    // A depth of 1 shows that the login page replaced the window instead of being pushed over it,
    // so there is no signed-in page to go back to.
    EXPECT_EQ(navigator->depth(), 1);
    ASSERT_TRUE(deleted(QPointer<QWidget>(screen.data())));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    EXPECT_TRUE(storedValue(QStringLiteral("email")).isEmpty());
    EXPECT_TRUE(storedValue(QStringLiteral("password")).isEmpty());
}

// Opens a second profile while the first session still has a delayed fetch waiting. It then checks
// from three sides that the old session is over: its state is freed, its connector is never asked,
// and no later request carries its credentials.
TEST_F(ProfileScreensTest, OpeningAnotherProfileSignsInWithItAndTheOldWindowSendsNothingMore)
{
    backend.addAccount(QStringLiteral("bob@example.org"), QStringLiteral("bob-pass-22"));
    // writeUser stores under the selected profile. So ann goes to the default, bob is selected
    // just long enough to receive his own credentials, and the default is selected again to make
    // ann the starting user.
    TestAsync::await(storage().writeUser(user()));
    TestAsync::await(storage().addProfile(QStringLiteral("bob")));
    TestAsync::await(storage().selectProfile(LocalUserProfile(QStringLiteral("bob"))));
    TestAsync::await(storage().writeUser(User(QStringLiteral("bob@example.org"), QStringLiteral("bob-pass-22"))));
    TestAsync::await(storage().selectProfile(LocalUserProfile()));

    auto connector = std::make_shared<CountingConnector>(QStringLiteral("kraken"), user(), world);
    // The counter is kept apart from the connector because the test gives up its reference to the
    // connector below.
    std::shared_ptr<int> fetches = connector->fetches;
    auto state = std::make_shared<MainState>(connector, client(), user(), options());
    // The test drops its own references to the connector and the state. If it kept them, the
    // expired() check at the end could never succeed.
    connector.reset();
    QPointer<BottomBarScreen> screen = openMainWindow(state);
    std::weak_ptr<MainState> oldState = state;
    state.reset();
    // Among the waits of the window (the Assets page has its own) is the delayed balance fetch.
    const auto waits = delay->durations();
    // The check at the end means something only if a fetch is really pending, so its 15000 ms wait
    // must be among those registered.
    ASSERT_NE(std::find(waits.begin(), waits.end(), std::chrono::milliseconds(15000)), waits.end())
        << "the balance fetch waits";
    ExchangeSelectionState::shared().exchangeList.append(Exchange());

    screen->findChild<QPushButton *>(Profile::kProfilesButton)->click();
    auto *page = shownPage<ManageProfilesPage>();
    ASSERT_NE(page, nullptr);
    ProfileList *list = page->list();
    // The profiles load asynchronously, and an open button appears once bob's card is there. Ann's
    // profile is the default and has no card.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return list->findChild<QPushButton *>(ProfileList::kOpenButton) != nullptr; }));
    // What the old window asked for at opening has arrived; from here on it may send nothing more.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !backend.server().requestsTo("GET", QStringLiteral("/api/status")).isEmpty()
                                                  && !backend.server().requestsTo("POST", QStringLiteral("/login")).isEmpty(); }));
    QTest::qWait(20);
    DebugLog::Capture log;
    // Marks where the old session's legitimate requests end. The loop at the end inspects only
    // requests from this index on.
    const qsizetype before = backend.server().requestCount();
    list->findChild<QPushButton *>(ProfileList::kOpenButton)->click();

    // Both windows have the same type, so the new one is recognised by its type together with not
    // being the old one.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BottomBarScreen *>(navigator->current()) != nullptr
                                                  && navigator->current() != screen; }));
    EXPECT_EQ(navigator->depth(), 1) << "the whole stack was replaced";
    EXPECT_EQ(storedValue(QStringLiteral("selectedProfile")), QStringLiteral("bob"));
    EXPECT_TRUE(log.contains(QStringLiteral("Profile LocalUserProfile{profileName: bob} was selected")));
    auto *newWindow = qobject_cast<BottomBarScreen *>(navigator->current());
    // The stored credentials of the opened profile were used to sign in, with nothing typed by the
    // user.
    EXPECT_EQ(newWindow->state()->user.email, QStringLiteral("bob@example.org"));
    ASSERT_TRUE(deleted(QPointer<QWidget>(screen.data())));

    // The old window's pending fetch is released with the new one's: only the new one asks.
    delay->release();
    QTest::qWait(30);
    // Only the old window uses the counting connector, so a fetch by the new window does not show
    // up here, while one by the old window would.
    EXPECT_EQ(*fetches, 0);
    EXPECT_TRUE(oldState.expired()) << "nothing of the old session lives on";
    // The backend may have issued several tokens to ann, so all of them are collected before the
    // requests are searched.
    QList<QString> annTokens;
    for (const auto &[token, email] : backend.issuedTokens)
        if (email == QStringLiteral("ann@example.org"))
            annTokens.append(token);
    const QList<RecordedRequest> &requests = backend.server().requests();
    for (qsizetype i = before; i < requests.size(); ++i) {
        // A request without the header becomes an empty value, which contains no token and passes.
        const QByteArray auth = requests[i].header("Authorization").value_or(QByteArray());
        for (const QString &token : annTokens)
            EXPECT_FALSE(auth.contains(token.toUtf8())) << requests[i].target().toStdString();
        // Basic authentication sends email and password joined by a colon in Base64, so that form
        // is searched for in addition to the tokens.
        EXPECT_FALSE(auth.contains(QByteArray("ann@example.org:secret-pass-1").toBase64())) << requests[i].target().toStdString();
    }
}

// Follows the list through its two modes: plain, where a profile can be opened, and editing, where
// profiles can be added and deleted.
TEST_F(ProfileScreensTest, ProfileListShowsNamedProfilesAndEditsThem)
{
    TestAsync::await(storage().addProfile(QStringLiteral("work")));
    TestAsync::await(storage().addProfile(QStringLiteral("home")));
    TestAsync::await(storage().selectProfile(LocalUserProfile(QStringLiteral("work"))));
    auto state = makeState();
    ManageProfilesPage page(state, services());
    ProfileList *list = page.list();
    // Waits for the card added last and for the active chip, so the checks below see both the
    // loaded list and the loaded selection.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("home"))) != nullptr
                                                  && list->findChild<QWidget *>(ProfileList::kActiveChip) != nullptr; }));
    auto *work = list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("work")));
    auto *home = list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("home")));
    ASSERT_NE(work, nullptr);
    EXPECT_NE(work->findChild<QWidget *>(ProfileList::kActiveChip), nullptr);
    // The active card carries the chip in place of an open button. Delete buttons and the add form
    // are absent until editing is switched on.
    EXPECT_EQ(work->findChild<QPushButton *>(ProfileList::kOpenButton), nullptr);
    EXPECT_NE(home->findChild<QPushButton *>(ProfileList::kOpenButton), nullptr);
    EXPECT_EQ(list->findChild<QWidget *>(ProfileList::kDeleteButton), nullptr);
    EXPECT_EQ(list->findChild<AddProfileWidget *>(), nullptr);
    EXPECT_EQ(list->cards().size(), 2) << "the default profile has no card";

    page.findChild<QToolButton *>(QStringLiteral("userEditIcon"))->click();
    // Widgets already marked for deletion stay children until the event is delivered, and
    // findChild could return one of them. Flushing first makes the lookups below find the current
    // ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *adder = list->findChild<AddProfileWidget *>();
    ASSERT_NE(adder, nullptr);
    // Looked up again, because the pointer from before the switch to editing may refer to a card
    // that has been replaced.
    work = list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("work")));
    EXPECT_NE(work->findChild<QToolButton *>(ProfileList::kDeleteButton), nullptr) << "the active one can go too";

    // Creating: the error shows only once the field loses the focus; an invalid press adds nothing.
    page.resize(900, 600);
    page.show();
    adder->nameField()->setFocus();
    QTest::keyClicks(adder->nameField(), QStringLiteral("ab"));
    EXPECT_TRUE(adder->errorLabel()->isHidden());
    // The focus event is sent directly, so the check does not depend on whether the window system
    // gives this window the focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(adder->nameField(), &leave);
    EXPECT_EQ(adder->errorLabel()->text(), AppLocalizations::current().minLength() + QStringLiteral(": 3"));
    adder->addButton()->click();
    QTest::qWait(20);
    // Still the default, "work" and "home": the two letters typed are below the minimum of 3, so
    // the press stored nothing.
    EXPECT_EQ(TestAsync::await(storage().readProfiles()).size(), 3);

    // Trimmed and lowercased this becomes "home", a name that already exists. Duplicates are
    // accepted, so the cards go from two to three.
    adder->nameField()->setText(QStringLiteral("  Home "));
    adder->addButton()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return list->cards().size() == 3; }));
    EXPECT_EQ(list->cards().last().name, QStringLiteral("home"));

    // Deleting "home" after Ok removes both cards of that name.
    adder = list->findChild<AddProfileWidget *>();
    pressInNextDialog(DialogKeys::okButton);
    list->askToDelete(LocalUserProfile(QStringLiteral("home")));
    // Deletion goes by name, so the count drops from three to one.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return list->cards().size() == 1; }));
    EXPECT_EQ(list->cards().first().name, QStringLiteral("work"));
}

// The first page checks the defaults and flips two switches. The second is built after the first
// is destroyed, so it can show the flips only if they were stored.
TEST_F(ProfileScreensTest, SettingsStartWithDefaultsAndFlipsPersist)
{
    auto state = makeState();
    {
        Settings settings(state, services());
        // Of the three switches this is the one expected to be on, which makes it usable as a sign
        // that the preferences have loaded. The other two are expected to be off and would look
        // the same before loading.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return settings.extraSecuritySwitch()->isChecked(); }));
        EXPECT_FALSE(settings.pinOnBuySellSwitch()->isChecked());
        EXPECT_FALSE(settings.notificationsSwitch()->isChecked());
        EXPECT_EQ(settings.themeForm()->chosenTheme(), QStringLiteral("standard"));
        EXPECT_TRUE(settings.themeForm()->card(QStringLiteral("standard"))->chosen());
        DebugLog::Capture log;
        settings.findChild<ToggleSwitch *>(IntegrationKeys::getKey(IntegrationKey::enablePriceChangeNotifications))->click();
        settings.extraSecuritySwitch()->click();
        EXPECT_TRUE(log.contains(QStringLiteral("PriceNotifications: true")));
    }
    Settings again(state, services());
    // Now the notifications switch is the one that has to turn on, so the wait moves to it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return again.notificationsSwitch()->isChecked(); }));
    EXPECT_FALSE(again.extraSecuritySwitch()->isChecked());
    EXPECT_FALSE(again.pinOnBuySellSwitch()->isChecked());
}

// The security switches are the gate's own settings: turning one off must pass the gate, turning one on
// asks nothing. A refusal leaves the stored value and the switch as they were.
TEST_F(ProfileScreensTest, SecuritySwitchesTurnOffOnlyPastTheGate)
{
    // Answers with a fixed verdict and counts how often it was asked, so each row can check both
    // the outcome and whether the gate was consulted at all.
    class ScriptedGate : public LocalAuthenticator
    {
    public:
        QCoro::Task<bool> authenticate(const AppLocalizations *) override
        {
            ++asked;
            co_return admit;
        }
        bool admit = false;
        int asked = 0;
    };
    struct Case
    {
        const char *name;
        bool pin; // the buy/sell switch, else extra security
        bool startOn;
        bool admit;
        // How many times the gate must be asked: once when switching off, not at all when
        // switching on.
        int asks;
        // Expected of the switch and of the stored preference alike.
        bool endsOn;
    };
    // Three rows for each switch: off and refused, off and admitted, on. The rows that switch on
    // use a refusing gate, so they pass only if its answer is not needed.
    const Case cases[] = {
        {"extra security off, refused", false, true, false, 1, true},
        {"extra security off, admitted", false, true, true, 1, false},
        {"extra security on", false, false, false, 0, true},
        {"pin off, refused", true, true, false, 1, true},
        {"pin off, admitted", true, true, true, 1, false},
        {"pin on", true, false, false, 0, true},
    };
    auto state = makeState();
    for (const Case &c : cases) {
        AppPrefs prefs(prefsPath());
        TestAsync::await(prefs.init());
        // Sets both preferences in each row, so nothing carries over from the row before. The
        // switch that is not under test gets a fixed value: extra security on for the pin rows,
        // pin off for the others.
        prefs.setExtraSecurityEnabled(c.pin ? true : c.startOn);
        prefs.setEnableRequirePinOnBuyAndSell(c.pin ? c.startOn : false);
        auto gate = std::make_shared<ScriptedGate>();
        gate->admit = c.admit;
        // The authenticator is process-wide. It is installed before the page is built and taken
        // out again at the end of the row.
        AuthUtil::setAuthenticator(gate);
        Settings settings(state, services());
        ToggleSwitch *toggle = c.pin ? settings.pinOnBuySellSwitch() : settings.extraSecuritySwitch();
        // A click inverts whatever the switch shows, so it must show the stored start value first.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return toggle->isChecked() == c.startOn; })) << c.name;
        toggle->click();
        // The result is ignored on purpose: if the wait runs out, the expectations below report
        // which part differed and for which row.
        TestAsync::spinUntil([&] { return gate->asked >= c.asks && toggle->isChecked() == c.endsOn; });
        // A condition that never holds simply lets the event loop run a little longer. This
        // catches a second question to the gate, or a switch that flips back late.
        TestAsync::spinUntil([] { return false; }, 20);
        EXPECT_EQ(gate->asked, c.asks) << c.name;
        EXPECT_EQ(toggle->isChecked(), c.endsOn) << c.name;
        EXPECT_EQ(c.pin ? prefs.getEnableRequirePinOnBuyAndSell() : prefs.getExtraSecurityEnabled(), c.endsOn) << c.name;
        AuthUtil::resetAuthenticator();
    }
}

// A click on a theme card must act in three places: the running application, the preferences a
// later start would read, and the file on disk.
TEST_F(ProfileScreensTest, DarkCardSwitchesTheThemeAtOnceAndForTheNextStart)
{
    auto state = makeState();
    TestAsync::await(state->appPrefs.init());
    Settings settings(state, services());
    int redraws = 0;
    // The page is the context object, so the connection ends with it. TearDown changes the
    // notifier again after this function has returned, when the captured counter no longer exists.
    QObject::connect(&ColorNotifier::shared(), &ColorNotifier::changed, &settings, [&] { ++redraws; });
    QTest::mouseClick(settings.themeForm()->card(QStringLiteral("dark")), Qt::LeftButton);
    EXPECT_TRUE(ColorNotifier::shared().isDark());
    // At least one signal is required; how many are sent for one change is left open.
    EXPECT_GE(redraws, 1);
    EXPECT_TRUE(settings.themeForm()->card(QStringLiteral("dark"))->chosen());
    EXPECT_FALSE(settings.themeForm()->card(QStringLiteral("standard"))->chosen());
    // A second preferences object over the same path plays the part of the next start.
    AppPrefs later(prefsPath());
    TestAsync::await(later.init());
    EXPECT_EQ(later.getTheme(), QStringLiteral("dark"));
    // Pending changes have to reach the disk before the file is read directly.
    state->appPrefs.sync();
    QFile file(prefsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"dark\""));

    QTest::mouseClick(settings.themeForm()->card(QStringLiteral("standard")), Qt::LeftButton);
    EXPECT_FALSE(ColorNotifier::shared().isDark());
}

// The request may leave only when the exact word is in the field and the button is pressed; either
// one alone must send nothing.
TEST_F(ProfileScreensTest, AccountDeletionOnlyAfterTypingDeleteAndPressing)
{
    auto state = makeState();
    Settings settings(state, services());
    settings.resize(900, 700);
    settings.show();
    // Asks the server's record anew on each call, so the same lambda serves before and after the
    // press.
    auto deletions = [&] { return backend.server().requestsTo("DELETE", QStringLiteral("/api/deletion")).size(); };

    // Near misses in case and in trailing space. They must leave the button disabled, so the input
    // is compared as typed, without trimming or case folding.
    for (const QString &typed : {QStringLiteral("Delete"), QStringLiteral("DELETE"), QStringLiteral("delete ")}) {
        settings.deleteAccount();
        QDialog *dialog = nullptr;
        ASSERT_TRUE(TestAsync::spinUntil([&] { return (dialog = openDialog()) != nullptr; }));
        dialog->findChild<QLineEdit *>(DialogKeys::confirmTextField)->setText(typed);
        auto *remove = dialog->findChild<QPushButton *>(DialogKeys::deleteAccountButton);
        EXPECT_FALSE(remove->isEnabled()) << typed.toStdString();
        // A disabled QPushButton ignores click(), so this confirms that the press has no effect.
        remove->click();
        // The dialog has to close before the next round, otherwise openDialog() could return this
        // one again.
        dialog->findChild<QPushButton *>(DialogKeys::abortButton)->click();
        QTest::qWait(20);
    }
    EXPECT_EQ(deletions(), 0);

    settings.deleteAccount();
    QDialog *dialog = nullptr;
    ASSERT_TRUE(TestAsync::spinUntil([&] { return (dialog = openDialog()) != nullptr; }));
    dialog->findChild<QLineEdit *>(DialogKeys::confirmTextField)->setText(QStringLiteral("delete"));
    QTest::qWait(10);
    EXPECT_EQ(deletions(), 0) << "typing alone sends nothing";
    dialog->findChild<QPushButton *>(DialogKeys::deleteAccountButton)->click();
    // The snack bar marks the end of the request, so the count below is final: exactly one
    // deletion.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return TopSnackBar::current() != nullptr; }));
    EXPECT_EQ(deletions(), 1);
    EXPECT_EQ(TopSnackBar::current()->message(), AppLocalizations::current().deletionIn7Days());
}

TEST_F(ProfileScreensTest, PasswordResetOnlyWhenConfirmed)
{
    auto state = makeState();
    Settings settings(state, services());
    settings.show();
    auto resets = [&] { return backend.server().requestsTo("POST", QStringLiteral("/reset-password")).size(); };
    // The cancelled round comes first, so the count of 1 at the end can only come from the
    // confirmed one.
    pressInNextDialog(DialogKeys::cancelButton);
    settings.resetPassword();
    QTest::qWait(30);
    EXPECT_EQ(resets(), 0);
    // No message either, since a card would suggest that a mail had been sent.
    EXPECT_EQ(TopSnackBar::current(), nullptr);
    pressInNextDialog(DialogKeys::okButton);
    settings.resetPassword();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return TopSnackBar::current() != nullptr; }));
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(TopSnackBar::current()->message(), AppLocalizations::current().pleaseCheckYourInbox());
}

TEST_F(ProfileScreensTest, HelpfulLinksOpenTheirConfiguredAddresses)
{
    // Not the services' opener: what the desktop launcher is handed.
    UrlCatcher catcher;
    ScreenServices s = services();
    s.openUrl = {};
    HelpfulLinks page(makeState(), s);
    const auto links = HelpfulLinks::links();
    // The loops below index the links and the configured addresses up to 14, so a different count
    // has to stop the test here.
    ASSERT_EQ(links.size(), 15);
    // Button keys count from 1 while the lists count from 0, so the button with key 1 belongs to
    // entry 0.
    for (int i = 1; i <= 15; ++i)
        page.findChild<QPushButton *>(HelpfulLinks::linkKey(i))->click();
    ASSERT_EQ(catcher.urls.size(), 15);
    for (int i = 0; i < 15; ++i) {
        // Addresses are caught in click order, so position i in the catcher matches position i in
        // the configuration.
        EXPECT_EQ(catcher.urls[i], QUrl(QString::fromUtf8(AppConfig::helpfulLinks[i])));
        EXPECT_EQ(page.findChild<QPushButton *>(HelpfulLinks::linkKey(i + 1))->text(), links[i].label);
    }
    EXPECT_EQ(links.first().label, QStringLiteral("Crypto Bubbles"));
    EXPECT_EQ(links.last().label, QStringLiteral("Token Unlocks"));
}

TEST_F(ProfileScreensTest, FaqRowsToggleIndependentlyAndSearchFiltersNothing)
{
    Faq faq(navigator.get());
    faq.resize(900, 700);
    faq.show();
    const auto rows = faq.rows();
    ASSERT_EQ(rows.size(), 2);
    // isHidden() reports whether the label itself was hidden, independent of whether its parents
    // are on screen.
    EXPECT_TRUE(rows[0]->answerLabel()->isHidden());
    // A point near the top left stays on the row whether it is folded or open. The default click
    // position is the centre, which moves when the row changes height.
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_TRUE(rows[0]->expanded());
    EXPECT_FALSE(rows[1]->expanded());
    EXPECT_FALSE(rows[0]->answerLabel()->isHidden());
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_TRUE(rows[0]->answerLabel()->isHidden());
    // Typing in the search field must leave both rows in the list and visible, whatever they
    // contain.
    QTest::keyClicks(faq.searchField(), QStringLiteral("keys"));
    EXPECT_EQ(faq.rows().size(), 2);
    EXPECT_TRUE(faq.rows()[0]->isVisible() && faq.rows()[1]->isVisible());
}

TEST_F(ProfileScreensTest, AboutCardTakesTheWidthUpTo1100)
{
    AboutApp about(makeState(), navigator.get());
    about.resize(900, 600);
    about.show();
    // Lets the pending layout work run, so the width is measured for the new size.
    QCoreApplication::processEvents();
    // At a page width of 900 the card may lose at most 20 to the margins. At 1600 it stops at 1100
    // instead of growing on.
    EXPECT_GE(about.card()->width(), 880);
    about.resize(1600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(about.card()->width(), 1100);
    // Either of two openings is accepted for the description.
    EXPECT_TRUE(about.description()->text().startsWith(QStringLiteral("With Tavolin") )
                || about.description()->text().startsWith(QStringLiteral("Tavolin, your")));
}

// Sends feedback twice, once with a slow success and once with a server error, and checks that
// thanks appear only for the first and only once the reply is in.
TEST_F(ProfileScreensTest, FeedbackThanksOnlyAfterTheUploadSucceeded)
{
    auto presenter = std::make_shared<FakePresenter>();
    auto state = makeState();
    QWidget window;
    window.resize(800, 600);
    auto *icon = new UserFeedbackIcon(state, presenter, &window);
    window.show();
    icon->click();
    ASSERT_TRUE(presenter->pending);
    // The reply takes 50 ms and the first look comes after 10 ms, so a card shown on submitting
    // rather than on success would be noticed.
    backend.server().on("POST", QStringLiteral("/api/feedback"), FakeResponse::json(Json::object()).withDelay(50));
    presenter->pending(QStringLiteral("broken"), QByteArray("png"));
    QTest::qWait(10);
    EXPECT_EQ(TopSnackBar::current(), nullptr) << "no thanks before the upload arrived";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return TopSnackBar::current() != nullptr; }));
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::info);
    EXPECT_EQ(TopSnackBar::current()->message(), AppLocalizations::current().thanksForFeedback());
    // Cards are set to stay for 600000 ms in this fixture, so this one is taken away before the
    // second round.
    TopSnackBar::current()->dismiss();
    QTest::qWait(10);

    // The same route now answers with status 500. The second click hands the presenter a new
    // callback, which is then called in place of the first.
    backend.server().on("POST", QStringLiteral("/api/feedback"), FakeResponse::json(Json::object(), 500));
    icon->click();
    presenter->pending(QStringLiteral("again"), QByteArray("png"));
    // The type is part of the wait, so a leftover card of another type cannot satisfy it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return TopSnackBar::current() && TopSnackBar::current()->type() == SnackBarType::error; }));
}

// The flag lives in the shared state and the button mirrors it in a property. Both must flip
// together on each click, and the callback must run each time.
TEST_F(ProfileScreensTest, HideBalanceTwiceRestoresTheFlag)
{
    auto state = makeState();
    int calls = 0;
    ManageVisibilityWidget eye(state, [&] { ++calls; });
    EXPECT_EQ(eye.objectName(), QStringLiteral("hideBalance"));
    eye.click();
    EXPECT_TRUE(state->userOverview.hideBalance);
    EXPECT_TRUE(eye.property("balancesHidden").toBool());
    eye.click();
    EXPECT_FALSE(state->userOverview.hideBalance);
    EXPECT_FALSE(eye.property("balancesHidden").toBool());
    EXPECT_EQ(calls, 2);
}

// Takes one share at a time through every way it can end: held open, completed, failed in the
// sheet, nothing to capture, and a folder that cannot be created. After each of them the button
// must be free again.
TEST_F(ProfileScreensTest, ShareWritesAFreshFileAndOneShareAtATime)
{
    QTemporaryDir folder;
    auto sheet = std::make_shared<FakeShareSheet>();
    QWidget area;
    area.resize(200, 100);
    area.show();
    // The test does not create this subfolder, so the share action has to make it before writing.
    const QString shareFolder = folder.filePath(QStringLiteral("share"));
    ShareAction share(&area, sheet, shareFolder);
    sheet->hold = std::make_shared<ManualDelay>();
    share.startShare();
    // Once the sheet has recorded the file, the first share is known to be open and waiting, which
    // is the state the next two attempts need.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sheet->shared.size() == 1; }));
    QTest::mouseClick(&share, Qt::LeftButton);
    share.startShare(); // still busy: ignored
    EXPECT_TRUE(share.busy());
    // Released first and then dropped, so that later shares find no hold and run straight through.
    sheet->hold->release();
    sheet->hold.reset();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !share.busy(); }));
    ASSERT_EQ(sheet->shared.size(), 1);
    EXPECT_EQ(sheet->subjects.first(), QStringLiteral("Share Position"));
    // An image that cannot be read has width 0, so this shows that the file holds a real picture.
    EXPECT_TRUE(QImage(sheet->shared.first()).width() > 0);
    EXPECT_TRUE(sheet->shared.first().startsWith(shareFolder));

    share.startShare();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sheet->shared.size() == 2 && !share.busy(); }));
    EXPECT_NE(sheet->shared[0], sheet->shared[1]) << "never over an earlier file";

    sheet->fail = true;
    share.startShare();
    // The sheet records the file before it throws, so the failed share still raises the count to
    // 3. The later checks expect that number to stay.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sheet->shared.size() == 3; }));
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !share.busy(); })) << "a failed share frees the button";

    // Nothing to capture: nothing is written or shared, and the button is free again.
    ShareAction orphan(nullptr, sheet, shareFolder);
    orphan.startShare();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !orphan.busy(); }));
    EXPECT_EQ(sheet->shared.size(), 3);
    // A folder that cannot be made: the write fails and busy clears.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    // Creates a regular file where the next path needs a directory, so "file/sub" cannot be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ShareAction blocked(&area, sheet, folder.filePath(QStringLiteral("file/sub")));
    blocked.startShare();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return !blocked.busy(); }));
    // The failure came before the sheet was reached, so it recorded nothing new, even though it is
    // still set to fail.
    EXPECT_EQ(sheet->shared.size(), 3);
}

TEST_F(ProfileScreensTest, ShowChartPushesTheAssetDetail)
{
    Order order;
    order.asset = QStringLiteral("XBT");
    // Puts a plain label at the bottom of the stack, so there is a current page for the detail
    // page to be pushed over and for the wait below to query.
    navigator->replace(new QLabel);
    ShowChartAction chart(makeState(), order, services());
    EXPECT_EQ(chart.objectName(), QStringLiteral("showChart"));
    chart.click();
    // The page is recognised by its object name alone; which asset it shows is not checked here.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current()->objectName() == QStringLiteral("CryptoDetail"); }));
}

} // namespace
