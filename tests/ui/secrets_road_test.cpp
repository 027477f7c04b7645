// Secrets and the keyring, on the user's roads through the real screens: a password read from the store
// stays in the sign-in field, "Remember me" off keeps nothing, a desktop without a keyring stays usable
// (key screen, sign-out), and a damaged list of profiles is named instead of reading as a bad password.
#include "account_fixture.h"

#include "app/command_line.h"
#include "core/auth_util.h"
#include "core/integration_key.h"
#include "storage/local_auth.h"
#include "support/unreachable_secure_store.h"
#include "ui/account/login.h"
#include "ui/account/sign_up.h"
#include "ui/keys/manage_api_keys.h"
#include "ui/kit/store_notices.h"
#include "ui/profile/profile.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/shell/shell_openers.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_button.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kLoginFailed = QStringLiteral("Email oder Passwort sind falsch");
const QString kStoredPassword = QStringLiteral("secret-pass-1");

// A device check that answers from a script (yes once the script is used up) and counts its questions.
class ScriptedGate : public LocalAuthenticator
{
public:
    explicit ScriptedGate(QList<bool> answers) : answers_(std::move(answers)) {}
    QCoro::Task<bool> authenticate(const AppLocalizations *) override
    {
        ++asked;
        const bool answer = answers_.isEmpty() ? true : answers_.takeFirst();
        co_return answer;
    }
    void answerNext(QList<bool> answers) { answers_ = std::move(answers); }
    int asked = 0;

private:
    QList<bool> answers_;
};

QDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Presses the named button of the next dialog once it is open, and keeps its message.
void pressInNextDialog(const QString &button, QString *message = nullptr)
{
    QTimer::singleShot(0, [button, message] {
        QDialog *dialog = openDialog();
        if (!dialog)
            return;
        if (auto *label = dialog->findChild<QLabel *>(DialogKeys::message); label && message)
            *message = label->text();
        if (auto *b = dialog->findChild<QPushButton *>(button))
            b->click();
    });
}

// Waits for a dialog, keeps its message and presses the named button.
bool answerDialog(const QString &button, QString *message)
{
    return TestAsync::spinUntil([&] {
        QDialog *dialog = openDialog();
        if (!dialog)
            return false;
        if (auto *label = dialog->findChild<QLabel *>(DialogKeys::message))
            *message = label->text();
        if (auto *b = dialog->findChild<QPushButton *>(button))
            b->click();
        return true;
    });
}

class SecretsRoadTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        TopSnackBar::setDurations({0, 600000, 0}); // a card stays until the test reads it
        previousStore_ = SecureStore::defaultStore();
    }

    void TearDown() override
    {
        SecureStore::setDefaultStore(previousStore_);
        AuthUtil::resetAuthenticator();
        PasswordAuthenticator::setSignedInUser(std::nullopt);
        TopSnackBar::resetDurations();
        AccountFixture::TearDown();
    }

    // The connectors the application builds, on the loopback fake, reading their key pairs from the
    // process-wide store as they do at home.
    void useRealConnectors(std::shared_ptr<SecureStore> processStore)
    {
        SecureStore::setDefaultStore(std::move(processStore));
        AddressOverrides real;
        real.backendUrl = backend.baseUrl();
        for (const QString &name : ConnectorRegistry::supportedNames())
            real.exchangeHosts.insert(name, backend.baseUrl());
        ConnectorRegistry::setShared(real.connectorRegistry());
    }

    Login *openLogin(const ScreenServices &s)
    {
        auto *login = new Login(s);
        navigator->replace(login);
        stack.resize(1000, 800);
        stack.show();
        return login;
    }
    Login *openLogin() { return openLogin(services()); }

    Login *shownLogin()
    {
        Login *login = nullptr;
        TestAsync::spinUntil([&] { return (login = qobject_cast<Login *>(navigator->current())) != nullptr; });
        return login;
    }

    int loginRequests() { return int(backend.server().requestsTo("POST", QStringLiteral("/login")).size()); }

    static QString snackbarText() { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    KeyStorage storage() { return KeyStorage(store); }

private:
    std::shared_ptr<SecureStore> previousStore_;
};

// The automatic sign-in was refused at the gate, or it failed: the form holds the stored password. It
// opens the cloud copies of this account's key pairs, so it goes nowhere else: "Register" hands the
// sign-up card (whose eye has no gate) an empty password, and the sign-in field's own eye asks the gate.
TEST_F(SecretsRoadTest, AStoredPasswordNeverLeavesTheSignInField)
{
    enum class Road { gateRefused, attemptFailed, onlyThePasswordStored };
    for (const Road road : {Road::gateRefused, Road::attemptFailed, Road::onlyThePasswordStored}) {
        SCOPED_TRACE(int(road));
        store = std::make_shared<MemorySecureStore>();
        delay = std::make_shared<ManualDelay>();
        const QString email = road == Road::onlyThePasswordStored ? QString() : QStringLiteral("ann@example.org");
        // A password the backend no longer takes makes the automatic attempt fail.
        const QString stored = road == Road::attemptFailed ? QStringLiteral("changed-since-1") : kStoredPassword;
        TestAsync::await(store->writeAll({{QStringLiteral("email"), email}, {QStringLiteral("password"), stored}}));
        auto gate = std::make_shared<ScriptedGate>(road == Road::gateRefused ? QList<bool>{false, false} : QList<bool>{});
        AuthUtil::setAuthenticator(gate);

        Login *login = openLogin();
        if (road == Road::gateRefused) {
            ASSERT_TRUE(TestAsync::spinUntil([&] { return delay->pending() == 1; }));
            delay->release();
        }
        if (road == Road::attemptFailed) {
            QString dialog;
            ASSERT_TRUE(answerDialog(DialogKeys::okButton, &dialog));
            EXPECT_EQ(dialog, kLoginFailed);
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown() && !login->busy(); }));
        ASSERT_EQ(login->passwordField()->text(), stored) << "the form keeps what was read";

        // The eye shows the stored password only past the gate.
        gate->answerNext({false});
        const int asked = gate->asked;
        login->passwordToggle()->trigger();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return gate->asked == asked + 1; }));
        QTest::qWait(10);
        EXPECT_EQ(login->passwordField()->echoMode(), QLineEdit::Password);

        // Nor does it go to the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        login->passwordField()->selectAll();
        login->passwordField()->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        EXPECT_EQ(login->passwordField()->text(), stored);

        login->findChild<QPushButton *>(IntegrationKeys::getKey(IntegrationKey::textRegister))->click();
        auto *signUp = qobject_cast<SignUp *>(navigator->current());
        ASSERT_NE(signUp, nullptr);
        EXPECT_EQ(signUp->emailField()->text(), email);
        EXPECT_TRUE(signUp->passwordField()->text().isEmpty()) << signUp->passwordField()->text().toStdString();
        navigator->pop();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == login; }));
        EXPECT_EQ(login->passwordField()->text(), stored) << "the sign-in field still holds it";
    }
}

// What the user typed is the user's own: once the stored password is wiped out, the field's text goes
// to the sign-up card as before, and its eye needs no gate.
TEST_F(SecretsRoadTest, APasswordTypedOverTheStoredOneGoesToSignUp)
{
    TestAsync::await(store->writeAll({{QStringLiteral("password"), kStoredPassword}}));
    auto gate = std::make_shared<ScriptedGate>(QList<bool>{false, false, false});
    AuthUtil::setAuthenticator(gate);
    Login *login = openLogin();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    login->passwordField()->selectAll();
    QTest::keyClick(login->passwordField(), Qt::Key_Backspace);
    QTest::keyClicks(login->passwordField(), QStringLiteral("my-new-password"));
    login->passwordToggle()->trigger();
    EXPECT_EQ(login->passwordField()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(gate->asked, 0);
    login->findChild<QPushButton *>(IntegrationKeys::getKey(IntegrationKey::textRegister))->click();
    auto *signUp = qobject_cast<SignUp *>(navigator->current());
    ASSERT_NE(signUp, nullptr);
    EXPECT_EQ(signUp->passwordField()->text(), QStringLiteral("my-new-password"));
}

// "Remember me" off on a shared desktop: the sign-in works, nothing of it is kept, and what the
// profile had kept is gone, so the next start shows the empty form and signs in by itself no more.
// With the box on (the control) the next start signs in by itself.
TEST_F(SecretsRoadTest, RememberMeOffKeepsNothingAndClearsWhatWasStored)
{
    struct Case
    {
        const char *name;
        bool storedBefore;
        bool remember;
    };
    const Case cases[] = {
        {"nothing stored, box off", false, false},
        {"stored before, box off", true, false},
        {"nothing stored, box on", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store = std::make_shared<MemorySecureStore>();
        delay = std::make_shared<ManualDelay>();
        // Another profile's sign-in and the default profile's are not this decision's business.
        TestAsync::await(storage().writeUser(User(QStringLiteral("dora@example.org"), QStringLiteral("dora-pass-1"))));
        TestAsync::await(storage().addProfile(QStringLiteral("work")));
        TestAsync::await(storage().selectProfile(LocalUserProfile(QStringLiteral("work"))));
        auto gate = std::make_shared<ScriptedGate>(QList<bool>{false, false});
        AuthUtil::setAuthenticator(gate);
        if (c.storedBefore)
            TestAsync::await(storage().writeUser(user()));

        Login *login = openLogin();
        if (c.storedBefore) {
            // Refused at the gate: the form, with the stored sign-in in it.
            ASSERT_TRUE(TestAsync::spinUntil([&] { return delay->pending() == 1; }));
            delay->release();
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown() && !login->busy(); }));
        if (!c.storedBefore) {
            QTest::keyClicks(login->emailField(), QStringLiteral("ann@example.org"));
            QTest::keyClicks(login->passwordField(), kStoredPassword);
        }
        auto *box = login->findChild<QCheckBox *>(Login::kRememberMe);
        ASSERT_TRUE(box->isChecked()) << "on at opening";
        if (!c.remember)
            box->click();
        QTest::keyClick(login->passwordField(), Qt::Key_Return);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BottomBarScreen *>(navigator->current()) != nullptr; }));

        EXPECT_EQ(storedValue(QStringLiteral("work.email")), c.remember ? QStringLiteral("ann@example.org") : QString());
        EXPECT_EQ(storedValue(QStringLiteral("work.password")), c.remember ? kStoredPassword : QString());
        EXPECT_EQ(storedValue(QStringLiteral("password")), QStringLiteral("dora-pass-1"));

        // The next start.
        PasswordAuthenticator::setSignedInUser(std::nullopt);
        AuthUtil::setAuthenticator(std::make_shared<ScriptedGate>(QList<bool>{}));
        const int before = loginRequests();
        Login *next = openLogin();
        if (c.remember) {
            ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BottomBarScreen *>(navigator->current()) != nullptr; }));
            EXPECT_GT(loginRequests(), before);
        } else {
            ASSERT_TRUE(TestAsync::spinUntil([&] { return next->formShown(); }));
            QTest::qWait(20);
            EXPECT_TRUE(next->emailField()->text().isEmpty());
            EXPECT_TRUE(next->passwordField()->text().isEmpty());
            EXPECT_EQ(loginRequests(), before) << "no automatic sign-in";
            EXPECT_EQ(navigator->current(), next);
        }
        PasswordAuthenticator::setSignedInUser(std::nullopt);
    }
}

// A desktop without a Secret Service: the user signs in by hand, the key screen that the main window
// pushes leaves its skeleton with every tab and says why no pair is shown, and sign-out returns to the
// sign-in form, which says the same.
TEST_F(SecretsRoadTest, WithoutAKeyringTheKeyScreenShowsWhyAndSignOutReturnsToTheForm)
{
    auto unreachable = std::make_shared<UnreachableSecureStore>();
    useRealConnectors(unreachable);
    ScreenServices s = services();
    s.keyStorage = KeyStorage(unreachable);
    s.openers = ShellOpeners::make();
    ShellPages::resetFactory();
    const QString line = StoreNotices::keyringUnavailable();

    Login *login = openLogin(s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
    EXPECT_EQ(snackbarText(), line);
    login->emailField()->setText(QStringLiteral("ann@example.org"));
    login->passwordField()->setText(kStoredPassword);
    login->loginButton()->click();

    ManageAPIKeys *keys = nullptr;
    ASSERT_TRUE(TestAsync::spinUntil([&] { return (keys = qobject_cast<ManageAPIKeys *>(navigator->current())) != nullptr; }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !keys->formSkeleton()->isOn(); })) << "the skeleton went away";
    auto *notice = keys->findChild<QLabel *>(ManageAPIKeys::kStoreNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), line);
    ASSERT_FALSE(keys->controller()->exchanges().isEmpty());
    EXPECT_GE(keys->tabs().size(), 2) << "every exchange of the backend's list";
    for (const ExchangeModel &model : keys->controller()->exchanges())
        EXPECT_FALSE(model.hasApiKey) << model.exchangeName.value_or(QString()).toStdString();
    EXPECT_TRUE(keys->apiKeyField()->text().isEmpty());
    EXPECT_TRUE(keys->apiSecretField()->text().isEmpty());

    keys->findChild<QPushButton *>(QStringLiteral("backButton"))->click();
    BottomBarScreen *main = nullptr;
    ASSERT_TRUE(TestAsync::spinUntil([&] { return (main = qobject_cast<BottomBarScreen *>(navigator->current())) != nullptr; }));
    main->selectFromRail(ShellPages::profile);
    auto *profile = qobject_cast<Profile *>(main->currentPage());
    ASSERT_NE(profile, nullptr);
    pressInNextDialog(DialogKeys::okButton);
    profile->findChild<QPushButton *>(Profile::kSignoutButton)->click();

    Login *back = shownLogin();
    ASSERT_NE(back, nullptr) << "sign-out returned to the sign-in screen";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return back->formShown(); }));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_TRUE(back->emailField()->text().isEmpty());
    EXPECT_EQ(snackbarText(), line);
}

// The list of profiles in the keyring item no longer reads. Sign-in still works (by hand where the
// selected profile cannot be found, by itself where the default profile is used), nobody reads "wrong
// password", the message names the damaged entry, and the entry stays as it was for mending.
TEST_F(SecretsRoadTest, ADamagedProfileListIsNamedNotTakenForAWrongPassword)
{
    const QString damagedList = QStringLiteral("[{\"profileName\":\"work\"");
    const QString line = StoreNotices::damaged(QStringLiteral("profiles"));
    EXPECT_TRUE(line.contains(QStringLiteral("\"profiles\""))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("secure-store"))) << line.toStdString();

    // A key pair was set up before: the main window's own reminder stays away.
    AppPrefs prefs(prefsPath());
    TestAsync::await(prefs.init());
    prefs.setApiKeySetup();
    for (const bool profileSelected : {true, false}) {
        SCOPED_TRACE(profileSelected);
        SecureEntries entries{
            {QStringLiteral("profiles"), damagedList},
            {QStringLiteral("email"), QStringLiteral("ann@example.org")},
            {QStringLiteral("password"), kStoredPassword},
        };
        if (profileSelected)
            entries.insert(QStringLiteral("selectedProfile"), QStringLiteral("work"));
        store = std::make_shared<MemorySecureStore>(entries);
        useRealConnectors(store);
        AuthUtil::setAuthenticator(std::make_shared<ScriptedGate>(QList<bool>{}));

        Login *login = openLogin();
        if (profileSelected) {
            // Which profile's sign-in to read is unknown: the form, and the reason.
            ASSERT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
            EXPECT_EQ(snackbarText(), line);
            EXPECT_TRUE(login->passwordField()->text().isEmpty());
            login->emailField()->setText(QStringLiteral("ann@example.org"));
            login->passwordField()->setText(kStoredPassword);
            login->loginButton()->click();
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BottomBarScreen *>(navigator->current()) != nullptr; }));
        QTest::qWait(10);
        EXPECT_EQ(openDialog(), nullptr) << "no \"" << kLoginFailed.toStdString() << "\"";
        EXPECT_EQ(snackbarText(), line);
        EXPECT_EQ(storedValue(QStringLiteral("profiles")), damagedList);
        PasswordAuthenticator::setSignedInUser(std::nullopt);
    }
}

} // namespace
