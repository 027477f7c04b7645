// The eye of the API-key screen behind the real password gate: a wrong password keeps the secret hidden
// and says so; a cancel keeps it hidden without a word; the right one shows it.
#include "api_keys_fixture.h"
#include "core/auth_util.h"
#include "l10n/app_localizations.h"
#include "storage/local_auth.h"
#include "ui/kit/run_for.h"
#include "ui/keys/manage_api_keys.h"
#include "ui/widgets/password_auth_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Presses the eye of one key screen three times and answers the real password dialog differently
// each time. The fixture signs in a user with a known password and installs an authenticator whose
// prompt opens over the navigator stack; the test then waits for that dialog, types or cancels,
// and compares the secret field and the snack bar text. Authenticator, signed-in user, card
// durations and current texts are all set through static calls, so whatever SetUp changes TearDown
// has to put back.
class SecretGateTest : public ApiKeysFixture
{
protected:
    void SetUp() override
    {
        ApiKeysFixture::SetUp();
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // The long middle duration keeps a card up until snackText() has read it.
        TopSnackBar::setDurations({0, 600000, 0});
        root = new QLabel(QStringLiteral("root"));
        navigator->replace(root);
        stack.resize(1100, 800);
        stack.show();
        PasswordAuthenticator::setSignedInUser(User(QStringLiteral("me@example.org"), QStringLiteral("right-pw")));
        AuthUtil::setAuthenticator(
            std::make_shared<PasswordAuthenticator>(KeyStorage(store), std::make_shared<DialogPasswordPrompt>(&stack)));
    }
    void TearDown() override
    {
        // The installed prompt was given a pointer to this fixture's stack, so it must not stay
        // behind for the next test.
        AuthUtil::resetAuthenticator();
        PasswordAuthenticator::setSignedInUser(std::nullopt);
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        ApiKeysFixture::TearDown();
    }
    PasswordAuthDialog *waitForGate()
    {
        PasswordAuthDialog *dialog = nullptr;
        TestAsync::spinUntil([&] { return (dialog = stack.findChild<PasswordAuthDialog *>()) != nullptr && dialog->isVisible(); });
        return dialog;
    }
    static QString snackText() { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    QLabel *root = nullptr;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(SecretGateTest, AWrongPasswordKeepsTheSecretHiddenAndSaysSo)
{
    auto *screen = new ManageAPIKeys(signedInState(), services());
    runFor(root, navigator->push(screen), [](const QVariant &) {});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->tabs().size() == 6; }));
    ASSERT_TRUE(screen->secretHidden());

    struct Case
    {
        const char *name;
        std::optional<QString> typed; // nothing: cancelled
        bool shown;
        QString snack;
    };
    // The right password has to come last: the screen is shared by the cases, and once the secret
    // is shown a later case would no longer start from a hidden one.
    const Case cases[] = {
        {"wrong password", QStringLiteral("wrong-pw"), false, QStringLiteral("Wrong password. Please try again.")},
        {"cancelled", std::nullopt, false, QString()},
        {"right password", QStringLiteral("right-pw"), true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (TopSnackBar::current())
            TopSnackBar::current()->deleteLater();
        // Runs the deferred deletion now, so that snackText() cannot pick up the card of the case
        // before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen->eyeButton()->trigger();
        PasswordAuthDialog *gate = waitForGate();
        ASSERT_NE(gate, nullptr);
        if (c.typed) {
            auto *field = gate->findChild<QLineEdit *>(QString::fromLatin1(PasswordAuthDialog::kFieldName));
            QTest::keyClicks(field, *c.typed);
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            gate->reject();
        }
        // A refused or cancelled gate changes nothing, so this wait can only run out; 200 is
        // enough to notice a secret shown by mistake, while the right password gets up to 5000.
        TestAsync::spinUntil([&] { return !screen->secretHidden(); }, c.shown ? 5000 : 200);
        EXPECT_EQ(!screen->secretHidden(), c.shown);
        EXPECT_EQ(screen->apiSecretField()->echoMode(), c.shown ? QLineEdit::Normal : QLineEdit::Password);
        EXPECT_EQ(snackText(), c.snack);
    }
}
