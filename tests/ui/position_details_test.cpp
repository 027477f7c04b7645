// The position details screen over the fake backend: tags stored on the shared position, notes saved
// after the typing pause and on closing, removal with its result, the partial sales, and the two
// screens that open it (the asset card and the sell screen).
#include "money_screen_fixture.h"

#include "app/shutdown.h"

#include "l10n/app_localizations.h"
#include "ui/cards/history_card.h"
#include "ui/cards/asset_card.h"
#include "ui/position/order_details.h"
#include "ui/position/order_details_card.h"
#include "ui/position/order_favorite_button_group.h"
#include "ui/position/order_partial_sells.h"
#include "ui/theme/color_notifier.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Tests work through a result that open() fills and closeAndResult() consumes, so one opened page
// pairs with one closing. The backend, navigator, services and delay come from the base fixture.
class PositionDetailsTest : public MoneyScreenFixture
{
protected:
    void SetUp() override
    {
        MoneyScreenFixture::SetUp();
        // The notifier is shared between tests, so the theme is set each time instead of being
        // inherited from whichever test ran before.
        ColorNotifier::shared().setIsDark(false);
        state = makeState();
    }

    // A seeded position of the fake backend (101: 0.5 BTC without partial sales; 102: 2 ETH with one).
    std::shared_ptr<Order> position(int index, const QString &tag = {})
    {
        // This is a reference into the backend's own list, so the tag written below changes what
        // the backend holds as well. The returned Order is parsed from it as a separate object,
        // and later edits to that object do not reach the record by themselves.
        Json &record = backend.positions[QStringLiteral("Kraken")].at(index);
        // With the default argument this writes an empty string, which clears any tag the record
        // had.
        record["tag"] = tag.toStdString();
        return std::make_shared<Order>(Order::fromJson(record));
    }

    OrderDetails *open(const std::shared_ptr<Order> &order)
    {
        auto *page = new OrderDetails(state, order, services());
        // A second open() overwrites the result of the first, so closeAndResult() has to be given
        // the page opened last.
        result = navigator->push(page);
        return page;
    }

    // Tag changes and notes saves go to the same path, so a count taken here covers both kinds.
    // The list is read anew on each call.
    QList<RecordedRequest> puts() { return backend.server().requestsTo("PUT", QStringLiteral("/api/kraken-order")); }

    QVariant closeAndResult(OrderDetails *page)
    {
        page->back();
        // The result is moved out, so this works once per open(). An invalid QVariant means that
        // the page closed with nothing to report to the screen below.
        return TestAsync::await(std::move(*result));
    }

};

} // namespace

TEST_F(PositionDetailsTest, StarOnAnEyePositionIsStoredAndReturnsTagged)
{
    auto order = position(0, QStringLiteral("eye"));
    OrderDetails *page = open(order);
    OrderFavoriteButtonGroup *group = page->favorites();
    const ColorNotifier &colors = ColorNotifier::shared();
    EXPECT_EQ(group->buttonColour(QStringLiteral("eye")), colors.getColorForTag(QStringLiteral("eye")));

    QTest::mouseClick(group->button(QStringLiteral("star")), Qt::LeftButton);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return order->tag == QLatin1String("star"); }));
    ASSERT_EQ(puts().size(), 1);
    // The whole body is compared, so a tag change that also carried the notes would fail here.
    EXPECT_EQ(puts().first().json(), (Json{{"id", 101}, {"tag", "star"}}));
    TestAsync::spinUntil([&] { return page->pendingResult().has_value(); });
    EXPECT_EQ(group->buttonColour(QStringLiteral("star")), colors.getColorForTag(QStringLiteral("star")));
    // Tags exclude each other: storing the star puts the eye back to the plain text colour.
    EXPECT_EQ(group->buttonColour(QStringLiteral("eye")), colors.textColor());
    // The backend's record was seeded with "eye", so finding "star" here shows that the request
    // was applied and not merely sent.
    EXPECT_EQ(backend.positions[QStringLiteral("Kraken")].at(0).at("tag"), "star");
    EXPECT_EQ(closeAndResult(page).toString(), QStringLiteral("tagged"));
}

// The tag goes from "star" to empty and back to "star". The position ends as it began, yet the
// page still reports "tagged", because the result records that a change was stored, not that the
// final value differs.
TEST_F(PositionDetailsTest, PressingTheSetTagClearsItAndTwiceStillReturnsTagged)
{
    auto order = position(0, QStringLiteral("star"));
    OrderDetails *page = open(order);
    page->favorites()->press(QStringLiteral("star"));
    // Both conditions are awaited together, so the second press starts after the first change is
    // fully taken in.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return order->tag.isEmpty() && page->pendingResult(); }));
    EXPECT_EQ(puts().last().json().at("tag"), "");
    for (const char *tag : {"eye", "star", "flag"})
        EXPECT_EQ(page->favorites()->buttonColour(QString::fromLatin1(tag)), ColorNotifier::shared().textColor()) << tag;

    page->favorites()->press(QStringLiteral("star"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return order->tag == QLatin1String("star"); }));
    EXPECT_EQ(closeAndResult(page).toString(), QStringLiteral("tagged"));
}

TEST_F(PositionDetailsTest, RefusedTagRequestLeavesTagColoursAndResult)
{
    backend.server().on("PUT", QStringLiteral("/api/kraken-order"), FakeResponse::empty(500));
    auto order = position(0, QStringLiteral("eye"));
    OrderDetails *page = open(order);
    page->favorites()->press(QStringLiteral("flag"));
    // This waits for the request to be recorded, not for its answer. A refusal changes nothing on
    // the order that could be waited for, so the loop below gives the 500 a number of event passes
    // to arrive before the unchanged state is checked.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return puts().size() == 1; }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(order->tag, QStringLiteral("eye"));
    EXPECT_FALSE(page->pendingResult().has_value());
    EXPECT_EQ(page->favorites()->buttonColour(QStringLiteral("eye")), ColorNotifier::shared().getColorForTag(QStringLiteral("eye")));
    EXPECT_FALSE(closeAndResult(page).isValid());
}

TEST_F(PositionDetailsTest, NotesAreSavedOnceAfterThePause)
{
    auto order = position(0);
    OrderDetails *page = open(order);
    ASSERT_EQ(delay->pending(), 0u); // filling the field at start is no edit

    QTest::keyClicks(page->notesField(), QStringLiteral("abc"));
    EXPECT_GT(delay->pending(), 0u);
    // Each pause the typing asked for must be 650 ms. The delay is under the test's control, so no
    // real time passes until release().
    for (auto d : delay->durations())
        EXPECT_EQ(d, std::chrono::milliseconds(650));
    EXPECT_TRUE(puts().isEmpty());

    // However many pauses the three keystrokes left pending, releasing them must produce a single
    // PUT with the full text.
    delay->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return order->notes == QLatin1String("abc"); }));
    ASSERT_EQ(puts().size(), 1);
    // A notes save carries the auto-sell threshold along with the text, but no tag, so it cannot
    // overwrite a tag stored in the meantime.
    EXPECT_EQ(puts().first().json(), (Json{{"id", 101}, {"botAutoSellThreshold", 0.0}, {"notes", "abc"}}));

    // A cursor move alone sends nothing: the text is the stored one.
    page->notesField()->moveCursor(QTextCursor::Start);
    // Any pause the cursor move may have started has to run out first, otherwise the unchanged
    // count below would prove nothing.
    delay->release();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(puts().size(), 1);
    EXPECT_FALSE(closeAndResult(page).isValid());
    // The condition is never true, so this runs the event loop for its full limit and gives a late
    // request from the closing time to show up.
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(puts().size(), 1) << "closing sends no unchanged text";
}

// Saves are independent requests: while one is on its way, later texts wait, and only the newest is
// sent after it, so an older text can never arrive last, even when the page closes in between.
TEST_F(PositionDetailsTest, NotesSavesRunOneAtATimeAndTheNewestTextArrivesLast)
{
    // Held requests are recorded but stay unanswered until release(), which keeps the first save
    // on its way while more is typed.
    backend.server().hold("PUT", QStringLiteral("/api/kraken-order"));
    auto order = position(0);
    OrderDetails *page = open(order);
    QTest::keyClicks(page->notesField(), QStringLiteral("a"));
    delay->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return puts().size() == 1; }));
    // The field now holds "ab", and its pause ends while the save of "a" is still open. The "c"
    // typed next makes it "abc" with its pause still pending, so closing has to pick it up. The
    // expected requests are "a" and then "abc"; "ab" is never sent.
    QTest::keyClicks(page->notesField(), QStringLiteral("b"));
    delay->release();
    QTest::keyClicks(page->notesField(), QStringLiteral("c"));
    EXPECT_FALSE(closeAndResult(page).isValid()); // the flush on close waits too
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(puts().size(), 1);

    backend.server().release("PUT", QStringLiteral("/api/kraken-order"));
    // The page is already closed here; the waiting text still goes out and its answer still
    // updates the shared order.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return order->notes == QLatin1String("abc"); }));
    ASSERT_EQ(puts().size(), 2);
    EXPECT_EQ(puts().at(0).json().at("notes"), "a");
    EXPECT_EQ(puts().at(1).json().at("notes"), "abc");
    EXPECT_EQ(backend.positions[QStringLiteral("Kraken")].at(0).at("notes"), "abc");
}

// The application closes within the typing pause: the page's last words reach the backend before the
// network managers go.
TEST_F(PositionDetailsTest, ClosingTheApplicationWithinThePauseStillSavesTheNotes)
{
    auto order = position(0);
    auto *window = new QWidget;
    auto *page = new OrderDetails(state, order, services());
    // The page hangs on a plain widget instead of the navigator, so deleting the window destroys
    // it without back() being called. The last save has to come from that destruction.
    page->setParent(window);
    QTest::keyClicks(page->notesField(), QStringLiteral("last words"));
    ASSERT_TRUE(puts().isEmpty());

    // Starting both at -1 tells a callback that never ran apart from one that counted zero.
    qsizetype putsWhenTheNetworkWent = -1;
    int savesWhenTheNetworkWent = -1;
    // The first callback destroys the page, and the last one notes the state at the point where
    // the network would go. One PUT with no save running means that the save was finished by then,
    // not just started.
    Shutdown::finish([&] { delete window; }, Shutdown::kGrace, [&] {
        putsWhenTheNetworkWent = puts().size();
        savesWhenTheNetworkWent = PositionRules::NotesQueue::savesRunning();
    });
    EXPECT_EQ(putsWhenTheNetworkWent, 1);
    EXPECT_EQ(savesWhenTheNetworkWent, 0);
    ASSERT_EQ(puts().size(), 1);
    EXPECT_EQ(puts().first().json().at("notes"), "last words");
    EXPECT_EQ(order->notes, QStringLiteral("last words"));
}

TEST_F(PositionDetailsTest, NotesTypedJustBeforeLeavingAreSavedOnClose)
{
    auto order = position(0);
    order->notes = QStringLiteral("old");
    OrderDetails *page = open(order);
    EXPECT_EQ(page->notesField()->toPlainText(), QStringLiteral("old"));
    // Typing goes in at the cursor, so it is moved to the end to get "old and new". The release
    // and the clearing below then drop whatever the move caused, and the later count starts from
    // zero.
    page->notesField()->moveCursor(QTextCursor::End);
    delay->release();
    backend.server().clearRequests();

    QTest::keyClicks(page->notesField(), QStringLiteral(" and new"));
    // No pause is released before this, so the save must come from closing. Changed notes alone
    // are not reported to the opener, hence the invalid result.
    EXPECT_FALSE(closeAndResult(page).isValid());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return order->notes == QLatin1String("old and new"); }));
    ASSERT_EQ(puts().size(), 1);
    EXPECT_EQ(puts().first().json().at("notes"), "old and new");

    // The pauses still pending belong to the closed page: they send nothing more.
    delay->release();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(puts().size(), 1);
}

TEST_F(PositionDetailsTest, RemovalDeletesClosesWithDeletedAndSaysSo)
{
    auto order = position(0);
    OrderDetails *page = open(order);
    QTest::keyClicks(page->notesField(), QStringLiteral("x")); // unsaved, and the position goes away
    page->askRemove();
    ASSERT_TRUE(page->removeDialog());
    EXPECT_EQ(page->removeDialog()->findChild<QLabel *>(DialogKeys::title)->text(), QStringLiteral("Remove this Order from Tavolin"));
    QTest::mouseClick(page->removeDialog()->findChild<QPushButton *>(QStringLiteral("removeConfirmButton")), Qt::LeftButton);
    // The page closes itself after a successful removal, so the result is awaited directly and
    // back() is not called.
    EXPECT_EQ(TestAsync::await(std::move(*result)).toString(), QStringLiteral("deleted"));
    EXPECT_EQ(backend.server().requestsTo("DELETE", QStringLiteral("/api/kraken-order/101")).size(), 1);
    ASSERT_TRUE(TopSnackBar::current());
    EXPECT_EQ(TopSnackBar::current()->message(), QStringLiteral("0.5 XBT was successfully deleted"));
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::success);
    // Closing normally flushes unsaved notes. These passes would let such a save of "x" appear,
    // and none may be sent for a position that was just deleted.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(puts().isEmpty());
}

TEST_F(PositionDetailsTest, RefusedRemovalKeepsDialogAndPage)
{
    backend.server().on("DELETE", QStringLiteral("/api/kraken-order/101"), FakeResponse::empty(500));
    auto order = position(0);
    OrderDetails *page = open(order);
    page->askRemove();
    // The QPointer becomes null if the dialog is destroyed, which is how the check after the
    // refusal can tell that it is still there.
    QPointer<AppDialog> dialog = page->removeDialog();
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("removeConfirmButton"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("removeError"));
    // isHidden() reflects the label's own hide state and does not depend on whether its parent
    // windows are shown.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !error->isHidden(); }));
    EXPECT_TRUE(dialog);
    // The button must be usable again after the failure so that the user can retry.
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(navigator->current(), page);
    EXPECT_FALSE(TopSnackBar::current());
    QTest::mouseClick(dialog->findChild<QPushButton *>(DialogKeys::cancelButton), Qt::LeftButton);
    EXPECT_FALSE(closeAndResult(page).isValid());
}

TEST_F(PositionDetailsTest, HeaderCardAndPartialSells)
{
    auto order = position(1);
    // The profit is set on the order before the page is built, so the expected badge text follows
    // from it: -1234.5 becomes "-1,234.50€".
    order->pnlEuro = -1234.5;
    order->pnl = 0.8;
    OrderDetails *page = open(order);
    EXPECT_EQ(page->profitBadge()->text(), QStringLiteral("-1,234.50€"));
    EXPECT_EQ(page->detailsCard()->valueLabel(QStringLiteral("rowTotalBuy"))->text(), QStringLiteral("5,000.00€"));
    // No events have been processed since opening, so the request cannot have been answered yet
    // and the loading state is still observable.
    EXPECT_EQ(page->partialSells()->loadState(), OrderPartialSells::LoadState::loading);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->partialSells()->loadState() == OrderPartialSells::LoadState::done; }));
    EXPECT_EQ(page->partialSells()->messageLabel()->text(), QStringLiteral("Partial sells of Order 102 "));
    ASSERT_EQ(page->partialSells()->cards().size(), 1);
    EXPECT_EQ(page->partialSells()->cards().first()->entry().id, 201);
    const auto sent = backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order/partial-sell/102"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().queryItem(QStringLiteral("size")), QStringLiteral("2000"));

    // The second page opens on top of the first. An empty list is a finished load with its own
    // message, not a failure.
    auto none = position(0);
    OrderDetails *other = open(none);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return other->partialSells()->loadState() == OrderPartialSells::LoadState::done; }));
    EXPECT_EQ(other->partialSells()->messageLabel()->text(), QStringLiteral("No partial sells"));
    EXPECT_TRUE(other->partialSells()->cards().isEmpty());
}

TEST_F(PositionDetailsTest, FailedPartialSellsSayItInsteadOfSpinning)
{
    // The wildcard makes the request fail whatever the position id is.
    backend.server().on("GET", QStringLiteral("/api/kraken-order/partial-sell/*"), FakeResponse::empty(500));
    OrderDetails *page = open(position(1));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->partialSells()->loadState() == OrderPartialSells::LoadState::failed; }));
    EXPECT_EQ(page->partialSells()->messageLabel()->text(), QStringLiteral("Partial sells could not be loaded"));
}

TEST_F(PositionDetailsTest, AssetCardOpensTheDetailsAndSeesTheTag)
{
    int tagged = 0;
    int deleted = 0;
    AssetCard::Callbacks callbacks;
    callbacks.onTagged = [&] { ++tagged; };
    callbacks.onDeleted = [&] { ++deleted; };
    auto *card = new AssetCard(state, services(), *position(0), false, true, callbacks);
    // The card needs a size so that the click at (10, 10) lands inside it.
    card->resize(300, 120);
    navigator->replace(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    auto *page = qobject_cast<OrderDetails *>(navigator->current());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->order(), card->sharedOrder()); // one object for both screens

    page->favorites()->press(QStringLiteral("flag"));
    // The page must have its result before back() is called; closed earlier, it would report
    // nothing and onTagged would not run.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->pendingResult().has_value(); }));
    EXPECT_EQ(card->order().tag, QStringLiteral("flag"));
    page->back();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return tagged == 1; }));
    EXPECT_EQ(deleted, 0);
}

TEST_F(PositionDetailsTest, SellScreenEntryOpensTheDetailsOnOneObject)
{
    auto *sell = new SellCrypto(state, *position(0), services());
    navigator->push(sell);
    auto *entry = sell->findChild<QToolButton *>(QStringLiteral("orderDetailsButton"));
    ASSERT_TRUE(entry);
    entry->click();
    auto *first = qobject_cast<OrderDetails *>(navigator->current());
    ASSERT_TRUE(first);
    // This pointer keeps the order alive after the first page is gone, so the saved notes can be
    // awaited and the object compared later.
    const std::shared_ptr<Order> shared = first->order();
    QTest::keyClicks(first->notesField(), QStringLiteral("kept"));
    first->back();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shared->notes == QLatin1String("kept"); }));
    // The entry is clicked again once the sell screen is back on top, so that current() below
    // yields the newly opened page.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == sell; }));

    entry->click();
    auto *second = qobject_cast<OrderDetails *>(navigator->current());
    ASSERT_TRUE(second);
    // Because both pages hold the same object, the second shows "kept" from the order that the
    // first page's save updated.
    EXPECT_EQ(second->order(), shared);
    EXPECT_EQ(second->notesField()->toPlainText(), QStringLiteral("kept"));
}

TEST_F(PositionDetailsTest, TagAnswerAfterClosingStillReachesTheSharedPosition)
{
    backend.server().hold("PUT", QStringLiteral("/api/kraken-order"));
    auto order = position(0);
    OrderDetails *page = open(order);
    page->favorites()->press(QStringLiteral("eye"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return puts().size() == 1; }));
    // Closed before the backend answered: the page cannot report the change any more.
    EXPECT_FALSE(closeAndResult(page).isValid());
    // The tag is not changed ahead of the answer: it stays empty while the request is held, and
    // becomes "eye" after the release although the page has closed.
    EXPECT_TRUE(order->tag.isEmpty());
    backend.server().release("PUT", QStringLiteral("/api/kraken-order"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return order->tag == QLatin1String("eye"); }));
}
