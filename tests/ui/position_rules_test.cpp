// The position details' decisions without a window: which tag a press leaves, what the figures card
// says and in which colour, the header badge, the removal message, the notes draft and the reading of
// the partial sales.
#include "ui/position/position_rules.h"

#include "fakes/fake_backend.h"
#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"

#include <gtest/gtest.h>

using namespace PositionRules;

namespace {

// Fixture for tests that compare finished texts. The wording checked here follows the process-wide
// current localization, so every test starts in English and may switch to German midway; the table
// found at the start is put back afterwards, and test order does not matter.
class PositionRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old table has to be noted before the next line replaces it, or TearDown would
        // restore English instead of what was there.
        previous = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
    }
    // GoogleTest runs this after a failed assertion too, so a test that stops early while German
    // is set does not leak German into the next one.
    void TearDown() override { AppLocalizations::setCurrent(*previous); }

    // `pnl` is a ratio in which 1.0 means break-even, while `pnlEuro` is an amount of money. They
    // are passed separately and never reconciled, so a test can make them disagree and see which
    // one a row follows. The fixed prices exercise the formatting: many decimals, thousands
    // grouping and rounding.
    static Order position(double pnl, double pnlEuro)
    {
        Order o = Order::empty();
        o.id = 42;
        o.kaufdatum = QDateTime(QDate(2024, 1, 5), QTime(9, 7));
        o.stueckpreisZumKauf = 0.000123456;
        o.stueckpreisAktuell = 25000.5;
        o.gesamtwertZumKaufdatum = 1234.5;
        o.gesamtwertAktuell = 1234567.891;
        o.pnl = pnl;
        o.pnlEuro = pnlEuro;
        return o;
    }

    // Finds a row by key so a test need not depend on its position. The reference points into the
    // caller's list, which must outlive it. For a missing key the test is marked failed but goes
    // on, and the static empty row gives it something valid to read.
    static const DetailRow &row(const QList<DetailRow> &rows, const char *key)
    {
        for (const DetailRow &r : rows) {
            if (r.key == QLatin1String(key))
                return r;
        }
        static DetailRow none;
        ADD_FAILURE() << "no row " << key;
        return none;
    }

    const AppLocalizations *previous = nullptr;
};

// The standard theme's profit and loss colours.
constexpr QRgb kGreen = 0xFF667A15;
constexpr QRgb kRed = 0xFFDF2020;

} // namespace

// An empty string stands for no tag. Pressing the tag already set clears it, and any other press
// replaces the current one, even a current tag that is none of the known constants.
TEST_F(PositionRulesTest, NextTagTogglesTheSameAndReplacesAnother)
{
    struct Case
    {
        QString current;
        QString pressed;
        QString next;
    };
    const Case cases[] = {
        {QString(), kEye, kEye},  {kEye, kEye, QString()},   {kEye, kStar, kStar},
        {kStar, kStar, QString()}, {kFlag, kEye, kEye},      {QStringLiteral("other"), kFlag, kFlag},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.current + u'/' + c.pressed).toStdString());
        EXPECT_EQ(nextTag(c.current, c.pressed), c.next);
    }
}

TEST_F(PositionRulesTest, DetailRowsLabelsValuesAndColours)
{
    ColorNotifier colors;
    colors.setIsDark(false);
    // Break-even as a ratio but a cent lost in money: the two figures disagree on purpose. The
    // current unit price comes out green because it follows the ratio, while total now, PNL and
    // percent come out red because they follow the money.
    const QList<DetailRow> rows = detailRows(position(1.0, -0.01), QStringLiteral("€"), colors);
    // An assertion rather than an expectation, because the loop below indexes eight rows without
    // checking.
    ASSERT_EQ(rows.size(), 8);

    struct Case
    {
        const char *key;
        QString label;
        QString value;
        QRgb colour;
        bool dividerBefore;
    };
    const Case cases[] = {
        {"rowId", "ID: ", "42", 0xFF0F172A, false},
        {"rowPurchaseDate", "Purchase Date: ", "05.01.2024 09:07", 0xFF0F172A, false},
        // Small prices keep up to ten decimals.
        {"rowUnitPriceBuy", "Unit Price/Buy Date: ", "0.000123456€", 0xFF0F172A, true},
        // Ratio 1.0 is break-even and counts as profit.
        {"rowUnitPriceNow", "Current PricePerUnit: ", "25,000.5000€", kGreen, false},
        {"rowTotalBuy", "Total Value/Buy Date: ", "1,234.50€", 0xFF0F172A, true},
        {"rowTotalNow", "Total value (now): ", "1,234,567.89€", kRed, false},
        {"rowPnl", "PNL : ", "-0.01€", kRed, true},
        // The percentage shows +0.00 yet is red: it follows the money result, not the ratio.
        {"rowPercent", "Percent:", "+0.00%", kRed, false},
    };
    // Rows are compared by index, so their order on the card is part of what is checked, along
    // with where the dividers fall.
    for (int i = 0; i < 8; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(rows[i].key, QLatin1String(c.key));
        EXPECT_EQ(rows[i].label, c.label);
        EXPECT_EQ(rows[i].value, c.value);
        EXPECT_EQ(rows[i].colour.rgba(), c.colour);
        EXPECT_EQ(rows[i].dividerBefore, c.dividerBefore);
    }
}

TEST_F(PositionRulesTest, DetailRowsSignsAndThemes)
{
    ColorNotifier colors;
    colors.setIsDark(true);
    // The percentage is the ratio's distance from 1: 1.125 gives (1.125 - 1) * 100 = +12.50%, and
    // 0.965 further down gives -3.50%.
    const QList<DetailRow> gain = detailRows(position(1.125, 1234.5), QStringLiteral("$"), colors);
    EXPECT_EQ(row(gain, "rowPnl").value, QStringLiteral("+1,234.50$"));
    EXPECT_EQ(row(gain, "rowPercent").value, QStringLiteral("+12.50%"));
    EXPECT_EQ(row(gain, "rowPercent").colour.rgba(), colors.colorProfit().rgba());
    EXPECT_EQ(row(gain, "rowId").colour.rgba(), 0xFFFFFFFFu); // plain is white in the dark theme

    const QList<DetailRow> loss = detailRows(position(0.965, -35.0), QStringLiteral("€"), colors);
    EXPECT_EQ(row(loss, "rowPnl").value, QStringLiteral("-35.00€"));
    EXPECT_EQ(row(loss, "rowPercent").value, QStringLiteral("-3.50%"));
    // Red here comes from the ratio, 0.965 being below 1, and not from the -35.00 in the money
    // figure.
    EXPECT_EQ(row(loss, "rowUnitPriceNow").colour.rgba(), colors.colorLoss().rgba());

    // Exactly nothing earned: no sign, and green (0 counts as profit for the money rows).
    const QList<DetailRow> flat = detailRows(position(1.0, 0.0), QStringLiteral("€"), colors);
    EXPECT_EQ(row(flat, "rowPnl").value, QStringLiteral("0.00€"));
    EXPECT_EQ(row(flat, "rowPnl").colour.rgba(), colors.colorProfit().rgba());

    // Labels are looked up when detailRows runs, so the language must be switched before the rows
    // are built; lists made earlier keep their English labels.
    AppLocalizations::setCurrent(AppLocalizations::german());
    const QList<DetailRow> german = detailRows(position(1.0, 0.0), QStringLiteral("€"), colors);
    EXPECT_EQ(row(german, "rowUnitPriceBuy").label, QStringLiteral("Stückpreis Kaufdatum: "));
    EXPECT_EQ(row(german, "rowTotalNow").label, QStringLiteral("Gesamtwert Aktuell: "));
    EXPECT_EQ(row(german, "rowPercent").label, QStringLiteral("Prozent:"));
}

TEST_F(PositionRulesTest, ProfitBadgeCarriesItsSignAndSymbol)
{
    EXPECT_EQ(profitBadge(1234.56, QStringLiteral("€")), QStringLiteral("+1,234.56€"));
    EXPECT_EQ(profitBadge(0.0, QStringLiteral("€")), QStringLiteral("0.00€"));
    EXPECT_EQ(profitBadge(-1234.5, QStringLiteral("€")), QStringLiteral("-1,234.50€"));
    // The sign is decided on the unrounded amount: 0.004 is above zero and gets a plus although it
    // prints as 0.00, whereas an exact 0.0 above has no sign.
    EXPECT_EQ(profitBadge(0.004, QStringLiteral("$")), QStringLiteral("+0.00$"));
}

// The amount drops superfluous decimals but keeps at least one, so 2.0 reads "2.0" and not "2", in
// German as well.
TEST_F(PositionRulesTest, DeletedMessageUsesTheShortestAmount)
{
    Order o = Order::empty();
    o.asset = QStringLiteral("BTC");
    o.anzahl = 0.5;
    EXPECT_EQ(deletedMessage(o), QStringLiteral("0.5 BTC was successfully deleted"));
    o.anzahl = 2.0;
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(deletedMessage(o), QStringLiteral("2.0 BTC wurde erfolgreich gelöscht"));
}

// Without a removal or a tag change the result is an invalid QVariant, which the receiver can tell
// from a real answer. When both happened, the removal wins.
TEST_F(PositionRulesTest, PageResultPrefersDeleted)
{
    EXPECT_FALSE(pageResult(false, std::nullopt).isValid());
    EXPECT_EQ(pageResult(false, kTagged).toString(), kTagged);
    EXPECT_EQ(pageResult(true, kTagged).toString(), kDeleted);
    EXPECT_EQ(pageResult(true, std::nullopt).toString(), kDeleted);
}

TEST_F(PositionRulesTest, NotesDraftSavesOnlyTheNewestPauseAndWhatIsLeftOnClose)
{
    NotesDraft draft;
    EXPECT_FALSE(draft.takeUnsaved()); // nothing typed: closing sends nothing

    // Each edit hands out a ticket for its own typing pause. Three quick edits start three pauses,
    // and only the end of the last one may save; the tickets of a and b are outdated by then.
    const int a = draft.edited();
    const int b = draft.edited();
    const int c = draft.edited();
    EXPECT_FALSE(draft.pauseEnded(a));
    EXPECT_FALSE(draft.pauseEnded(b));
    EXPECT_TRUE(draft.pauseEnded(c));
    EXPECT_FALSE(draft.pauseEnded(c)); // saved once
    EXPECT_FALSE(draft.takeUnsaved());

    // Taking the unsaved state also clears it, so a close that follows another close or a finished
    // pause does not save twice.
    draft.edited();
    EXPECT_TRUE(draft.takeUnsaved()); // closing within the pause saves
    EXPECT_FALSE(draft.unsaved());

    const int d = draft.edited();
    draft.discard(); // the position was removed
    EXPECT_FALSE(draft.pauseEnded(d));
    EXPECT_FALSE(draft.takeUnsaved());
}

TEST_F(PositionRulesTest, NotesQueueSendsOneSaveAtATimeOnlyChangedTextsAndTheNewestLast)
{
    // Each step: what happens ("offer" or "finish"), its argument, and what the queue answers: for an
    // offer whether to send now, for a finish the text to send next ("" for none).
    struct Step
    {
        // Only "offer" is compared; whatever else stands here is run as a finish.
        const char *action;
        QString text; // offer: the field's text; finish: "ok" or "failed"
        QString answer;
    };
    struct Case
    {
        const char *name;
        QList<Step> steps;
        QString stored;
    };
    // The third case in steps: "a" is sent, "ab" waits, and "abc" takes its place. The first
    // finish stores "a" and hands out "abc", which is then the save on its way; the second finish
    // stores "abc" and has nothing left to send.
    const Case cases[] = {
        {"the stored text is not sent again", {{"offer", "old", "no"}}, "old"},
        {"a changed text is sent", {{"offer", "new", "yes"}, {"finish", "ok", ""}, {"offer", "new", "no"}}, "new"},
        {"texts during a save wait; only the newest follows",
         {{"offer", "a", "yes"}, {"offer", "ab", "no"}, {"offer", "abc", "no"}, {"finish", "ok", "abc"}, {"finish", "ok", ""}},
         "abc"},
        {"a text back to the one on its way drops the waiting one",
         {{"offer", "a", "yes"}, {"offer", "ab", "no"}, {"offer", "a", "no"}, {"finish", "ok", ""}}, "a"},
        {"a failed save leaves the stored text and sends the waiting one",
         {{"offer", "a", "yes"}, {"offer", "b", "no"}, {"finish", "failed", "b"}, {"finish", "ok", ""}}, "b"},
        {"a failed save can be sent again by the next edit",
         {{"offer", "a", "yes"}, {"finish", "failed", ""}, {"offer", "a", "yes"}}, "old"},
        {"after a failed save a waiting text is sent even when it equals the stored one",
         {{"offer", "a", "yes"}, {"offer", "old", "no"}, {"finish", "failed", "old"}, {"finish", "ok", ""}}, "old"},
    };
    for (const Case &c : cases) {
        // A fresh queue for each case, with "old" as the text already stored, so no case inherits
        // a running save.
        NotesQueue queue(QStringLiteral("old"));
        for (const Step &step : c.steps) {
            if (QLatin1String(step.action) == QLatin1String("offer")) {
                EXPECT_EQ(queue.offer(step.text) ? QStringLiteral("yes") : QStringLiteral("no"), step.answer)
                    << c.name << ": offer " << step.text.toStdString();
            } else {
                // No next text and an empty next text both become "" here, so a case cannot tell
                // them apart.
                EXPECT_EQ(queue.finished(step.text == QLatin1String("ok")).value_or(QString()), step.answer)
                    << c.name << ": finish " << step.text.toStdString();
            }
        }
        EXPECT_EQ(queue.stored(), c.stored) << c.name;
    }
}

TEST_F(PositionRulesTest, OnePositionHasOneNotesQueueWhileAnyoneHoldsIt)
{
    // The count covers all queues of the process, so the test compares against its own starting
    // value instead of zero.
    const int runningBefore = NotesQueue::savesRunning();
    auto first = NotesQueue::of(7, QStringLiteral("seen by the first copy"));
    auto second = NotesQueue::of(7, QStringLiteral("an older copy"));
    EXPECT_EQ(first, second);
    // The text passed by a later holder is ignored while the queue lives; the first holder's text
    // stays the stored one.
    EXPECT_EQ(second->stored(), QStringLiteral("seen by the first copy"));
    EXPECT_NE(NotesQueue::of(8, QString()), first);
    EXPECT_TRUE(first->offer(QStringLiteral("x")));
    EXPECT_EQ(NotesQueue::savesRunning(), runningBefore + 1);
    // Both holders must let go before the queue ends. Its save was never finished, yet the running
    // count drops back, and the next request for position 7 builds a new queue from the text it is
    // given.
    first.reset();
    second.reset();
    EXPECT_EQ(NotesQueue::savesRunning(), runningBefore);
    EXPECT_EQ(NotesQueue::of(7, QStringLiteral("fresh"))->stored(), QStringLiteral("fresh"));
}

// An entry that cannot be read is left out and its neighbours survive: of three entries the middle
// one has text where a number belongs, and two come back.
TEST_F(PositionRulesTest, PartialSellsAreReadFromContentSkippingBadEntries)
{
    const Json good = FakeBackend::historyRecord(5, QStringLiteral("SOL"), QStringLiteral("2024-03-01T10:00:00"), 1.5, 8.0, 10.0);
    Json bad = good;
    bad["gesamtwertZumKauf"] = "not a number";
    const Json answer = FakeBackend::page(Json::array({good, bad, good}), 2000);
    const QList<HistoryEntity> sells = partialSells(answer);
    ASSERT_EQ(sells.size(), 2);
    EXPECT_EQ(sells.first().id, 5);
    EXPECT_DOUBLE_EQ(sells.first().anzahlVerkauft, 1.5);

    // A missing list, a bare array and a null "content" each give an empty result instead of an
    // exception, which would fail the test.
    EXPECT_TRUE(partialSells(Json::object()).isEmpty());
    EXPECT_TRUE(partialSells(Json::array({good})).isEmpty()); // only "content" is read
    EXPECT_TRUE(partialSells(Json{{"content", nullptr}}).isEmpty());
    // The space at the end of the title belongs to the expected text.
    EXPECT_EQ(partialSellsTitle(42), QStringLiteral("Partial sells of Order 42 "));
}
