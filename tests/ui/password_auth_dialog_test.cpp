/*
 * Plays the user of a password dialog and of the prompt that opens it as an awaitable question.
 * The prompt's task is started first, the dialog is then found among the window's children and
 * filled in, and the task is awaited last, since it cannot finish before an answer. An answer
 * gives the text; cancelling or losing the window gives no value.
 */
#include "ui/widgets/password_auth_dialog.h"

#include "support/async.h"

#include <QLineEdit>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Waits for the dialog to appear under the window. The result is null when the time runs out, so
// callers must assert on it before use.
PasswordAuthDialog *openDialog(QWidget &parent)
{
    PasswordAuthDialog *dialog = nullptr;
    TestAsync::spinUntil([&] { return (dialog = parent.findChild<PasswordAuthDialog *>()) != nullptr; }, 2000);
    return dialog;
}

} // namespace

TEST(PasswordAuthDialog, HidesTheTextAndOffersOkOnlyWithAnEntry)
{
    PasswordAuthDialog dialog;
    auto *field = dialog.findChild<QLineEdit *>(QString::fromLatin1(PasswordAuthDialog::kFieldName));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(field, QStringLiteral("pw"));
    EXPECT_TRUE(ok->isEnabled());
}

TEST(DialogPasswordPrompt, AnswersTheTextOnEnterAndNothingOnCancel)
{
    QWidget window;
    DialogPasswordPrompt prompt(&window);

    auto task = prompt.askPassword();
    PasswordAuthDialog *dialog = openDialog(window);
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>(QString::fromLatin1(PasswordAuthDialog::kFieldName));
    QTest::keyClicks(field, QStringLiteral("geheim-pw"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(TestAsync::await(std::move(task)), std::optional<QString>(QStringLiteral("geheim-pw")));
    // Deletion follows the answer with a delay. Without this wait the next openDialog could find
    // the old dialog.
    TestAsync::spinUntil([&] { return window.findChild<PasswordAuthDialog *>() == nullptr; }, 2000);
    EXPECT_EQ(window.findChild<PasswordAuthDialog *>(), nullptr) << "the dialog is deleted after answering";

    auto cancelled = prompt.askPassword();
    dialog = openDialog(window);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QString::fromLatin1(PasswordAuthDialog::kFieldName)), QStringLiteral("x"));
    dialog->reject();
    EXPECT_FALSE(TestAsync::await(std::move(cancelled)).has_value());
}

TEST(DialogPasswordPrompt, ClosingTheWindowWhileAskingRefuses)
{
    auto *window = new QWidget;
    DialogPasswordPrompt prompt(window);
    auto task = prompt.askPassword();
    ASSERT_NE(openDialog(*window), nullptr);
    // Deletes the dialog along with its parent while the task is still waiting; the task must end
    // without a value instead of hanging.
    delete window;
    EXPECT_FALSE(TestAsync::await(std::move(task)).has_value());
}
