// Screens open other folders' screens only through the openers in their services: a recording fake
// stands in for the shell's, sees what was asked with which arguments, and answers for the opened page.
#include "account_fixture.h"

#include "ui/cards/asset_card.h"
#include "ui/kit/screen_openers.h"
#include "ui/nav/navigator.h"
#include "ui/position/sell_button.h"
#include "ui/widgets/withdraw_button.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace {

// Has nothing to wait for, so the task is already finished when the caller gets it.
QCoro::Task<QVariant> answer(QVariant result)
{
    co_return result;
}

// Records every opening and answers it at once with `result`.
class RecordingOpeners final : public ScreenOpeners
{
public:
    // Mutable because the openers' methods are const, yet each has to record its call.
    mutable QStringList asked;
    // Sales and details share this list, in the order they were asked for.
    mutable QList<Order> positions;
    // Read at the moment of asking, so a test must set it before the click.
    QVariant result;

    QCoro::Task<QVariant> openBuy(const ScreenServices &, State, std::optional<TickerInfo>) const override { return note("buy"); }
    QCoro::Task<QVariant> openSell(const ScreenServices &, State, Order position) const override
    {
        positions << position;
        return note("sell");
    }
    QCoro::Task<QVariant> openPositionDetails(const ScreenServices &, State, std::shared_ptr<Order> position) const override
    {
        // Stores a copy of the order, so later changes through the shared pointer do not alter the
        // record. The pointer must not be null.
        positions << *position;
        return note("details");
    }
    QCoro::Task<QVariant> openChart(const ScreenServices &, ChartRequest) const override { return note("chart"); }
    QCoro::Task<QVariant> openOpenOrders(const ScreenServices &, State, std::optional<TickerInfo>,
                                         std::optional<BalanceObject>) const override
    {
        return note("open orders");
    }
    QCoro::Task<QVariant> openTradeHistory(const ScreenServices &, State) const override { return note("trade history"); }
    QCoro::Task<QVariant> openAssetPackages(const ScreenServices &, State) const override { return note("packages"); }
    QCoro::Task<QVariant> openHelpfulLinks(const ScreenServices &, State) const override { return note("links"); }
    QCoro::Task<QVariant> openHistoryDetails(const ScreenServices &, State, HistoryEntity) const override
    {
        return note("history details");
    }
    QCoro::Task<QVariant> openBatchSell(const ScreenServices &, State, QList<Order>) const override { return note("batch"); }
    QCoro::Task<QVariant> openRealizeLosses(const ScreenServices &, State, QList<Order>) const override { return note("realize"); }
    QCoro::Task<QVariant> openDeposit(const ScreenServices &, State) const override { return note("deposit"); }
    QCoro::Task<QVariant> openWithdraw(const ScreenServices &, State) const override { return note("withdraw"); }
    QCoro::Task<QVariant> openApiKeys(const ScreenServices &, State) const override { return note("api keys"); }
    QCoro::Task<QVariant> openWalletAssets(const ScreenServices &, State) const override { return note("wallet"); }
    QCoro::Task<QVariant> openAboutApp(const ScreenServices &, State) const override { return note("about"); }
    QCoro::Task<QVariant> openFaq(const ScreenServices &) const override { return note("faq"); }
    QWidget *makeMainWindow(const ScreenServices &, State) const override
    {
        // The two makers return a widget instead of a task, so they record the call themselves
        // rather than through note(). The widget has no parent, and the caller has to take it
        // over.
        asked << QStringLiteral("main window");
        return new QLabel(QStringLiteral("main"));
    }
    QWidget *makeSignIn(const ScreenServices &) const override
    {
        asked << QStringLiteral("sign-in");
        return new QLabel(QStringLiteral("sign-in"));
    }

private:
    // Records the name before it returns the task, so a test can check `asked` right after a click
    // without spinning the event loop.
    QCoro::Task<QVariant> note(const char *what) const
    {
        asked << QString::fromLatin1(what);
        return answer(result);
    }
};

// Gives widgets the fixture's services with the openers swapped for the recorder. Test and widgets
// share one recorder, made anew for each test, so its lists start out empty.
class ScreenOpenersTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        state = makeState();
        fake = std::make_shared<RecordingOpeners>();
    }
    ScreenServices faked()
    {
        // Changes a local value, so a later call to services() still gives the fixture's own
        // openers.
        ScreenServices s = services();
        s.openers = fake;
        return s;
    }
    static Order position(qint64 id)
    {
        Order order = Order::empty();
        // The id is what the tests compare to see that the right position was passed on.
        order.id = id;
        order.asset = QStringLiteral("XBT");
        order.anzahl = 0.5;
        return order;
    }

    std::shared_ptr<MainState> state;
    std::shared_ptr<RecordingOpeners> fake;
};

} // namespace

TEST_F(ScreenOpenersTest, AnAssetCardAsksForTheDetailsAndTheSaleOfItsPositionAndHearsTheAnswer)
{
    int sold = 0;
    AssetCard::Callbacks callbacks;
    callbacks.onSold = [&] { ++sold; };
    auto *card = new AssetCard(state, faked(), position(7), false, true, callbacks);
    // Gives the card a known size, so that the click at (10, 10) surely lands inside it.
    card->resize(300, 120);
    navigator->replace(card);
    fake->result = QStringLiteral("sold");

    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    card->getSellButton()->click();
    // Both answers are "sold", one from the details and one from the sale, and each must reach
    // onSold, which makes two. They may arrive later, so the loop is spun.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sold == 2; }));
    EXPECT_EQ(fake->asked, (QStringList{QStringLiteral("details"), QStringLiteral("sell")}));
    ASSERT_EQ(fake->positions.size(), 2);
    EXPECT_EQ(fake->positions.at(0).id, 7);
    EXPECT_EQ(fake->positions.at(1).id, 7);
    // Nothing was pushed by the card itself.
    EXPECT_EQ(navigator->current(), card);
}

TEST_F(ScreenOpenersTest, TheDetailsSellButtonAsksForTheSaleAndClosesItsPageWhenSold)
{
    // Leaves a page underneath for the navigator to return to when the details close.
    navigator->replace(new QLabel(QStringLiteral("list")));
    // A plain widget is enough as the page: the button finds what to close from where it sits, not
    // from the page's type.
    auto *details = new QWidget;
    auto *button = new SellButton(position(9), state, faked(), details);
    navigator->push(details);
    fake->result = QStringLiteral("sold");
    button->click();
    EXPECT_EQ(fake->asked, QStringList{QStringLiteral("sell")});
    // Recording the request is immediate, but closing waits for the answer "sold".
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !navigator->contains(details); }));
}

TEST_F(ScreenOpenersTest, AWidgetOfTheKitOpensAScreenThroughTheOpenersToo)
{
    // The button is neither shown nor put on the navigator; asking the openers needs neither.
    WithdrawButton withdraw(state, faked());
    withdraw.button()->click();
    EXPECT_EQ(fake->asked, QStringList{QStringLiteral("withdraw")});
}

TEST_F(ScreenOpenersTest, WithoutOpenersNothingOpensAndNothingBreaks)
{
    ScreenServices bare = services();
    // Empties the pointer itself, so any widget that used it directly would read through null.
    bare.openers.reset();
    auto *card = new AssetCard(state, bare, position(3), false, true, {});
    navigator->replace(card);
    card->getSellButton()->click();
    // Gives a push that was merely queued the chance to happen before the current page is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->current(), card);
    // Even with the pointer empty, opens() returns openers that can be called, and they still
    // supply a widget. The unique_ptr owns it, since nothing else here does.
    std::unique_ptr<QWidget> blank(bare.opens().makeMainWindow(bare, state));
    EXPECT_NE(blank, nullptr);
}
