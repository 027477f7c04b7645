// Removing a position is a money action on the page stack: once the request left it runs to its end,
// the question cannot be cancelled meanwhile, the details page closes itself by name (not whatever page
// is on top by then), and the outcome reaches the user on the main window when the page is gone.
#include "position_story_fixture.h"
#include "ui/position/order_details.h"
#include "ui/widgets/dialogs.h"

#include <QPointer>
#include <QPushButton>

namespace {

class PositionRemovalTest : public PositionStoryFixture
{
protected:
    void SetUp() override
    {
        PositionStoryFixture::SetUp();
        backend.positions.insert(QStringLiteral("kraken"), Json::array({record()}));
    }
    static Json record()
    {
        const Json ticker = FakeBackend::tickerRecord(7, QStringLiteral("SOL"), QStringLiteral("SOL coin"), 10.0);
        return FakeBackend::positionRecord(7, ticker, 2.5, 8.0);
    }
    OrderDetails *openDetails(std::optional<QVariant> *answer)
    {
        auto *page = new OrderDetails(state, std::make_shared<Order>(Order::fromJson(record())), services());
        pushRecorded(page, answer);
        return page;
    }
    // Opens the question and presses Remove (twice when asked: the double press).
    QPointer<AppDialog> pressRemove(OrderDetails *page, bool twice = false)
    {
        page->askRemove();
        QPointer<AppDialog> dialog = page->removeDialog();
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("removeConfirmButton"));
        confirm->click();
        if (twice) {
            confirm->click();
            QMetaObject::invokeMethod(confirm, "clicked"); // a press that got past the disabled state
        }
        return dialog;
    }
    QList<RecordedRequest> deletes()
    {
        return backend.server().requestsTo("DELETE", QStringLiteral("/api/kraken-order/7"));
    }
    static inline const QString kPath = QStringLiteral("/api/kraken-order/7");
};

TEST_F(PositionRemovalTest, WhileTheRemovalRunsItCannotBeCancelledAndItClosesItsOwnPageNotTheTopOne)
{
    backend.server().hold("DELETE", kPath);
    std::optional<QVariant> answer;
    OrderDetails *page = openDetails(&answer);
    QPointer<AppDialog> dialog = pressRemove(page, true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return backend.server().heldCount() == 1; }));
    auto *cancel = dialog->findChild<QPushButton *>(DialogKeys::cancelButton);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("removeConfirmButton"))->isEnabled());
    dialog->reject(); // Escape or a click outside
    EXPECT_TRUE(dialog) << "the question stays until the removal ended";
    EXPECT_TRUE(dialog->isVisible());

    // Another page comes on top meanwhile.
    std::optional<QVariant> otherAnswer;
    auto *other = new QLabel(QStringLiteral("other"));
    pushRecorded(other, &otherAnswer);
    backend.server().release("DELETE", kPath);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->toString(), QStringLiteral("deleted"));
    EXPECT_FALSE(navigator->contains(page)) << "the details closed, not only the page on top";
    EXPECT_EQ(navigator->current(), mainWindow);
    EXPECT_EQ(snackText(), QStringLiteral("2.5 SOL was successfully deleted"));
    settle();
    EXPECT_EQ(deletes().size(), 1) << "one removal for a double press";
}

TEST_F(PositionRemovalTest, TheOutcomeOfARemovalLeftMidRequestShowsOnTheMainWindow)
{
    struct Case
    {
        const char *name;
        bool fails;
        QString snack;
    };
    const Case cases[] = {
        {"removed", false, QStringLiteral("2.5 SOL was successfully deleted")},
        {"refused", true, QStringLiteral("The position could not be removed. Please try again.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails)
            backend.server().on("DELETE", kPath, FakeResponse::empty(500));
        backend.server().hold("DELETE", kPath);
        if (TopSnackBar *shown = TopSnackBar::current())
            shown->dismiss();
        const qsizetype before = deletes().size();
        QPointer<OrderDetails> page = openDetails(nullptr);
        pressRemove(page);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return backend.server().heldCount() == 1; }));
        // The user leaves some other way (a tab of the main window).
        ASSERT_TRUE(navigator->returnToMainWindow());
        flushDeletes();
        ASSERT_TRUE(page.isNull());
        backend.server().release("DELETE", kPath);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == c.snack; })) << snackText().toStdString();
        EXPECT_EQ(snackWindow(), &stack) << "on the main window";
        EXPECT_EQ(TopSnackBar::current()->type(), c.fails ? SnackBarType::error : SnackBarType::success);
        EXPECT_EQ(deletes().size(), before + 1);
        EXPECT_FALSE(PositionsInFlight::shared().holds(7));
    }
}

TEST_F(PositionRemovalTest, APositionBeingSoldIsNotRemovedUntilTheSaleEnded)
{
    script->gate = std::make_shared<ManualDelay>();
    std::optional<QVariant> answer;
    OrderDetails *page = openDetails(&answer);
    SellCrypto *sell = openSell(Order::fromJson(record()), QStringLiteral("1"));
    slide(sell);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return script->gate->pending() == 1; }));
    // The details page under the sale (reached again some other way) asks to remove the position.
    page->askRemove();
    QPointer<AppDialog> dialog = page->removeDialog();
    dialog->findChild<QPushButton *>(QStringLiteral("removeConfirmButton"))->click();
    settle();
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("removeError"));
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), PositionsInFlight::refusalText());
    EXPECT_TRUE(deletes().isEmpty());
    EXPECT_TRUE(dialog->findChild<QPushButton *>(DialogKeys::cancelButton)->isEnabled()) << "nothing runs: it may be cancelled";
    script->gate->release();
    settle();
    EXPECT_EQ(sales().size(), 1);
}

} // namespace
