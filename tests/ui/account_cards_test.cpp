// The sign-up and password-reset cards: everything they hold lies inside the frosted panel in both
// languages and at narrow and wide windows, and Escape leads back to the sign-in form like the link.
#include "account_fixture.h"
#include "l10n/app_localizations.h"
#include "ui/account/forgot_password.h"
#include "ui/account/login.h"
#include "ui/account/sign_up.h"
#include "ui/kit/run_for.h"

#include "support/cut_widgets.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class AccountCardsTest : public AccountFixture
{
protected:
    void TearDown() override
    {
        // The current language is shared by the whole process, so a test that ended in German, or
        // stopped early at a failed assertion, would pass it on to the next one.
        AppLocalizations::setCurrent(AppLocalizations::english());
        AccountFixture::TearDown();
    }

    void settle()
    {
        // Handling one layout request can post another for a parent or child, so a single pass may
        // leave sizes half updated. Several rounds let nested layouts come to rest before anything
        // is measured or clicked.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }
};

TEST_F(AccountCardsTest, EveryPartOfTheCardsLiesInsideThePanelInBothLanguagesAndWidths)
{
    const std::function<QWidget *(ScreenServices)> screens[] = {
        [](ScreenServices s) -> QWidget * { return new SignUp(QString(), QString(), std::move(s)); },
        [](ScreenServices s) -> QWidget * { return new ForgotPassword(QString(), std::move(s)); },
    };
    const AppLocalizations *languages[] = {&AppLocalizations::english(), &AppLocalizations::german()};
    for (const AppLocalizations *language : languages) {
        // Set before the page is made, so that its texts are in this language from the start.
        AppLocalizations::setCurrent(*language);
        for (const auto &make : screens) {
            for (const int width : {900, 1600}) {
                QWidget *page = make(services());
                navigator->reset(page);
                stack.resize(width, 760);
                stack.show();
                settle();
                auto *panel = page->findChild<QWidget *>(QStringLiteral("glossyPanel"));
                ASSERT_NE(panel, nullptr);
                // Comparing with an empty list, rather than testing for emptiness, makes a failure
                // print each finding. The panel is the root here, so its own place in the window
                // is not judged.
                EXPECT_EQ(CutWidgets::outside(panel), QStringList())
                    << page->objectName().toStdString() << " at " << width << " px, " << language->signIn().toStdString();
            }
        }
    }
}

TEST_F(AccountCardsTest, EscapeAndTheLinkLeadBackToTheSignInForm)
{
    // Sign-up replaces the sign-in form, so going back puts a new one in its place.
    for (const bool escape : {true, false}) {
        navigator->reset(new SignUp(QString(), QString(), services()));
        stack.resize(900, 760);
        stack.show();
        settle();
        if (escape)
            QTest::keyClick(navigator->current(), Qt::Key_Escape);
        else
            navigator->current()->findChild<QPushButton *>(SignUp::kLoginLink)->click();
        settle();
        // Only the type can be checked: the stack was reset to the sign-up screen, so there is no
        // earlier form to compare with.
        EXPECT_NE(qobject_cast<Login *>(navigator->current()), nullptr) << "escape: " << escape;
    }

    // The password reset lies over the sign-in form: going back uncovers that very form.
    for (const bool escape : {true, false}) {
        auto *login = new Login(services());
        navigator->reset(login);
        QPointer<QWidget> reset = new ForgotPassword(QString(), services());
        QObject pusher;
        // The push runs as a task whose result is of no interest here, hence the empty handler;
        // the test goes on while the reset screen is open.
        runFor(&pusher, navigator->push(reset), [](const QVariant &) {});
        stack.show();
        settle();
        // Without this check, a push that never happened would leave the form on top and let the
        // final comparison pass for the wrong reason.
        ASSERT_EQ(navigator->current(), reset.data());
        if (escape)
            QTest::keyClick(reset, Qt::Key_Escape);
        else
            reset->findChild<QPushButton *>(ForgotPassword::kLoginLink)->click();
        settle();
        // Compares the pointer, not the type: a newly made sign-in form would fail here.
        EXPECT_EQ(navigator->current(), login) << "escape: " << escape;
    }
}

} // namespace
