// Weekly recurring-buy plans: the form's summary and amount, placing a plan into the preferences, and
// the buy screen's action that opens the form.
#include "account_fixture.h"
#include "ui/widgets/snack_bar.h"

#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/reccuring_detail.h"
#include "ui/trading/recurring_buy_button.h"
#include "ui/trading/recurring_plan.h"
#include "ui/widgets/submit_slider_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts from the empty record and fills in what the form is given here. The coin's name is the
// one part a test chooses, since the summary and the stored plan both show it.
TickerInfo ticker(const QString &name)
{
    TickerInfo t = TickerInfo::empty();
    t.id = 7;
    t.altname = QStringLiteral("SOLEUR");
    t.price = 120.0;
    AssetMetadata meta = AssetMetadata::empty();
    meta.id = 5426;
    meta.name = name;
    meta.symbol = QStringLiteral("SOL");
    meta.logo = QStringLiteral("http://127.0.0.1:9/sol.png");
    t.assetMetadata = meta;
    return t;
}

} // namespace

TEST(RecurringPlanTest, AmountTextReadsAsANumberOrZero)
{
    const QList<QPair<QString, double>> cases = {
        {QString(), 0.0}, {QStringLiteral("25.5"), 25.5}, {QStringLiteral("25,5"), 25.5}, {QStringLiteral("."), 0.0},
        {QStringLiteral("abc"), 0.0}, {QStringLiteral(" 7 "), 7.0}, {QStringLiteral("inf"), 0.0},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_DOUBLE_EQ(RecurringPlan::amountOf(text), expected) << text.toStdString();
}

TEST(RecurringPlanTest, SummaryNamesCoinAmountAndWeek)
{
    // The amount arrives as finished text, so "25.50" keeps its last zero.
    EXPECT_EQ(RecurringPlan::summaryText(QStringLiteral("Solana"), QStringLiteral("€"), QStringLiteral("25.50")),
              QStringLiteral("Buy Solana worth €25.50 every week"));
    // The HTML form has to escape the coin's name: "A<b>" must come out as literal characters, or
    // a label showing rich text would take part of the name for a tag.
    const QString html = RecurringPlan::summaryHtml(QStringLiteral("A<b>"), QStringLiteral("€"), QStringLiteral("0.0000"));
    EXPECT_TRUE(html.contains(QStringLiteral("A&lt;b&gt; </span>worth "))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("#8eaa1d"))) << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("every <span style=\"color:#8eaa1d\">week</span>")));
}

TEST(RecurringPlanTest, ThePlanCarriesWhatTheSummaryShowed)
{
    // The time is handed in rather than read from the clock, so lastExecution can be compared
    // exactly.
    const QDateTime now(QDate(2026, 5, 1), QTime(9, 30));
    const RecurringOrderObject plan = RecurringPlan::makePlan(QStringLiteral("Solana"), QStringLiteral("Kraken"), now, 25.5);
    EXPECT_EQ(plan.asset, QStringLiteral("Solana"));
    // One name fills both fields; the plan gets no separate pair such as the ticker's altname.
    EXPECT_EQ(plan.tradingPair, QStringLiteral("Solana"));
    EXPECT_EQ(plan.exchangeName, QStringLiteral("Kraken"));
    // One week in seconds: 7 × 24 × 3600 = 604800.
    EXPECT_EQ(plan.duration, std::chrono::seconds(604800));
    EXPECT_EQ(plan.lastExecution, now);
    EXPECT_DOUBLE_EQ(plan.amountInFiat, 25.5);
    EXPECT_FALSE(plan.displayNotification);
    EXPECT_FALSE(plan.requestConfirmDaysBefore);
    // Zero is the refused edge, while a single cent is already enough.
    EXPECT_FALSE(RecurringPlan::canPlace(0.0));
    EXPECT_TRUE(RecurringPlan::canPlace(0.01));
}

TEST(RecurringPlanTest, IconColourFollowsTheTheme)
{
    EXPECT_EQ(RecurringBuyButton::iconColor(true), QColor(Qt::white));
    // The number is read as a QRgb: the leading FF is alpha, which this constructor ignores, then
    // red 00, green 56 and blue D2.
    EXPECT_EQ(RecurringBuyButton::iconColor(false), QColor(0xFF0056D2));
}

namespace {

// Runs the form on a real navigator and real preferences. The base fixture is set up first and
// torn down last, so the steps here can rely on it throughout.
class RecurringScreenTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The texts are one setting for the whole process. The address of those in use is kept so
        // that TearDown() can put them back, even after a test has switched to German.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        state = makeState();
        // The preferences must have finished loading before a test stores a plan in them or reads
        // one back.
        TestAsync::await(state->appPrefs.init());
        // This page counts as depth 1, so a depth of 1 later means that the form above it has
        // closed.
        navigator->push(new QLabel(QStringLiteral("root")));
    }
    void TearDown() override
    {
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    // Hands the page to the navigator and returns a plain pointer for the test to work with. The
    // pointer must not be used once the form has closed.
    ReccuringDetail *open(std::optional<TickerInfo> t)
    {
        auto *page = new ReccuringDetail(state, std::move(t), services());
        pushed = navigator->push(page);
        return page;
    }
    std::shared_ptr<MainState> state;
    // Empty until open() is called, and replaced by each further call, so it holds the task of the
    // latest push.
    std::optional<QCoro::Task<QVariant>> pushed;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(RecurringScreenTest, SummaryFollowsTheTypedAmountWithTwoDecimalsAtMost)
{
    ReccuringDetail *page = open(ticker(QStringLiteral("Solana")));
    const QString symbol = state->exchangeAPI()->getBaseCurrencySymbol();
    const ColorNotifier &colors = ColorNotifier::shared();
    // Before anything is typed the summary already shows a formatted zero, not a gap.
    EXPECT_TRUE(page->summaryLabel()->text().contains(symbol + colors.formatCurrency(0.0)));

    // Keys arrive one at a time, as from a user: the field grows to "25.56" and then refuses the
    // 7. Setting the text directly would go past a line edit's validator.
    QTest::keyClicks(page->amountField(), QStringLiteral("25.567"));
    EXPECT_EQ(page->amountField()->text(), QStringLiteral("25.56")); // no third decimal
    EXPECT_DOUBLE_EQ(page->amount(), 25.56);
    EXPECT_TRUE(page->summaryLabel()->text().contains(symbol + colors.formatCurrency(25.56)));
    EXPECT_TRUE(page->summaryLabel()->text().contains(QStringLiteral("Solana")));
}

TEST_F(RecurringScreenTest, PlacingStoresOneMorePlanAndCloses)
{
    ReccuringDetail *page = open(ticker(QStringLiteral("Solana")));
    QTest::keyClicks(page->amountField(), QStringLiteral("25.5"));
    EXPECT_TRUE(TestAsync::await(page->place()));
    // The first form has to be gone before the second opens, or the second would lie on top of it.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return navigator->depth() == 1; }));

    // A second plan for the same coin is a second entry: nothing looks for duplicates.
    ReccuringDetail *again = open(ticker(QStringLiteral("Solana")));
    QTest::keyClicks(again->amountField(), QStringLiteral("10"));
    EXPECT_TRUE(TestAsync::await(again->place()));

    const QList<RecurringOrderObject> plans = state->appPrefs.getRecurringOrderObjects();
    // Stops the test here on a wrong count, because the checks below index into the list. The
    // plans stand in the order in which they were placed.
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0].asset, QStringLiteral("Solana"));
    EXPECT_EQ(plans[0].exchangeName, state->exchangeAPI()->getExchangeName());
    EXPECT_DOUBLE_EQ(plans[0].amountInFiat, 25.5); // what the summary showed, not a fixed amount
    EXPECT_TRUE(plans[0].lastExecution.isValid()); // read back from its ISO 8601 text
    EXPECT_DOUBLE_EQ(plans[1].amountInFiat, 10.0);
}

// Nothing executes a plan: placing one must not close the form in silence, as if a purchase would follow.
TEST_F(RecurringScreenTest, PlacingSaysThePlanIsSavedAndOnlyKept)
{
    // These durations are shared by every snackbar in the process, so they are reset at the end.
    // The loop uses EXPECT checks, which do not return early and skip that reset.
    TopSnackBar::setDurations({0, 60'000, 0});
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "de" : "en");
        // The language is chosen before the form is built, so the form and its message both use
        // it.
        AppLocalizations::setCurrent(german ? AppLocalizations::german() : AppLocalizations::english());
        QPointer<ReccuringDetail> page = open(ticker(QStringLiteral("Solana")));
        QTest::keyClicks(page->amountField(), QStringLiteral("25"));
        EXPECT_TRUE(TestAsync::await(page->place()));
        // Without a snackbar an empty string is compared, which fails the check instead of reading
        // through null.
        EXPECT_EQ(TopSnackBar::current() ? TopSnackBar::current()->message() : QString(),
                  german ? QStringLiteral("Plan gespeichert. Pläne werden nur aufbewahrt: Es wird nichts automatisch gekauft.")
                         : QStringLiteral("Plan saved. Plans are only kept: nothing buys on a schedule."));
        // The form has closed although its message is still up: the snackbar does not depend on
        // the page that raised it.
        EXPECT_EQ(navigator->depth(), 1);
    }
    TopSnackBar::resetDurations();
}

TEST_F(RecurringScreenTest, NoAmountPlacesNothing)
{
    // The field is left untouched. Empty text reads as 0.0, an amount that canPlace() refuses, so
    // place() answers false, stores nothing and leaves the form open.
    ReccuringDetail *page = open(ticker(QStringLiteral("Solana")));
    EXPECT_FALSE(TestAsync::await(page->place()));
    EXPECT_TRUE(state->appPrefs.getRecurringOrderObjects().isEmpty());
    EXPECT_EQ(navigator->current(), page);
}

TEST_F(RecurringScreenTest, WithoutATickerThePlanHasAnEmptyName)
{
    // A missing ticker does not block the plan: the amount alone decides, and both name fields are
    // stored empty.
    ReccuringDetail *page = open(std::nullopt);
    QTest::keyClicks(page->amountField(), QStringLiteral("5"));
    EXPECT_TRUE(TestAsync::await(page->place()));
    const QList<RecurringOrderObject> plans = state->appPrefs.getRecurringOrderObjects();
    ASSERT_EQ(plans.size(), 1);
    EXPECT_TRUE(plans[0].asset.isEmpty());
    EXPECT_TRUE(plans[0].tradingPair.isEmpty());
}

TEST_F(RecurringScreenTest, TheBuyScreensLastActionOpensTheForm)
{
    auto *buy = new BuyCrypto(ticker(QStringLiteral("Solana")), state, services());
    auto buyPushed = navigator->push(buy);
    // Looked up by type, so the test needs no object name, but it relies on the buy screen holding
    // one such button.
    auto *button = buy->findChild<RecurringBuyButton *>();
    ASSERT_NE(button, nullptr);
    button->click();
    // Read right after the click with no turn of the event loop, so the button has to push the
    // form directly.
    auto *form = qobject_cast<ReccuringDetail *>(navigator->current());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->summaryLabel()->text().contains(QStringLiteral("Solana")));
}
