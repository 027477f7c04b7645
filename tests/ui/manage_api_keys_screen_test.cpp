// API-key management, its guide and the cloud upload as the user meets them: the real screens over
// the fake backend, an in-memory secure store and connectors whose key test the test scripts.
#include "api_keys_fixture.h"
#include "core/auth_util.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "storage/encryption_util.h"
#include "ui/kit/run_for.h"
#include "ui/keys/api_key_tutorial.h"
#include "ui/keys/cloud_sync_api_key.h"
#include "ui/keys/manage_api_keys.h"
#include "ui/keys/tutorial_step.h"
#include "ui/shell/shell_openers.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/setup_not_completed_card.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs the screens on a shown navigator with a plain label at the bottom, so a screen that closes
// itself has something to return to. open() pushes the key screen and records its answer; a test
// then acts on the controls and reads the dialog, the snack card, the store or the fake server.
class ApiKeysScreenTest : public ApiKeysFixture
{
protected:
    void SetUp() override
    {
        ApiKeysFixture::SetUp();
        // The card stays until the test is over: no test waits for it to leave.
        TopSnackBar::setDurations({0, 600000, 0});
        root = new QLabel(QStringLiteral("root"));
        navigator->replace(root);
        stack.resize(1100, 800);
        stack.show();
    }

    void TearDown() override
    {
        // A dialog left open is a top-level window, and waitForDialog() in the next test could
        // pick it up instead of its own.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->close();
        }
        // The card durations and the authenticator are static settings that would carry over into
        // other tests.
        TopSnackBar::resetDurations();
        AuthUtil::resetAuthenticator();
        ApiKeysFixture::TearDown();
    }

    // Pushes the screen as the main window does and keeps what it returns.
    ManageAPIKeys *open(std::shared_ptr<MainState> state)
    {
        auto *screen = new ManageAPIKeys(std::move(state), services());
        // The callback runs when the screen is closed. returned is kept beside result so that a
        // closed screen can be told from an open one even if its answer is empty.
        runFor(root, navigator->push(screen), [this](const QVariant &value) {
            result = value;
            returned = true;
        });
        // The tabs are not there at once, and the tests click on them and read the fields right
        // after this call.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return screen->tabs().size() == 6; }));
        return screen;
    }

    // Spins the event loop until a dialog is visible. This works because the click that opens the
    // dialog returns while it is still open. The answer is null when the wait runs out, so callers
    // check it first.
    static QDialog *waitForDialog()
    {
        QDialog *found = nullptr;
        TestAsync::spinUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(w);
                if (dialog && dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    // Without a card the text is empty, so a missing card shows up as a failed comparison.
    static QString snackText() { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    // Looks a child up by type and object name together. The default is QPushButton, so labels,
    // tool buttons and plain widgets need their type spelled out; a right name on a wrong type
    // counts as not found.
    template<typename T = QPushButton>
    static T *control(QWidget *screen, const QString &name)
    {
        T *found = screen->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    QLabel *root = nullptr;
    QVariant result;
    bool returned = false;
};

TEST_F(ApiKeysScreenTest, SavingAnAcceptedPairStoresItAndReturnsKeySet)
{
    // The scripted key test accepts the pair without blanks, while the text typed below has blanks
    // around it. The save can only succeed if they are cut off before the test.
    script->accepted.insert(QStringLiteral("kkey;ssecret"));
    ManageAPIKeys *screen = open(signedInState());
    EXPECT_TRUE(control<QLabel>(screen, ManageAPIKeys::kRelayLine)->isVisibleTo(screen));

    QTest::keyClicks(screen->apiKeyField(), QStringLiteral("  kkey "));
    QTest::keyClicks(screen->apiSecretField(), QStringLiteral("ssecret "));
    EXPECT_FALSE(control<QLabel>(screen, ManageAPIKeys::kRelayLine)->isVisibleTo(screen));
    control(screen, QStringLiteral("buttonSaveKeys"))->click();

    ASSERT_TRUE(TestAsync::spinUntil([&] { return returned; }));
    EXPECT_EQ(result.toString(), QStringLiteral("key-set"));
    EXPECT_EQ(snackText(), AppLocalizations::current().apiKeySuccessfullySet());
    // One entry means the pair was tested once, already trimmed.
    EXPECT_EQ(script->tested, QStringList{QStringLiteral("kraken:kkey:ssecret")});
    // The entry is filed under the API key itself, and its value joins key, secret and exchange
    // name with semicolons.
    EXPECT_EQ(storedValue(QStringLiteral("kkey")), QStringLiteral("kkey;ssecret;Kraken"));
    // A second AppPrefs on the same path shows that the flag was written out and is not just held
    // in the state's memory.
    AppPrefs prefs(prefsPath());
    TestAsync::await(prefs.init());
    EXPECT_TRUE(prefs.isApiKeySetup());
}

TEST_F(ApiKeysScreenTest, ARefusedPairShowsTheErrorAndKeepsTheScreen)
{
    // This test adds no accepted pair, so the connector refuses the one typed here.
    ManageAPIKeys *screen = open(signedInState());
    screen->apiKeyField()->setText(QStringLiteral("wrong"));
    screen->apiSecretField()->setText(QStringLiteral("pair"));
    control(screen, QStringLiteral("buttonSaveKeys"))->click();

    QDialog *dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(DialogKeys::message)->text(), AppLocalizations::current().apiKeyNotValid());
    EXPECT_EQ(dialog->findChild<QLabel *>(DialogKeys::title)->text(), AppLocalizations::current().error());
    dialog->findChild<QPushButton *>(DialogKeys::okButton)->click();
    EXPECT_EQ(navigator->current(), screen);
    EXPECT_FALSE(returned);
    EXPECT_EQ(screen->apiKeyField()->text(), QStringLiteral("wrong"));
    // The key test comes before the save, so a refused pair leaves no trace in the store.
    EXPECT_TRUE(store->entries().isEmpty());
}

TEST_F(ApiKeysScreenTest, AfterARefusedTestTheStatusLineNoLongerSaysFunctional)
{
    std::shared_ptr<MainState> state = signedInState();
    // Stored before the screen opens, so the screen starts with an existing key and shows its
    // status line.
    TestAsync::await(state->keyStorage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("kkey"), QStringLiteral("ssecret")));
    ManageAPIKeys *screen = open(state);
    QWidget *line = control<QWidget>(screen, ManageAPIKeys::kStatusLine);
    auto *status = control<QLabel>(screen, QStringLiteral("apiKeyStatusText"));
    // The line appears once the stored key has been read. isHidden() asks for the line's own flag
    // and does not depend on its parents being shown.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !line->isHidden(); }));
    EXPECT_EQ(status->text(), AppLocalizations::current().apiKeyConnectionFunctional());

    screen->apiKeyField()->setText(QStringLiteral("wrong"));
    screen->apiSecretField()->setText(QStringLiteral("pair"));
    control(screen, QStringLiteral("buttonSaveKeys"))->click();
    QDialog *dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton *>(DialogKeys::okButton)->click();

    // The line stays, but its text now speaks of the test that just failed, although the stored
    // pair is still there.
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(status->text(), AppLocalizations::current().apiKeyTestFailed());
}

TEST_F(ApiKeysScreenTest, DeleteWaitsForTheStoreThenReturnsDeleted)
{
    // The store is exchanged before signedInState(), so that the state is built on the filled one.
    // The second entry is there to show that deleting on the Kraken tab leaves Binance alone.
    store = std::make_shared<MemorySecureStore>(SecureEntries{{QStringLiteral("kk"), QStringLiteral("kk;ks;Kraken")},
                                                              {QStringLiteral("bk"), QStringLiteral("bk;bs;Binance")}});
    ManageAPIKeys *screen = open(signedInState());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->apiKeyField()->text() == QStringLiteral("kk"); }));
    auto *status = control<QWidget>(screen, ManageAPIKeys::kStatusLine);
    EXPECT_TRUE(status->isVisibleTo(screen));
    EXPECT_TRUE(control<QToolButton>(screen, IntegrationKeys::getKey(IntegrationKey::exportApiKeyButton))->isVisibleTo(screen));

    control(screen, QStringLiteral("buttonDeleteKey"))->click();
    QDialog *dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    // The click on delete only asks; the removal starts with the confirm button below.
    EXPECT_EQ(dialog->objectName(), ManageAPIKeys::kConfirmDelete);
    EXPECT_EQ(dialog->findChild<QLabel *>(DialogKeys::title)->text(), AppLocalizations::current().finalDeleteKey());
    dialog->findChild<QPushButton *>(QStringLiteral("removeButton"))->click();

    ASSERT_TRUE(TestAsync::spinUntil([&] { return returned; }));
    EXPECT_EQ(result.toString(), QStringLiteral("deleted"));
    EXPECT_EQ(snackText(), AppLocalizations::current().keySuccessfullyDeleted());
    // There is no wait between the return and this check, so the screen may close only after the
    // store has finished the removal.
    EXPECT_EQ(store->entries(), (SecureEntries{{QStringLiteral("bk"), QStringLiteral("bk;bs;Binance")}}));
}

TEST_F(ApiKeysScreenTest, TheCloudCopyFillsTheFieldsOnlyWhenTheUserAccepts)
{
    // The pair exists in the cloud alone, with no local one to fill the fields, and the screen
    // asks before using it.
    TestAsync::await(client()->saveApiKeyToCloud(user().password,
                                                 ApiKeyPair(QStringLiteral("ck"), QStringLiteral("cs"), QStringLiteral("Kraken"))));
    ManageAPIKeys *screen = open(signedInState());
    QDialog *question = waitForDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel *>(DialogKeys::message)->text(), AppLocalizations::current().cloudSyncKeysFound());
    question->findChild<QPushButton *>(DialogKeys::okButton)->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->apiKeyField()->text() == QStringLiteral("ck"); }));
    EXPECT_EQ(screen->apiSecretField()->text(), QStringLiteral("cs"));
    // Shown, not stored, and the key does not count as set.
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_FALSE(control<QWidget>(screen, ManageAPIKeys::kStatusLine)->isVisibleTo(screen));
}

TEST_F(ApiKeysScreenTest, KucoinTabShowsThePassphraseAndTheSecretRulesApply)
{
    ManageAPIKeys *screen = open(signedInState());
    auto *passphrase = control<QLineEdit>(screen, ManageAPIKeys::kPassphrase);
    EXPECT_FALSE(passphrase->isVisibleTo(screen));
    // The tab buttons carry the exchange's name as their object name, which is how control() finds
    // them.
    control(screen, QStringLiteral("KuCoin"))->click();
    EXPECT_TRUE(passphrase->isVisibleTo(screen));
    EXPECT_TRUE(passphrase->isReadOnly());
    EXPECT_EQ(control<QLabel>(screen, ManageAPIKeys::kFormHeading)->text(), QStringLiteral("KuCoin"));
    control(screen, QStringLiteral("Binance"))->click();
    EXPECT_FALSE(passphrase->isVisibleTo(screen));

    // The C++ literal holds a backslash followed by the letter n, the way JSON writes a line
    // break. The field has to turn these two characters into one real line break.
    screen->apiSecretField()->insert(QStringLiteral("line1\\nline2"));
    EXPECT_EQ(screen->apiSecretField()->text(), QStringLiteral("line1\nline2"));
    // Text in the secret field is enough to hide the relay line; the key field is still empty
    // here.
    EXPECT_FALSE(control<QLabel>(screen, ManageAPIKeys::kRelayLine)->isVisibleTo(screen));
    screen->apiSecretField()->clear();
    EXPECT_TRUE(control<QLabel>(screen, ManageAPIKeys::kRelayLine)->isVisibleTo(screen));
}

TEST_F(ApiKeysScreenTest, TheEyeShowsTheSecretOnlyPastTheLocalAuthentication)
{
    // Refuses until admit is set. The flag is read on each call, so the same object can first turn
    // the user away and then let them in.
    class Refusing : public LocalAuthenticator
    {
    public:
        QCoro::Task<bool> authenticate(const AppLocalizations *) override { co_return admit; }
        bool admit = false;
    };
    auto gate = std::make_shared<Refusing>();
    AuthUtil::setAuthenticator(gate);
    ManageAPIKeys *screen = open(signedInState());
    EXPECT_EQ(screen->apiSecretField()->echoMode(), QLineEdit::Password);
    // The button's object name carries its state: kEyeHidden while the secret is masked, empty
    // once it is shown.
    EXPECT_EQ(screen->eyeButton()->objectName(), ManageAPIKeys::kEyeHidden);

    screen->eyeButton()->trigger();
    // A refusal changes nothing that could be waited for, so the loop runs once and the secret
    // must still be masked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->secretHidden());

    gate->admit = true;
    screen->eyeButton()->trigger();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen->secretHidden(); }));
    EXPECT_EQ(screen->apiSecretField()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(screen->eyeButton()->objectName().isEmpty());
}

TEST_F(ApiKeysScreenTest, ExportUploadsTheFieldsAsTypedUnderTheTabsName)
{
    store = std::make_shared<MemorySecureStore>(SecureEntries{{QStringLiteral("kk"), QStringLiteral("kk;ks;Kraken")}});
    ManageAPIKeys *screen = open(signedInState());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->apiKeyField()->text() == QStringLiteral("kk"); }));
    // Blanks and a line break are put in on purpose of the check at the end: saving trims the
    // pair, exporting must not.
    screen->apiKeyField()->setText(QStringLiteral(" kk "));
    screen->apiSecretField()->setText(QStringLiteral("ks\n"));
    control<QToolButton>(screen, IntegrationKeys::getKey(IntegrationKey::exportApiKeyButton))->click();

    // The upload screen is pushed within the click itself, so it can be read without waiting.
    auto *upload = qobject_cast<CloudSyncApiKey *>(navigator->current());
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->titleLabel()->text(), QStringLiteral("Cloud sync Kraken"));
    upload->uploadButton()->click();
    // A successful upload closes its own screen and brings the key screen back.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == screen; }));
    EXPECT_EQ(snackText(), AppLocalizations::current().keysSuccessfullySavedToCloud());

    const QList<RecordedRequest> posts = backend.server().requestsTo("POST", QStringLiteral("/api/secure-store"));
    ASSERT_EQ(posts.size(), 1);
    const Json body = posts.first().json();
    // The exchange name is sent readable as the entry's key, while the pair is encrypted with the
    // user's password. Decrypting it here gives " kk ;ks", a line break and ";Kraken", the same
    // three-part form as in the local store.
    EXPECT_EQ(body.at("key"), "Kraken");
    EXPECT_EQ(EncryptionUtil::decrypt(QString::fromStdString(body.at("encryptedValue").get<std::string>()), user().password),
              QStringLiteral(" kk ;ks\n;Kraken"));
}

TEST_F(ApiKeysScreenTest, AFailedUploadKeepsTheUploadScreenOpen)
{
    // The failing route has to be in place before the click sends the upload.
    backend.server().on("POST", QStringLiteral("/api/secure-store"),
                        [](const RecordedRequest &) { return FakeResponse::empty(500); });
    auto *upload = new CloudSyncApiKey(signedInState(), QStringLiteral("Binance"), QStringLiteral("k"), QStringLiteral("s"),
                                       services());
    runFor(root, navigator->push(upload), [](const QVariant &) {});
    upload->uploadButton()->click();
    // Waits for the attempt to end. A success would have closed the screen, as in the export test,
    // so finding it still on top means the failure was noticed.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !upload->uploading(); }));
    EXPECT_EQ(navigator->current(), upload);
}

TEST_F(ApiKeysScreenTest, TheGuideFollowsTheCurrentTabAndTheApiPageGetsTheRelayAddress)
{
    ManageAPIKeys *screen = open(signedInState());
    control<QToolButton>(screen, ManageAPIKeys::kTutorialAction)->click();
    auto *guide = qobject_cast<ApiKeyTutorial *>(navigator->current());
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->steps().size(), 5);
    // The guide has to go before the next click, since the checks below read whichever page is on
    // top.
    navigator->pop();

    control(screen, QStringLiteral("BingX"))->click();
    control(screen, ManageAPIKeys::kHowToSetup)->click();
    guide = qobject_cast<ApiKeyTutorial *>(navigator->current());
    ASSERT_NE(guide, nullptr);
    // An exchange without steps still opens the guide, with an empty list.
    EXPECT_TRUE(guide->steps().isEmpty());
    navigator->pop();

    control(screen, ManageAPIKeys::kGetApiKeyHere)->click();
    // The BingX tab is still current after the guide closes, and one click opens one address. Only
    // the end of the address is compared, which leaves the host open.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toString().endsWith(QStringLiteral("/en-us/account/api/")));
}

TEST_F(ApiKeysScreenTest, TheSetupCardsOpenerPushesApiKeyManagement)
{
    ScreenServices s = services();
    // The card reaches the key screen through the openers in its services, so the shell's own are
    // put in before the card is built.
    s.openers = ShellOpeners::make();
    // The card lives on the stack although it has a parent. It is destroyed at the end of the
    // test, before root, and takes itself out of root's children, so root does not delete it
    // again.
    SetupNotCompletedCard card(signedInState(), s, root);
    card.card()->click();
    EXPECT_NE(qobject_cast<ManageAPIKeys *>(navigator->current()), nullptr);
}

} // namespace
