// One notice by position id: when a position is sold, deleted or changed from any page (a chart's
// position card, the details, a batch), every other page holding it obeys: a sell page or details page
// closes itself by name, a grid reloads, a page whose sale went unconfirmed elsewhere stops offering
// money actions on its old amount, and a details page never sends back notes it was opened with.
#include "position_story_fixture.h"
#include "core/integration_key.h"
#include "ui/cards/asset_card.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/position/order_details.h"
#include "ui/trading/crypto_detail.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/money_outcome.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class PositionNoticeTest : public PositionStoryFixture
{
protected:
    void SetUp() override
    {
        PositionStoryFixture::SetUp();
        listed = Json::array({FakeBackend::positionRecord(7, tickerJson(), 2.5, 8.0)});
        // Where the removal finds it.
        backend.positions.insert(QStringLiteral("kraken"), listed);
        // The positions of the asset, as the chart's grid and the lists load them.
        backend.server().on("GET", QStringLiteral("/api/kraken-order"), [this](const RecordedRequest &) {
            return FakeResponse::json(FakeBackend::page(listed, 20));
        });
    }
    static Json tickerJson()
    {
        Json ticker = FakeBackend::tickerRecord(7, QStringLiteral("SOL"), QStringLiteral("SOL coin"), 10.0);
        ticker["tradingPair"]["ordermin"] = 0.01;
        ticker["tradingPair"]["lot_decimals"] = 4;
        return ticker;
    }
    static Order sol() { return Order::fromJson(FakeBackend::positionRecord(7, tickerJson(), 2.5, 8.0)); }

    // From the page on top, its chart, and from the chart's first position card its own sell page.
    SellCrypto *sellFromTheChartsCard(QAbstractButton *chartButton)
    {
        chartButton->click();
        EXPECT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<CryptoDetail *>(navigator->current()) != nullptr; }));
        auto *chart = qobject_cast<CryptoDetail *>(navigator->current());
        if (!chart)
            return nullptr;
        EXPECT_TRUE(TestAsync::spinUntil([&] { return chart->grid()->cards().size() == 1 && !chart->grid()->isShimmering(); }));
        if (chart->grid()->cards().isEmpty())
            return nullptr;
        chart->grid()->cards().first()->getSellButton()->click();
        EXPECT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<SellCrypto *>(navigator->current()) != nullptr; }));
        auto *inner = qobject_cast<SellCrypto *>(navigator->current());
        if (inner)
            typeAmount(inner, QStringLiteral("2.5"));
        return inner;
    }
    OrderDetails *openDetails(std::optional<QVariant> *answer, std::shared_ptr<Order> order = nullptr)
    {
        auto *page = new OrderDetails(state, order ? order : std::make_shared<Order>(sol()), services());
        pushRecorded(page, answer);
        return page;
    }
    QList<RecordedRequest> notePuts() { return backend.server().requestsTo("PUT", QStringLiteral("/api/kraken-order")); }

    Json listed;
};

// The probe: Sell -> Chart -> the chart's card -> Sell sells the whole position; the first sell page,
// still armed below, must not sell it a second time. The same through Details -> Chart -> card.
TEST_F(PositionNoticeTest, ASaleFromTheChartsCardClosesTheSellAndDetailsPagesBelowIt)
{
    for (const bool fromDetails : {false, true}) {
        SCOPED_TRACE(fromDetails ? "Details -> Chart -> card -> Sell" : "Sell -> Chart -> card -> Sell");
        script->journal.clear();
        std::optional<QVariant> below;
        QPointer<QWidget> first;
        QAbstractButton *chart = nullptr;
        if (fromDetails) {
            OrderDetails *details = openDetails(&below);
            first = details;
            chart = details->findChild<QAbstractButton *>(IntegrationKeys::getKey(IntegrationKey::showChart));
        } else {
            SellCrypto *sell = openSell(sol(), QStringLiteral("2.5"), &below);
            first = sell;
            chart = sell->findChild<QToolButton *>(QStringLiteral("chartButton"));
        }
        ASSERT_NE(chart, nullptr);
        SellCrypto *inner = sellFromTheChartsCard(chart);
        ASSERT_NE(inner, nullptr);
        slide(inner);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return below.has_value(); }));
        EXPECT_EQ(below->toString(), QStringLiteral("sold")) << "the page under the first one learns it too";
        EXPECT_EQ(snackText(), QStringLiteral("2.5 SOL were successfully SOLD"));
        EXPECT_EQ(navigator->current(), mainWindow);
        EXPECT_EQ(navigator->depth(), 1);
        flushDeletes();
        EXPECT_TRUE(first.isNull()) << "nothing is left to slide again";
        EXPECT_EQ(sales().size(), 1) << "one sale of 2.5 for one position of 2.5";
    }
}

TEST_F(PositionNoticeTest, ASaleFromTheChartsCardWithoutAnAnswerLocksThePagesBelowInsteadOfClosingThem)
{
    script->unansweredSell = {QStringLiteral("SOL")};
    std::optional<QVariant> detailsAnswer;
    OrderDetails *details = openDetails(&detailsAnswer);
    std::optional<QVariant> sellAnswer;
    SellCrypto *outer = openSell(sol(), QStringLiteral("1"), &sellAnswer);
    SellCrypto *inner = sellFromTheChartsCard(outer->findChild<QToolButton *>(QStringLiteral("chartButton")));
    ASSERT_NE(inner, nullptr);
    slide(inner);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !inner->busy(); }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outer->outcomeUnknown() && details->isStale(); }));
    EXPECT_EQ(snackText(), MoneyOutcomes::unknownText(MoneyAction::Order));
    EXPECT_EQ(navigator->current(), inner) << "the page of the unconfirmed sale stays for the user to check";

    // The sell page below does not sell again; the details offer no sale on the old amount and say why.
    EXPECT_FALSE(TestAsync::await(outer->submit()));
    EXPECT_FALSE(details->findChild<QPushButton *>(QStringLiteral("sellButton"))->isEnabled());
    EXPECT_FALSE(details->findChild<QPushButton *>(QStringLiteral("realizeLossButton"))->isEnabled());
    auto *note = details->findChild<QLabel *>(QStringLiteral("positionChangedNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("A sale of this position was not confirmed by the exchange")));
    EXPECT_FALSE(sellAnswer.has_value());
    EXPECT_FALSE(detailsAnswer.has_value());
    EXPECT_EQ(sales().size(), 1);
}

TEST_F(PositionNoticeTest, ARemovalSeenFromACardsSellPageReloadsTheGridAndClosesEveryPageOfThePosition)
{
    // The Assets grid with the position's card; its Sell opens the sell page, whose Details removes it.
    int reloads = 0;
    AssetCardGrid::Options options;
    options.onRefresh = [&reloads] { ++reloads; };
    AssetCardGrid grid(state, services(), options);
    grid.update(AssetCardGrid::LoadState::done, {sol()});
    // A second details page of the position, opened elsewhere before (from the chart, say).
    std::optional<QVariant> otherAnswer;
    OrderDetails *other = openDetails(&otherAnswer);
    QPointer<OrderDetails> watchedOther(other);

    grid.cards().first()->getSellButton()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<SellCrypto *>(navigator->current()) != nullptr; }));
    navigator->current()->findChild<QToolButton *>(QStringLiteral("orderDetailsButton"))->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<OrderDetails *>(navigator->current()) != nullptr; }));
    auto *details = qobject_cast<OrderDetails *>(navigator->current());
    ASSERT_NE(details, other);
    details->askRemove();
    details->removeDialog()->findChild<QPushButton *>(QStringLiteral("removeConfirmButton"))->click();

    ASSERT_TRUE(TestAsync::spinUntil([&] { return otherAnswer.has_value(); }));
    EXPECT_EQ(otherAnswer->toString(), QStringLiteral("deleted"));
    EXPECT_EQ(navigator->current(), mainWindow) << "the sell page and both details pages closed";
    EXPECT_GE(reloads, 1) << "the grid that showed the position loads its list again";
    EXPECT_EQ(snackText(), QStringLiteral("2.5 SOL was successfully deleted"));
    EXPECT_EQ(backend.server().requestsTo("DELETE", QStringLiteral("/api/kraken-order/7")).size(), 1);
    EXPECT_TRUE(sales().isEmpty());
}

TEST_F(PositionNoticeTest, ADetailsPageUnderAnotherPageOfThePositionNeverSendsItsOldNotes)
{
    Order opened = sol();
    opened.notes = QStringLiteral("first");
    std::optional<QVariant> answer;
    OrderDetails *below = openDetails(&answer, std::make_shared<Order>(opened));
    ASSERT_EQ(below->notesField()->toPlainText(), QStringLiteral("first"));

    // Another page of the same position (Sell -> Details) on top of it stores new notes.
    OrderDetails *above = openDetails(nullptr, std::make_shared<Order>(opened));
    above->notesField()->setPlainText(QStringLiteral("second"));
    delay->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return notePuts().size() == 1; }));
    navigator->close(above);
    flushDeletes();
    settle();

    // Back on the first page: it shows the stored notes, and a click in the field sends nothing.
    EXPECT_EQ(below->notesField()->toPlainText(), QStringLiteral("second"));
    below->notesField()->setFocus();
    QTest::mouseClick(below->notesField()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTextCursor cursor = below->notesField()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    below->notesField()->setTextCursor(cursor);
    delay->release();
    settle();
    below->back();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answer.has_value(); }));
    settle();
    ASSERT_EQ(notePuts().size(), 1) << "only the new text went out";
    EXPECT_EQ(notePuts().first().json().value("notes", Json()), Json("second"));
}

TEST_F(PositionNoticeTest, OnlyNotesTheUserChangedOnThePageAreSent)
{
    // An untouched text is never sent back, whatever the newest stored text is: only what the user
    // changed on the page is.
    Order opened = sol();
    opened.notes = QStringLiteral("first");
    OrderDetails *page = openDetails(nullptr, std::make_shared<Order>(opened));
    QTextCursor cursor = page->notesField()->textCursor();
    cursor.movePosition(QTextCursor::End);
    page->notesField()->setTextCursor(cursor);
    delay->release();
    settle();
    EXPECT_TRUE(notePuts().isEmpty()) << "a cursor move is no change";
    page->notesField()->setPlainText(QStringLiteral("first!"));
    delay->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return notePuts().size() == 1; }));
}

} // namespace
