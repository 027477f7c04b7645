/*
 * Checks what each modal dialog answers by driving it as a user would, after testing the plain
 * decision functions behind the answers without a window. A dialog test starts a show call, which
 * returns a task, queues an action for the open dialog, and then awaits the task. The action has
 * to be queued before the await, because nothing else in the test would answer the dialog. An
 * answer is an optional: a value stands for a button, an empty one for a dismissal. The fixture
 * gives each test a visible parent window and a colour notifier of its own.
 */
#include "ui/widgets/dialogs.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"

#include "support/async.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action on the open dialog as soon as the event loop turns, as a user would.
void onOpenDialog(std::function<void(QDialog *)> action)
{
    // A zero timer fires on the next turn of the event loop, so this call returns first and the
    // action runs while the test awaits its task. The action is captured by value because the
    // parameter is gone by then.
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda, not the test, which still goes on to its
        // await.
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

void clickButton(QDialog *dialog, const QString &name)
{
    // The lookup goes by object name, so the DialogKeys values must be the names the dialogs give
    // their widgets.
    auto *button = dialog->findChild<QPushButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void pressEscape(QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }

// Colours are compared as text inside the style sheet, so an expected value must be spelled as it
// is there: lower case, alpha first, as in #ff0f172a.
QString styleColour(const QWidget *w) { return w->styleSheet(); }

class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current language outlives a test, and some tests switch to German without switching
        // back, so each one starts by choosing English.
        AppLocalizations::setCurrent(AppLocalizations::english());
        window_.resize(500, 400);
        window_.show();
    }
    QWidget window_;
    // Owned by the fixture, so a test that turns on dark mode here does not change the dialogs of
    // the next one.
    ColorNotifier colors_;
};

} // namespace

// ---- decisions ----

TEST(DialogDecisions, ResultsPerCode)
{
    EXPECT_EQ(infoDialogResult(DialogCode::yes), std::optional<QString>(QStringLiteral("OK")));
    // Nothing is kept apart from a refusal: dismissing a confirm dialog gives an empty optional,
    // while its no gives false.
    EXPECT_EQ(infoDialogResult(DialogCode::dismissed), std::nullopt);
    EXPECT_EQ(confirmDialogResult(DialogCode::yes), std::optional<bool>(true));
    EXPECT_EQ(confirmDialogResult(DialogCode::no), std::optional<bool>(false));
    EXPECT_EQ(confirmDialogResult(DialogCode::dismissed), std::nullopt);
}

TEST(DialogDecisions, Colours)
{
    // The values read as alpha, red, green, blue, so the leading FF means opaque.
    EXPECT_EQ(dialogTextColor(true).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(dialogTextColor(false).rgba(), 0xFF0F172Au);
    // The theme's danger colour of each mode, legible on the dialog's surface (the contrast table holds it).
    EXPECT_EQ(deleteActionColor(true, true).rgba(), 0xFFFF544Au);
    // The first argument says whether deleting is enabled, the second whether the mode is dark.
    // Disabled gives a grey that also differs per mode.
    EXPECT_EQ(deleteActionColor(true, false).rgba(), 0xFFE30C0Cu);
    EXPECT_EQ(deleteActionColor(false, true).rgba(), 0xFF94A3B8u);
    EXPECT_EQ(deleteActionColor(false, false).rgba(), 0xFF64748Bu);
}

TEST(DialogDecisions, WhichTypedTextsConfirm)
{
    // Only the exact word counts: no trimming, no case folding, no prefix or longer word. The row
    // with the trailing newline matters because a regular expression ending in a dollar sign can
    // match just before a final newline.
    const struct
    {
        const char *text;
        bool confirms;
    } cases[] = {
        {"delete", true},     {"Delete", false},   {"DELETE", false}, {" delete", false},
        {"delete ", false},   {"", false},         {"delet", false},  {"deletee", false},
        {"delete\n", false},  {"\tdelete", false}, {"dElete", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isDeleteConfirmationText(QString::fromUtf8(c.text)), c.confirms) << '"' << c.text << '"';
}

TEST(DialogDecisions, ConfirmationStaysOnOnceTyped)
{
    // The capture is set up first so that lines logged by the calls below can be searched.
    DebugLog::Capture log;
    DeleteConfirmation confirmation;
    EXPECT_FALSE(confirmation.textChanged(QStringLiteral("d")));
    EXPECT_FALSE(confirmation.textChanged(QStringLiteral("Delete")));
    EXPECT_FALSE(log.lines().contains(QStringLiteral("NOW SUBMITTABLE")));
    EXPECT_TRUE(confirmation.textChanged(QStringLiteral("delete")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("NOW SUBMITTABLE")));
    // The confirmation latches: after the exact word was seen once, "delet" and even an empty text
    // still answer true.
    EXPECT_TRUE(confirmation.textChanged(QStringLiteral("delet")));
    EXPECT_TRUE(confirmation.textChanged(QString()));
    EXPECT_TRUE(confirmation.submittable());
}

// ---- dialogs ----

TEST_F(DialogsTest, InfoDialogOkAnswersOK)
{
    // The dialog is already built when the show call returns; only its answer is outstanding.
    auto task = showInfoDialog(&window_, QStringLiteral("Saved"), colors_);
    onOpenDialog([](QDialog *d) {
        EXPECT_EQ(d->findChild<QLabel *>(DialogKeys::title)->text(), QStringLiteral("Info"));
        EXPECT_EQ(d->findChild<QLabel *>(DialogKeys::message)->text(), QStringLiteral("Saved"));
        // The label is Ok but the answer is OK, so the two must not be compared with each other.
        EXPECT_EQ(d->findChild<QPushButton *>(DialogKeys::okButton)->text(), QStringLiteral("Ok"));
        clickButton(d, DialogKeys::okButton);
    });
    EXPECT_EQ(TestAsync::await(std::move(task)), std::optional<QString>(QStringLiteral("OK")));
}

TEST_F(DialogsTest, InfoDialogDismissedAnswersNothingAndShowsItsHeader)
{
    // The fourth argument replaces the default title, which is Info in English, and is shown as
    // given.
    auto task = showInfoDialog(&window_, QStringLiteral("m"), colors_, QStringLiteral("Hinweis"));
    onOpenDialog([](QDialog *d) {
        EXPECT_EQ(d->findChild<QLabel *>(DialogKeys::title)->text(), QStringLiteral("Hinweis"));
        pressEscape(d);
    });
    EXPECT_EQ(TestAsync::await(std::move(task)), std::nullopt);
}

TEST_F(DialogsTest, AcceptDialogIgnoresDismissalAndAnswersOKForItsButton)
{
    auto task = showAcceptDialog(&window_, QStringLiteral("Read this"), colors_);
    onOpenDialog([](QDialog *d) {
        // Escape and close() reach a dialog by different routes, a key press and a close event, so
        // both are tried before checking that it is still open. The task stays unanswered until
        // the button is clicked.
        pressEscape(d);
        d->close();
        EXPECT_TRUE(d->isVisible());
        clickButton(d, DialogKeys::okButton);
    });
    EXPECT_EQ(TestAsync::await(std::move(task)), std::optional<QString>(QStringLiteral("OK")));
}

TEST_F(DialogsTest, ConfirmDialogAnswers)
{
    const struct
    {
        std::function<void(QDialog *)> action;
        std::optional<bool> expected;
    } cases[] = {
        {[](QDialog *d) { clickButton(d, DialogKeys::okButton); }, true},
        {[](QDialog *d) { clickButton(d, DialogKeys::cancelButton); }, false},
        {[](QDialog *d) { pressEscape(d); }, std::nullopt},
    };
    // Each row gets a fresh dialog, and its task is awaited before the next opens, so the active
    // modal widget is always the one under test.
    for (const auto &c : cases) {
        auto task = showConfirmDialog(&window_, QStringLiteral("Sure?"), colors_);
        onOpenDialog(c.action);
        EXPECT_EQ(TestAsync::await(std::move(task)), c.expected);
    }
}

TEST_F(DialogsTest, ConfirmDialogButtonsInOrderAndLanguage)
{
    // The language is switched before the show call, which builds the dialog with its texts.
    AppLocalizations::setCurrent(AppLocalizations::german());
    auto task = showConfirmDialog(&window_, QStringLiteral("Sicher?"), colors_);
    onOpenDialog([](QDialog *d) {
        auto *cancel = d->findChild<QPushButton *>(DialogKeys::cancelButton);
        auto *ok = d->findChild<QPushButton *>(DialogKeys::okButton);
        EXPECT_EQ(cancel->text(), QStringLiteral("Zurück"));
        EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
        // x() is relative to the parent widget, so this compares the buttons' places only while
        // both have the same parent.
        EXPECT_LT(cancel->x(), ok->x());
        clickButton(d, DialogKeys::cancelButton);
    });
    EXPECT_EQ(TestAsync::await(std::move(task)), std::optional<bool>(false));
}

TEST_F(DialogsTest, ConfirmDialogTextColoursFollowTheMode)
{
    for (bool dark : {true, false}) {
        colors_.setIsDark(dark);
        // These are the two values of dialogTextColor written as style sheet text: white in dark
        // mode, 0F172A in light mode.
        const QString colour = dark ? QStringLiteral("#ffffffff") : QStringLiteral("#ff0f172a");
        auto task = showConfirmDialog(&window_, QStringLiteral("m"), colors_);
        onOpenDialog([colour](QDialog *d) {
            for (const QString &name : {DialogKeys::title, DialogKeys::message})
                EXPECT_TRUE(styleColour(d->findChild<QLabel *>(name)).contains(colour)) << name.toStdString();
            for (const QString &name : {DialogKeys::okButton, DialogKeys::cancelButton})
                EXPECT_TRUE(styleColour(d->findChild<QPushButton *>(name)).contains(colour)) << name.toStdString();
            pressEscape(d);
        });
        // The answer does not matter here, but the wait does: it ends this dialog before the next
        // pass changes the mode.
        TestAsync::await(std::move(task));
    }
}

TEST_F(DialogsTest, TypedConfirmationEnablesDeleteOnlyForTheExactWordAndKeepsIt)
{
    auto task = showTextFieldConfirmDialog(&window_, colors_);
    onOpenDialog([](QDialog *d) {
        auto *field = d->findChild<QLineEdit *>(DialogKeys::confirmTextField);
        auto *remove = d->findChild<QPushButton *>(DialogKeys::deleteAccountButton);
        ASSERT_TRUE(field && remove);
        EXPECT_EQ(remove->text(), QStringLiteral("Delete account"));
        EXPECT_FALSE(remove->isEnabled());
        // The grey of a disabled action in light mode, the same value as deleteActionColor(false,
        // false).
        EXPECT_TRUE(remove->styleSheet().contains(QStringLiteral("#ff64748b")));
        for (const QString &text : {QStringLiteral("Delete"), QStringLiteral("DELETE"), QStringLiteral(" delete"),
                                    QStringLiteral("delete ")}) {
            // setText puts in the whole text at once. Typing "delete " key by key would pass
            // through the exact word on the way, and since the confirmation latches, the button
            // would stay enabled.
            field->setText(text);
            EXPECT_FALSE(remove->isEnabled()) << text.toStdString();
        }
        // Pressing the disabled action does nothing.
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());

        field->clear();
        // Typed key by key, so the field runs through d, de and so on, and the button turns on
        // with the last letter.
        QTest::keyClicks(field, QStringLiteral("delete"));
        EXPECT_TRUE(remove->isEnabled());
        // The expected colour comes from the shared notifier while the dialog was given colors_,
        // so both must be in the same mode for this to hold.
        EXPECT_TRUE(remove->styleSheet().contains(ColorNotifier::shared().colorDanger().name(QColor::HexArgb)))
            << remove->styleSheet().toStdString();
        // The field now reads "delet", yet the click below still confirms.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_TRUE(remove->isEnabled());
        clickButton(d, DialogKeys::deleteAccountButton);
    });
    EXPECT_EQ(TestAsync::await(std::move(task)), std::optional<bool>(true));
}

TEST_F(DialogsTest, TypedConfirmationAbortAndDismissal)
{
    AppLocalizations::setCurrent(AppLocalizations::german());
    auto aborted = showTextFieldConfirmDialog(&window_, colors_);
    onOpenDialog([](QDialog *d) {
        EXPECT_EQ(d->findChild<QLabel *>(DialogKeys::title)->text(),
                  QStringLiteral("'delete' schreiben um die Accountlöschung zu bestätigen"));
        EXPECT_EQ(d->findChild<QPushButton *>(DialogKeys::abortButton)->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(d->findChild<QPushButton *>(DialogKeys::deleteAccountButton)->text(),
                  QStringLiteral("Account löschen"));
        clickButton(d, DialogKeys::abortButton);
    });
    EXPECT_EQ(TestAsync::await(std::move(aborted)), std::optional<bool>(false));

    // The second dialog sets dismissal against the abort button above: Escape answers nothing,
    // abort answers false.
    auto dismissed = showTextFieldConfirmDialog(&window_, colors_);
    onOpenDialog([](QDialog *d) { pressEscape(d); });
    EXPECT_EQ(TestAsync::await(std::move(dismissed)), std::nullopt);
}

TEST_F(DialogsTest, TypedConfirmationDarkGreyWhileDisabled)
{
    // Set before the dialog is built, so that its first style sheet already has the dark grey.
    colors_.setIsDark(true);
    auto task = showTextFieldConfirmDialog(&window_, colors_);
    onOpenDialog([](QDialog *d) {
        EXPECT_TRUE(d->findChild<QPushButton *>(DialogKeys::deleteAccountButton)
                        ->styleSheet()
                        .contains(QStringLiteral("#ff94a3b8")));
        pressEscape(d);
    });
    TestAsync::await(std::move(task));
}

TEST_F(DialogsTest, ClickOnTheBackgroundTakesTheFocusFromTheField)
{
    auto task = showTextFieldConfirmDialog(&window_, colors_);
    onOpenDialog([](QDialog *d) {
        auto *field = d->findChild<QLineEdit *>(DialogKeys::confirmTextField);
        // A widget has keyboard focus only in the active window, so the window is activated before
        // the field takes it.
        d->activateWindow();
        field->setFocus();
        ASSERT_EQ(d->focusWidget(), field);
        // Two pixels in from the corner stands for the empty background, away from the field and
        // the buttons.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(field->hasFocus());
        pressEscape(d);
    });
    TestAsync::await(std::move(task));
}

TEST_F(DialogsTest, ClosingTheWindowUnderAnOpenDialogAnswersNothing)
{
    // On the heap because the test deletes it while the dialog is open, which the fixture's member
    // window would not allow.
    auto *window = new QWidget;
    window->show();
    auto task = showConfirmDialog(window, QStringLiteral("m"), colors_);
    // Deleting the parent destroys its child dialog too. The awaiting task must still finish, with
    // no answer, instead of waiting for a button that is gone. The window is also the timer's
    // context, so the timer could not fire for a window already deleted.
    QTimer::singleShot(0, window, [window] { delete window; });
    EXPECT_EQ(TestAsync::await(std::move(task)), std::nullopt);
}

TEST_F(DialogsTest, EachCallBuildsItsOwnDialogAndRemovesIt)
{
    auto task = showInfoDialog(&window_, QStringLiteral("m"), colors_);
    EXPECT_EQ(window_.findChildren<QDialog *>().size(), 1);
    onOpenDialog([](QDialog *d) { clickButton(d, DialogKeys::okButton); });
    TestAsync::await(std::move(task));
    // Deletions asked for with deleteLater wait as posted events, so they are delivered here
    // before the children are counted again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.findChildren<QDialog *>().isEmpty());
}
