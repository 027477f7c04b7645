// The wiring of the account screens, the main window and the two buttons: which page shows, Enter,
// enabled state, echo mode, and closing while a request or a delay is pending.
#include "account_fixture.h"
#include "app/command_line.h"
#include "storage/local_auth.h"
#include "ui/account/account_notices.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "support/unreachable_secure_store.h"
#include "ui/account/check_your_inbox.h"
#include "ui/account/login.h"
#include "ui/account/sign_up.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/shell/navigation_rail.h"
#include "ui/kit/search_text.h"
#include "ui/shell/server_notice_bar.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/profile_button.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_button.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Compared with the whole dialog text, so a change of the wording in the application has to be
// made here too.
const QString kLoginFailed = QStringLiteral("Email oder Passwort sind falsch");

// Waits until a page that left the navigator is really gone: removed pages are deleted later, and a
// test's own spinning loop does not deliver deferred deletions by itself.
bool deleted(const QPointer<QWidget> &widget)
{
    // The QPointer turns null when the widget is destroyed, so this waits for the real end of the
    // page and not just for its removal from the stack.
    return TestAsync::spinUntil([&] {
        // A null receiver means all objects, and the event type limits the call to pending
        // deletions; other posted events keep their turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    });
}

// Presses "Ok" on the next info dialog and keeps its message.
void answerNextDialog(QString *message)
{
    // Runs on the next turn of the event loop, so it can also answer a dialog that blocks its
    // caller. It looks only once: with no visible dialog at that moment, the message stays as it
    // was. The string must outlive the timer.
    QTimer::singleShot(0, [message] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            // The text is read before the click, since pressing the button may close the dialog
            // and take the label with it.
            if (auto *label = dialog->findChild<QLabel *>(DialogKeys::message))
                *message = label->text();
            if (auto *ok = dialog->findChild<QPushButton *>(DialogKeys::okButton))
                ok->click();
        }
    });
}

// Loading changes only what the button shows; it does not block presses. Guarding against a second
// run is left to the action behind the button, as the sign-in flow does with its busy flag.
TEST(SubmitButton, EnabledRunsAlsoWhileLoadingDisabledNever)
{
    int presses = 0;
    SubmitButton button(std::nullopt, [&] { ++presses; }, IntegrationKey::buttonLogin);
    EXPECT_EQ(button.objectName(), QStringLiteral("buttonLogin"));
    EXPECT_TRUE(button.text().isEmpty()) << "no label shows as empty";
    button.setLabel(QStringLiteral("Login"));
    // The label is hidden while loading but kept, as the last check shows once loading has ended.
    button.setLoading(true);
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(button.spinner()->isHidden());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    button.setEnabled(false);
    // Pressed once while loading and once after it. The button is disabled both times, so the
    // count stays at one.
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setLoading(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button.text(), QStringLiteral("Login"));
}

// The given key must land on the inner button, because that is the widget that is searched for and
// pressed.
TEST(ProfileButton, AlwaysRunsItsActionWithTheGivenKey)
{
    int presses = 0;
    ProfileButton button(QStringLiteral("Settings"), [&] { ++presses; }, std::nullopt, QColor(Qt::red),
                         QStringLiteral("settings"));
    EXPECT_EQ(button.button()->objectName(), QStringLiteral("settings"));
    EXPECT_EQ(button.button()->height(), ProfileButton::kHeight);
    EXPECT_EQ(button.contentColor(), QColor(Qt::red));
    button.button()->click();
    EXPECT_EQ(presses, 1);
}

// Goes through three command lines: good values, four bad ones, and none. read() reports each
// problem in the list and carries on, so one run can name them all.
TEST(CommandLine, ReadsAddressesAndRefusesUnknownNames)
{
    QCommandLineParser parser;
    CommandLine::addOptions(parser);
    // The first entry stands for the program name. parse() only reports success, whereas process()
    // would end the test program on an error.
    ASSERT_TRUE(parser.parse({"tavolin", "--backend-url", "http://127.0.0.1:9000", "--exchange-host",
                              "Kraken=http://127.0.0.1:9001", "--exchange-host", "coinbase=https://cb.example", "--image-url", "http://127.0.0.1:9/logo.png"}));
    QStringList errors;
    AddressOverrides overrides = CommandLine::read(parser, errors);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(overrides.backendOptions().baseUrl, QStringLiteral("http://127.0.0.1:9000"));
    // Given as "Kraken" and found as "kraken": exchange names are stored in lower case whatever
    // the user types.
    EXPECT_EQ(overrides.exchangeHosts.value(QStringLiteral("kraken")), QStringLiteral("http://127.0.0.1:9001"));
    // Overriding two hosts must not cost any of the other connectors.
    EXPECT_TRUE(overrides.connectorRegistry().missing().isEmpty());
    DebugLog::Capture log;
    overrides.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Backend address overridden: http://127.0.0.1:9000")));
    EXPECT_EQ(overrides.placeholderImageUrl, QStringLiteral("http://127.0.0.1:9/logo.png"));
    EXPECT_TRUE(log.contains(QStringLiteral("Placeholder image address overridden: http://127.0.0.1:9/logo.png")));

    QCommandLineParser bad;
    CommandLine::addOptions(bad);
    // One mistake for each option given: a scheme other than http(s), an unknown exchange, an
    // exchange without "=address", and a file address for the image.
    ASSERT_TRUE(bad.parse({"tavolin", "--backend-url", "ftp://x", "--exchange-host", "mtgox=http://a.example",
                           "--exchange-host", "kraken", "--image-url", "file:///etc/passwd"}));
    // The list is filled by reference, so it is cleared to count only the errors of this command
    // line.
    errors.clear();
    overrides = CommandLine::read(bad, errors);
    EXPECT_EQ(errors.size(), 4);
    // A refused value is dropped altogether; no part of it may end up as an address.
    EXPECT_TRUE(overrides.isEmpty());

    QCommandLineParser none;
    CommandLine::addOptions(none);
    ASSERT_TRUE(none.parse({"tavolin"}));
    EXPECT_TRUE(CommandLine::read(none, errors).isEmpty());
    // Without options the client must keep its normal address and not get an empty one.
    EXPECT_EQ(CommandLine::read(none, errors).backendOptions().baseUrl, BackendOptions().baseUrl);
}

// The start options are parsed before any application object exists: --help, --version and a bad
// option are answered there, the toolkit's own options pass through untouched.
TEST(CommandLine, ParsesBeforeTheApplicationAndAnswersHelpVersionAndErrors)
{
    struct Case
    {
        QStringList args;
        // Empty means the program goes on to start. A value means it ends with that code: 0 for an
        // answered question, 2 for a bad option.
        std::optional<int> exitCode;
        QString inOutput;
        QString inError;
    };
    const Case cases[] = {
        {{"tavolin", "--help"}, 0, "--backend-url", {}},
        {{"tavolin", "-h"}, 0, "--exchange-host", {}},
        {{"tavolin", "--version"}, 0, QCoreApplication::applicationVersion(), {}},
        {{"tavolin", "--no-such-option"}, 2, {}, "Unknown option 'no-such-option'"},
        {{"tavolin", "--backend-url", "ftp://x"}, 2, {}, "--backend-url: not an http(s) address"},
        {{"tavolin", "-platform", "offscreen", "-style=fusion", "-reverse"}, std::nullopt, {}, {}},
        {{"tavolin", "--backend-url", "http://127.0.0.1:9000", "-platform", "xcb"}, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        const StartRequest request = CommandLine::parse(c.args);
        const std::string name = c.args.join(QLatin1Char(' ')).toStdString();
        // An empty optional equals only another empty one, so a start that should go on cannot
        // pass with exit code 0.
        EXPECT_EQ(request.exitCode, c.exitCode) << name << request.standardError.toStdString();
        if (!c.inOutput.isEmpty()) {
            EXPECT_TRUE(request.standardOutput.contains(c.inOutput)) << name << request.standardOutput.toStdString();
        }
        if (!c.inError.isEmpty()) {
            EXPECT_TRUE(request.standardError.contains(c.inError)) << name << request.standardError.toStdString();
        }
        // A start that goes on must be silent on both outputs.
        if (!c.exitCode) {
            EXPECT_TRUE(request.standardOutput.isEmpty()) << name;
            EXPECT_TRUE(request.standardError.isEmpty()) << name;
        }
    }
    EXPECT_FALSE(CommandLine::parse({"tavolin", "--help"}).standardOutput.contains(QStringLiteral("platform")))
        << "the toolkit's options stay out of the help";
    // The toolkit's options stand next to ours here, and passing them over must not lose the
    // address given before them.
    EXPECT_EQ(CommandLine::parse({"tavolin", "--backend-url", "http://127.0.0.1:9000", "-platform", "xcb"}).addresses.backendUrl,
              QStringLiteral("http://127.0.0.1:9000"));
}

class LoginScreenTest : public AccountFixture
{
protected:
    void TearDown() override
    {
        PasswordAuthenticator::setSignedInUser(std::nullopt); // a sign-in of the test opened a session
        AccountFixture::TearDown();
    }

    // The navigator takes the page over and deletes it some time after it has left the stack. A
    // test that goes on after such a change should hold the result in a QPointer.
    Login *openLogin()
    {
        auto *login = new Login(services());
        navigator->replace(login);
        stack.resize(1000, 800);
        stack.show();
        return login;
    }
};

TEST_F(LoginScreenTest, NothingStoredShowsTheEmptyFormAndSendsNothing)
{
    Login *login = openLogin();
    // The form appears only after the store has been read, which happens asynchronously, so it
    // cannot be expected right after opening.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    EXPECT_TRUE(login->emailField()->text().isEmpty());
    EXPECT_FALSE(login->loginButton()->isEnabled());
    EXPECT_EQ(login->passwordField()->echoMode(), QLineEdit::Password);
    login->passwordToggle()->trigger();
    EXPECT_EQ(login->passwordField()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(backend.server().requestCount(), 0);
}

TEST_F(LoginScreenTest, OnlyTheStoredAddressFillsTheFieldWithoutAnAttempt)
{
    // Only the address is written. Without a password there is nothing to sign in with, so the
    // screen fills the field and waits for the user.
    TestAsync::await(store->writeAll({{QStringLiteral("email"), QStringLiteral("ann@example.org")}}));
    Login *login = openLogin();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    EXPECT_EQ(login->emailField()->text(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(backend.server().requestCount(), 0);
}

// Enter takes a different road from the button. The trailing blank fails the pattern and disables
// the button, yet Enter still starts the attempt, which trims the address and succeeds.
TEST_F(LoginScreenTest, EnterSignsInAndTheMainWindowReplacesTheScreen)
{
    // A QPointer, because the page is deleted once the main window has replaced it, and the wait
    // below still compares against it.
    QPointer<Login> login = openLogin();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    QTest::keyClicks(login->emailField(), QStringLiteral("ann@example.org "));
    QTest::keyClicks(login->passwordField(), QStringLiteral("secret-pass-1"));
    EXPECT_FALSE(login->loginButton()->isEnabled()) << "a trailing blank fails the pattern";
    QTest::keyClick(login->passwordField(), Qt::Key_Return);
    EXPECT_TRUE(login->loginButton()->isLoading());
    QTest::keyClick(login->passwordField(), Qt::Key_Return); // a second Enter starts nothing
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() && navigator->current() != login; }));
    auto *main = qobject_cast<BottomBarScreen *>(navigator->current());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->objectName(), QStringLiteral("bottom"));
    // Only the main window is left, so there is no way back to the sign-in form.
    EXPECT_EQ(navigator->depth(), 1) << "the sign-in screen left the stack";
    EXPECT_EQ(storedValue(QStringLiteral("email")), QStringLiteral("ann@example.org"));
    // A single status request shows that the second Enter did not start another attempt.
    EXPECT_EQ(backend.server().requestsTo("GET", backend.accountStatusPath()).size(), 1);
}

TEST_F(LoginScreenTest, FailedAttemptShowsTheOneDialogAndFreesTheButton)
{
    Login *login = openLogin();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    login->emailField()->setText(QStringLiteral("ann@example.org"));
    login->passwordField()->setText(QStringLiteral("wrong-password"));
    QString message;
    login->loginButton()->click();
    // The dialog helper looks only once. Set up while the request was still running, it would find
    // no dialog and leave the message empty.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !login->busy(); }));
    answerNextDialog(&message);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message, kLoginFailed);
    EXPECT_FALSE(login->loginButton()->isLoading());
    EXPECT_TRUE(login->formShown());
    // The typed password stays, so the user can correct it instead of entering it again.
    EXPECT_EQ(login->passwordField()->text(), QStringLiteral("wrong-password"));
}

// Stored credentials make the screen sign in by itself. The result is not verified, so the inbox
// check goes on top of the sign-in page instead of replacing it.
TEST_F(LoginScreenTest, StoredCredentialsSignInAndUnverifiedPushesTheInboxCheck)
{
    backend.accounts[QStringLiteral("ann@example.org")].emailVerified = false;
    // Written before the screen opens, because opening is what reads the store and decides on the
    // automatic attempt.
    TestAsync::await(KeyStorage(store).writeUser(user()));
    Login *login = openLogin();
    EXPECT_FALSE(login->formShown()) << "the loading view stands during an automatic attempt";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<CheckYourInbox *>(navigator->current()) != nullptr; }));
    // The sign-in page stays underneath, with its form showing again, so going back from the inbox
    // check leads to a usable screen.
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_TRUE(login->formShown());
}

// The flow outlives its screen: the attempt has to finish without touching the deleted page and
// without opening the main window over whatever the user has moved on to.
TEST_F(LoginScreenTest, ClosingTheScreenWhileSigningInTouchesNothing)
{
    QPointer<Login> login = openLogin();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    login->emailField()->setText(QStringLiteral("ann@example.org"));
    login->passwordField()->setText(QStringLiteral("secret-pass-1"));
    login->tryLogin();
    // Removes the page while the sign-in request is still pending.
    navigator->reset(new QLabel(QStringLiteral("elsewhere")));
    ASSERT_TRUE(deleted(QPointer<QWidget>(login.data())));
    // The attempt runs to its end (credentials stored) but opens no window over the new root.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !storedValue(QStringLiteral("email")).isEmpty(); }));
    // Storing is not the last thing that could happen, so an unwanted window gets a few more turns
    // of the event loop to show up.
    QTest::qWait(20);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(qobject_cast<QLabel *>(navigator->current())->text(), QStringLiteral("elsewhere"));
}

// No Secret Service: the screen says once that sign-ins are not remembered, the user signs in by hand,
// lands in the main window on Kraken and reads the same line there.
TEST_F(LoginScreenTest, WithoutAKeyringTheUserIsToldAndStillSignsIn)
{
    // The durations are shared by the whole process and are reset at the end of the test. The
    // large value keeps the bar from vanishing before it is examined.
    TopSnackBar::setDurations({0, 600000, 0});
    // A key pair was set up before: the main window's own reminder card stays away.
    AppPrefs prefs(prefsPath());
    // The preferences have to be loaded before the flag is set.
    TestAsync::await(prefs.init());
    prefs.setApiKeySetup();
    auto unreachable = std::make_shared<UnreachableSecureStore>();
    ScreenServices withoutKeyring = services();
    withoutKeyring.keyStorage = KeyStorage(unreachable);
    auto *login = new Login(withoutKeyring);
    navigator->replace(login);
    stack.resize(1000, 800);
    stack.show();
    // The sign-in screen and the main window must show this same line, so it is taken once and
    // compared twice.
    const QString line = AccountNotices::keyringUnavailable();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    ASSERT_TRUE(TopSnackBar::current());
    EXPECT_EQ(TopSnackBar::current()->message(), line);

    QString dialog;
    // No dialog is wanted here. The helper would record the text of a visible one, and the check
    // below would then report it.
    answerNextDialog(&dialog);
    login->emailField()->setText(QStringLiteral("ann@example.org"));
    login->passwordField()->setText(QStringLiteral("secret-pass-1"));
    login->loginButton()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BottomBarScreen *>(navigator->current()) != nullptr; }));
    EXPECT_TRUE(dialog.isEmpty()) << dialog.toStdString();
    // The screen has changed by now, so the line has to be shown in the main window as well.
    ASSERT_TRUE(TopSnackBar::current());
    EXPECT_EQ(TopSnackBar::current()->message(), line);
    TopSnackBar::resetDurations();
}

// The account exists once the backend accepted it: a store that fails afterwards leads on to the
// e-mail check with the warning; a refused registration shows an error and stays.
TEST_F(LoginScreenTest, SignUpGoesOnAfterAcceptanceAndShowsARefusal)
{
    TopSnackBar::setDurations({0, 600000, 0});
    // Fills in everything the create button waits for: the address, a password of at least ten
    // characters and both boxes.
    const auto fill = [](SignUp *page, const QString &email) {
        page->emailField()->setText(email);
        page->passwordField()->setText(QStringLiteral("long-enough-1"));
        page->findChild<QCheckBox *>(SignUp::kTermsBox)->setChecked(true);
        page->findChild<QCheckBox *>(SignUp::kPrivacyBox)->setChecked(true);
    };

    auto *refused = new SignUp(QString(), QString(), services());
    navigator->replace(refused);
    stack.show();
    fill(refused, QStringLiteral("ann@example.org")); // exists: the backend refuses
    refused->createButton()->click();
    // The end of loading marks the end of the refused request. The page must still be the current
    // one, so the user can change the address.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !refused->createButton()->isLoading(); }));
    EXPECT_EQ(navigator->current(), refused);
    ASSERT_TRUE(TopSnackBar::current());
    EXPECT_EQ(TopSnackBar::current()->message(), AccountNotices::registrationFailed());

    ScreenServices withoutKeyring = services();
    withoutKeyring.keyStorage = KeyStorage(std::make_shared<UnreachableSecureStore>());
    auto *accepted = new SignUp(QString(), QString(), withoutKeyring);
    // This takes the refused page off the stack, so its pointer must not be used from here on.
    navigator->replace(accepted);
    fill(accepted, QStringLiteral("new@example.org"));
    accepted->createButton()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<CheckYourInbox *>(navigator->current()) != nullptr; }));
    ASSERT_TRUE(TopSnackBar::current());
    // A different text from the refusal above, so the bar left over from the first half cannot
    // satisfy this check.
    EXPECT_EQ(TopSnackBar::current()->message(), AccountNotices::keyringUnavailable());
    // One request from each page: the refused one and the accepted one.
    EXPECT_EQ(backend.server().requestsTo("POST", QStringLiteral("/register")).size(), 2);
    TopSnackBar::resetDurations();
}

// The button follows the conditions in both directions. It needs both boxes and a long enough
// password, and it goes off again as soon as one of them is taken back.
TEST_F(LoginScreenTest, SignUpButtonFollowsBoxesAndPassword)
{
    SignUp signUp(QStringLiteral("new@example.org"), QStringLiteral("short"), services());
    EXPECT_FALSE(signUp.createButton()->isEnabled());
    signUp.findChild<QCheckBox *>(SignUp::kTermsBox)->setChecked(true);
    signUp.findChild<QCheckBox *>(SignUp::kPrivacyBox)->setChecked(true);
    // Both boxes are ticked, but "short" has only five of the ten characters needed.
    EXPECT_FALSE(signUp.createButton()->isEnabled());
    signUp.passwordField()->setText(QStringLiteral("long-enough-1"));
    EXPECT_TRUE(signUp.createButton()->isEnabled());
    signUp.findChild<QCheckBox *>(SignUp::kTermsBox)->setChecked(false);
    EXPECT_FALSE(signUp.createButton()->isEnabled());
    signUp.findChild<QPushButton *>(SignUp::kTermsLink)->click();
    // The fixture collects opened links in this list, so no browser starts during the test.
    ASSERT_EQ(opened.size(), 1);
}

class BottomBarScreenTest : public AccountFixture
{
protected:
    // Shows the window for real, because isVisible() on a child is true only when its window is
    // shown.
    BottomBarScreen *open(const std::shared_ptr<MainState> &state)
    {
        auto *screen = new BottomBarScreen(state, services());
        navigator->replace(screen);
        stack.resize(1200, 800);
        stack.show();
        return screen;
    }
};

// Pages are built on selection and closed when another takes their place. A rail click also clears
// the search text, while a change through changeTab() keeps it.
TEST_F(BottomBarScreenTest, OpensOnAssetsAndOnlyTheShownPageLives)
{
    auto state = makeState();
    DebugLog::Capture log;
    BottomBarScreen *screen = open(state);
    EXPECT_EQ(screen->selectedIndex(), ShellPages::assets);
    EXPECT_TRUE(screen->rail()->entry(2)->isChecked());
    // Held in a QPointer to see below that the page is really destroyed after the switch.
    QPointer<QWidget> assets = screen->currentPage();
    EXPECT_EQ(assets->objectName(), QStringLiteral("MeineAssets"));

    screen->searchText()->setText(QStringLiteral("btc"));
    for (int i = 0; i < ShellPages::kRailEntries; ++i) {
        screen->rail()->entry(i)->click();
        EXPECT_EQ(screen->currentPage()->objectName(), ShellPages::pageName(i));
        EXPECT_TRUE(screen->searchText()->text().isEmpty());
        // Filled again so that the next click has something to clear; otherwise only the first
        // round would test it.
        screen->searchText()->setText(QStringLiteral("btc"));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("User Selected menu index 4")));
    ASSERT_TRUE(deleted(assets)) << "the page shown before was closed";

    // The tab-change callback shows a page without clearing the search text; index 5 marks no entry.
    screen->changeTab(ShellPages::notifications);
    EXPECT_EQ(screen->searchText()->text(), QStringLiteral("btc"));
    // The notifications page has no entry in the rail, so -1 stands for "nothing selected".
    EXPECT_EQ(screen->rail()->selected(), -1);
}

// Tests both sides of the limit: 1500 is still narrow and 1501 is the first extended width.
TEST_F(BottomBarScreenTest, RailExtendsOnlyAbove1500)
{
    BottomBarScreen *screen = open(makeState());
    screen->resize(1500, 700);
    EXPECT_FALSE(screen->rail()->isExtended());
    screen->resize(1501, 700);
    EXPECT_TRUE(screen->rail()->isExtended());
}

TEST_F(BottomBarScreenTest, ServerNoticeShowsTheFirstOnly)
{
    // The backend sends isDismissible as a string, not as a boolean. "false" must therefore be
    // read by its text, since treating any non-empty string as true would show the button.
    backend.serverStatus = Json::array({Json{{"id", 1}, {"message", "Maintenance tonight"}, {"isDismissible", "false"}},
                                        Json{{"id", 2}, {"message", "second"}, {"isDismissible", "true"}}});
    BottomBarScreen *screen = open(makeState());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->noticeBar()->isVisible(); }));
    EXPECT_EQ(screen->noticeBar()->messageLabel()->text(), QStringLiteral("Maintenance tonight"));
    EXPECT_TRUE(screen->noticeBar()->dismissButton()->isHidden());
    // An empty list is the normal case without announcements and yields no notice at all.
    EXPECT_FALSE(ServerNoticeBar::noticeFor({}));
}

// The message comes from the server, and a label left to detect the format itself would render
// tags and links. The last text holds "<", "&" and ">" without being markup and must also arrive
// unchanged.
TEST(ServerNoticeBarTest, TheBackendsMarkupIsShownAsPlainText)
{
    ServerNoticeBar bar;
    for (const char *message : {"<b>Maintenance</b> tonight", "<a href=\"https://example.invalid\">click</a>",
                                "<img src=\"x.png\">", "5 < 6 & 7 > 3"}) {
        SCOPED_TRACE(message);
        bar.showNotice({QString::fromUtf8(message), true});
        EXPECT_EQ(bar.messageLabel()->text(), QString::fromUtf8(message));
        // The decisive check: text() returns the string as it was set even when the label renders
        // it as rich text.
        EXPECT_EQ(bar.messageLabel()->textFormat(), Qt::PlainText);
        EXPECT_FALSE(bar.messageLabel()->openExternalLinks());
        EXPECT_FALSE(bar.messageLabel()->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    }
}

TEST_F(BottomBarScreenTest, MissingApiKeyOpensKeyManagementAfterTheFirstFrame)
{
    auto state = makeState();
    BottomBarScreen *screen = open(state);
    // Still zero right after opening, because key management comes up later from the event loop
    // and not from the constructor.
    EXPECT_EQ(apiKeyScreensOpened, 0);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return apiKeyScreensOpened == 1; }));
    (void)screen;

    // From here on the state says that a key was set up. A second window on the same state must
    // not open key management again, so the counter stays at one.
    TestAsync::await(state->appPrefs.init());
    state->appPrefs.setApiKeySetup();
    open(state);
    // Gives a late opening time to happen; without the wait the check would pass too early.
    QTest::qWait(20);
    EXPECT_EQ(apiKeyScreensOpened, 1);
}

TEST_F(BottomBarScreenTest, BalanceFetchAfterFifteenSecondsAndClosingWhilePending)
{
    auto state = makeState();
    open(state);
    // The delay is recorded and held by the fixture, so the fetch starts on release() and not
    // after real time.
    ASSERT_EQ(delay->durations(), std::vector<std::chrono::milliseconds>{BottomBarScreen::kBalanceFetchDelay});
    // The fake connector provides no extended map: the fetch fails silently and the map stays.
    state->userOverview.balances.append({QStringLiteral("XBT"), BalanceObject()});
    delay->release();
    QTest::qWait(10);
    EXPECT_EQ(state->userOverview.balances.size(), 1);

    // Closed while the delay and the notice request are pending: neither touches the window later.
    backend.server().on("GET", QStringLiteral("/api/status"), FakeResponse::json(Json::array()).withDelay(50));
    // This second window starts its own delay and its own notice request, and both are still open
    // when the next line removes it.
    QPointer<QWidget> screen = open(state);
    navigator->reset(new QLabel);
    // The window must be gone before the delay is released, or the late continuation would still
    // find it alive.
    ASSERT_TRUE(deleted(screen));
    delay->release();
    // Longer than the 50 of the delayed answer, so the notice also arrives after the window is
    // gone and before the test ends.
    QTest::qWait(80);
    EXPECT_EQ(state->userOverview.balances.size(), 1);
}

} // namespace
