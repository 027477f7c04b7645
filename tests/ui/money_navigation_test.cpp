// Stories of the buy and sell screens where an order and the page stack meet: the real screens on the
// navigator, over a fake exchange that records every order and answers it when the test says so
// (placed, refused with Kraken's words, or sent without an answer). Each story asserts what the user
// reads and how many orders the exchange received.
#include "account_fixture.h"
#include "real_kraken.h"
#include "api/exchanges/kraken_api.h"
#include "core/auth_util.h"
#include "core/exceptions.h"
#include "core/integration_key.h"
#include "fakes/fake_kraken.h"
#include "storage/key_storage.h"
#include "l10n/app_localizations.h"
#include "ui/account/check_your_inbox.h"
#include "ui/account/login.h"
#include "ui/portfolio/meine_assets.h"
#include "ui/position/order_details.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/shimmer_label.h"
#include "ui/widgets/slider_button.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/navigation_action.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The exchange side of the stories.
struct Exchange
{
    // What the exchange does with a recorded order. With refused it said no and nothing was bought
    // or sold, so the user may try again. With unknown the request left and no reply came, so the
    // order may exist and a second try could double it.
    enum class Answer { placed, refused, unknown };
    Answer answer = Answer::placed;
    QString refusal = QStringLiteral("EOrder:Insufficient funds");
    // Set: every order waits here (after it was recorded, i.e. after it left) until the test releases.
    std::shared_ptr<ManualDelay> gate;
    // One line per order that reached the exchange, such as "buy 0.5" or "sell 0.5". Refused and
    // unanswered orders are listed too, so the size counts what was sent, not what succeeded.
    QStringList orders;
    AmountMap balances{{QStringLiteral("EUR"), 2500.0}};
};

// A success in Kraken's form: the empty error list marks it as accepted, and the result carries
// one transaction id.
HttpResponse accepted()
{
    HttpResponse response;
    response.status = 200;
    response.body = R"({"error":[],"result":{"txid":["OUF4EM-FRGI2-MQMWZD"]}})";
    return response;
}

// Sends all four kinds of order through order(), which records the order, holds it at the gate if
// there is one, and then answers as the test has chosen. The test and the connector share one
// Exchange, so the answer can be changed between two slides.
class ExchangeConnector : public FakeConnector
{
public:
    ExchangeConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<Exchange> exchange)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), exchange_(std::move(exchange))
    {
    }
    QString getBaseCurrency() const override { return QStringLiteral("EUR"); }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        auto exchange = exchange_;
        co_return AmountMap(exchange->balances);
    }
    QCoro::Task<HttpResponse> buy(TickerInfo, QString amount, std::optional<double>) override
    {
        // Not a coroutine itself: it hands on the task from order(), which works on the shared
        // exchange and does not need this connector afterwards.
        return order(exchange_, QStringLiteral("buy ") + amount);
    }
    QCoro::Task<HttpResponse> buyLimit(TickerInfo, double volume, double price) override
    {
        return order(exchange_, QStringLiteral("buyLimit %1@%2").arg(volume).arg(price));
    }
    QCoro::Task<HttpResponse> sell(Order, QString amount) override
    {
        return order(exchange_, QStringLiteral("sell ") + amount);
    }
    QCoro::Task<HttpResponse> sellLimit(Order, double volume, double price) override
    {
        return order(exchange_, QStringLiteral("sellLimit %1@%2").arg(volume).arg(price));
    }

private:
    // Static, with the exchange passed by value: the coroutine's frame holds its own reference, so
    // an order waiting at the gate does not depend on the connector or on the page that sent it.
    static QCoro::Task<HttpResponse> order(std::shared_ptr<Exchange> exchange, QString what)
    {
        // Recorded before the wait, so one entry while the gate is closed means that the order has
        // already left.
        exchange->orders.append(what);
        if (exchange->gate) {
            // The zero has no effect on the length of the wait. ManualDelay merely notes the
            // duration and resumes when the test calls release().
            QCoro::Task<void> wait = ManualDelay::source(exchange->gate)(std::chrono::milliseconds(0));
            co_await std::move(wait);
        }
        // Read after the gate, so the answer that counts is the one set when the order is
        // released.
        switch (exchange->answer) {
        case Exchange::Answer::refused:
            throw KrakenRefusalException(QStringLiteral("AddOrder"), {exchange->refusal});
        case Exchange::Answer::unknown:
            // Status 0 goes with having no response at all. SentNoAnswer says that the request had
            // already left, which makes the outcome unknown instead of simply failed.
            throw HttpException(0, {}, QStringLiteral("Request timed out: POST /api/kraken/submit"),
                                QStringLiteral("http://127.0.0.1/api/kraken/submit"), HttpDelivery::SentNoAnswer);
        case Exchange::Answer::placed:
            break;
        }
        co_return accepted();
    }

    std::shared_ptr<Exchange> exchange_;
};

// An authenticator whose answer waits until the test gives it.
class HeldAuthenticator : public LocalAuthenticator
{
public:
    std::shared_ptr<ManualDelay> gate = std::make_shared<ManualDelay>();
    QCoro::Task<bool> authenticate(const AppLocalizations *) override
    {
        // The frame keeps its own reference to the gate, and nothing of this object is read after
        // the wait. The answer is yes on each release, so an order that is not sent afterwards was
        // stopped by something other than a refusal.
        auto held = gate;
        QCoro::Task<void> wait = ManualDelay::source(held)(std::chrono::milliseconds(0));
        co_await std::move(wait);
        co_return true;
    }
};

// Puts the buy and sell pages on a real navigator above a stand-alone main window. openBuy() and
// openSell() push a page with a valid amount, slide() submits it, and the stories then compare the
// orders received, the snack text and the page on top.
class MoneyNavigationTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        // The current language is shared by the whole program. The stories compare English
        // sentences, so English is set here and the earlier choice is put back in TearDown().
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // Long enough that a card is still there when its text is read, whatever the story waits
        // for in between.
        TopSnackBar::setDurations({0, 60'000, 0});
        state = std::make_shared<MainState>(std::make_shared<ExchangeConnector>(user(), world, exchange), client(), user(),
                                            options());
        mainWindow = new QWidget;
        // Carries the object name under which the app knows its main window; the e-mail story
        // expects the same name on the real one.
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        navigator->replace(mainWindow);
        stack.resize(1000, 800);
        stack.show();
    }
    void TearDown() override
    {
        // The authenticator and the card durations are static, so a story's own settings would
        // otherwise reach the next test.
        AuthUtil::resetAuthenticator();
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }

    // At a price of 100, the 50 EUR typed by openBuy() come to 0.5 SOL. That is above the smallest
    // order of 0.01 and the smallest cost of 0.5, and it fits into four decimals without rounding.
    static TickerInfo sol()
    {
        Json record = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 100.0);
        record["tradingPair"]["ordermin"] = 0.01;
        record["tradingPair"]["costmin"] = 0.5;
        record["tradingPair"]["lot_decimals"] = 4;
        return TickerInfo::fromJson(record);
    }
    // A position of 2.5 SOL: openSell() sells a part of it with 0.5, and the story with the
    // details page sells all of it.
    static Order position()
    {
        Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
        ticker["tradingPair"]["ordermin"] = 0.01;
        ticker["tradingPair"]["lot_decimals"] = 4;
        return Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0));
    }

    // Pushes a page as a screen below would, keeping what its push answers.
    void pushRecorded(QWidget *page, std::optional<QVariant> *answer)
    {
        // The optional stays empty until the page closes, so has_value() also tells whether the
        // page has ended. The context is pusher and not the page, because the answer arrives when
        // the page is on its way out.
        runFor(&pusher, navigator->push(page), [answer](QVariant v) { *answer = std::move(v); });
    }

    // The buy screen with 50 EUR typed, its balance read.
    BuyCrypto *openBuy(std::optional<QVariant> *answer = nullptr)
    {
        auto *page = new BuyCrypto(sol(), state, services());
        pushRecorded(page, answer ? answer : &ignored);
        // Typing has to wait for the balance and for the field to leave the base currency. In base
        // the 50 would mean 50 SOL; in EUR it gives the 0.5 SOL that the stories expect.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value() && !page->amountField()->inBase(); }));
        page->amountField()->lineEdit()->setText(QStringLiteral("50"));
        EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
        return page;
    }
    // The sell screen with 0.5 SOL typed.
    SellCrypto *openSell(std::optional<QVariant> *answer = nullptr)
    {
        auto *page = new SellCrypto(state, position(), services());
        pushRecorded(page, answer ? answer : &ignored);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
        // The field has just settled on EUR, so it is switched back to take the 0.5 as SOL.
        page->amountField()->switchBaseCurrency();
        page->amountField()->lineEdit()->setText(QStringLiteral("0.5"));
        EXPECT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
        return page;
    }

    // The user's slide: the control's own action (busy guard, gate, submission).
    static void slide(QWidget *page) { page->findChild<SubmitSliderButton *>()->submit(); }
    // The slide can be locked in two ways: the slider is disabled, or the label asks the user to
    // check the input. Either one counts, and the label is compared in English, which SetUp() has
    // set.
    static bool slideLocked(QWidget *page)
    {
        return !page->findChild<SubmitSliderButton *>()->slider()->isEnabled()
               || page->findChild<SubmitSliderButton *>()->textLabel()->text().startsWith(QStringLiteral("Check input"));
    }
    // Carries out pending deleteLater() calls at once, without relying on an event loop. The
    // stories need it before they check that a QPointer to a closed page has become null.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Ten rounds, because one handled event may post the next. Used where something must not
    // happen and there is no condition to wait for.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }
    // The widget the card is attached to, which tells whether it hangs on the navigator's stack or
    // on a page that may be gone.
    QWidget *snackWindow() const { return TopSnackBar::current() ? TopSnackBar::current()->parentWidget() : nullptr; }
    QString currentName() const { return navigator->current() ? navigator->current()->objectName() : QString(); }
    static QString mainName() { return IntegrationKeys::getKey(IntegrationKey::bottom); }

    std::shared_ptr<Exchange> exchange = std::make_shared<Exchange>();
    std::shared_ptr<MainState> state;
    QWidget *mainWindow = nullptr;
    QObject pusher;
    // Takes the answer of pages whose caller does not ask for it. It is a member because the page
    // closes long after openBuy() or openSell() has returned.
    std::optional<QVariant> ignored;
    const AppLocalizations *previousTexts = nullptr;
};

// ---- buy ----

TEST_F(MoneyNavigationTest, BuyPlacedClosesTheBuyPageAndTellsTheUser)
{
    std::optional<QVariant> answer;
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    BuyCrypto *page = openBuy(&answer);
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answer.has_value(); }));
    // The buy page answers with a NavigationAction, the sell page with the plain word "sold".
    EXPECT_EQ(answer->value<NavigationAction>(), NavigationAction::boughtSuccessfully);
    EXPECT_EQ(exchange->orders, QStringList{QStringLiteral("buy 0.5")});
    EXPECT_EQ(snackText(), QStringLiteral("0.5 SOLEUR were successfully BOUGHT"));
    EXPECT_EQ(navigator->current(), mainWindow);
    // At least one, since the story does not fix how many times a placed order announces new
    // figures.
    EXPECT_GE(reloads.count(), 1) << "the Assets list and the balances reload";
}

TEST_F(MoneyNavigationTest, BuyRefusedShowsTheExchangesReasonAndLetsTheUserTryAgain)
{
    exchange->answer = Exchange::Answer::refused;
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    BuyCrypto *page = openBuy();
    slide(page);
    // The page stays open after a refusal, so there is no answer to wait for; the slider leaving
    // its busy state marks the end.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->slider()->isBusy(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Refused by the exchange: EOrder:Insufficient funds"));
    EXPECT_EQ(exchange->orders.size(), 1);
    EXPECT_EQ(navigator->current(), page);
    EXPECT_EQ(page->amountField()->lineEdit()->text(), QStringLiteral("50"));
    EXPECT_FALSE(slideLocked(page));
    EXPECT_EQ(reloads.count(), 0) << "nothing happened: nothing to reload";

    exchange->answer = Exchange::Answer::placed;
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == mainWindow; }));
    // The refused order counts as well, so two means that the second slide really went out.
    EXPECT_EQ(exchange->orders.size(), 2);
}

TEST_F(MoneyNavigationTest, BuyWithoutAnAnswerSaysWhereToCheckReloadsAndKeepsTheSlideLocked)
{
    exchange->answer = Exchange::Answer::unknown;
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    BuyCrypto *page = openBuy();
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->slider()->isBusy(); }));
    const QString told = QStringLiteral("The exchange did not confirm the order. Check Open Orders, History or the "
                                        "exchange before trying again.");
    EXPECT_EQ(snackText(), told);
    EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::info);
    // The page itself keeps saying it, under the amount, after the snackbar left.
    EXPECT_EQ(page->amountField()->findChild<QLabel *>(QStringLiteral("anzahlError"))->text(), told);
    EXPECT_TRUE(page->outcomeUnknown());
    EXPECT_TRUE(slideLocked(page));
    // The order may have gone through, so the figures are reloaded as after a success.
    EXPECT_GE(reloads.count(), 1);
    EXPECT_EQ(navigator->current(), page) << "nothing confirmed: the page stays for the user to check";

    // Neither a slide nor a direct submission sends a second order; new input does not re-arm it.
    slide(page);
    page->amountField()->lineEdit()->setText(QStringLiteral("60"));
    EXPECT_TRUE(slideLocked(page));
    // submit() is called past the slide control here, so the page needs a guard of its own. It
    // answers false and nothing reaches the exchange.
    EXPECT_FALSE(TestAsync::await(page->submit()));
    settle();
    EXPECT_EQ(exchange->orders.size(), 1);
}

TEST_F(MoneyNavigationTest, LeavingDuringABuyShowsItsOutcomeOnTheMainWindowAndReloadsTheAssets)
{
    // The main window holds the Assets list, which reloads after the order.
    auto *assets = new MeineAssets(state, services(), mainWindow);
    (new QVBoxLayout(mainWindow))->addWidget(assets);
    // The first load must be over before loadsBefore is taken, or it would be counted as a reload.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !assets->isLoading(); }));
    const auto assetLoads = [&] { return backend.server().requestsTo("GET", QStringLiteral("/api/kraken-order")).size(); };
    const qsizetype loadsBefore = assetLoads();

    for (const Exchange::Answer answer : {Exchange::Answer::placed, Exchange::Answer::refused, Exchange::Answer::unknown}) {
        SCOPED_TRACE(static_cast<int>(answer));
        exchange->answer = answer;
        // A new gate for each round keeps the order open while the page is left and deleted.
        exchange->gate = std::make_shared<ManualDelay>();
        exchange->orders.clear();
        // A QPointer turns null when the page is deleted, which the story has to be sure of before
        // it lets the exchange answer.
        QPointer<BuyCrypto> page = openBuy();
        slide(page);
        ASSERT_EQ(exchange->orders.size(), 1);
        // The user goes back to the main window some other way (Back itself waits, see below).
        ASSERT_TRUE(navigator->returnToMainWindow());
        flushDeletes();
        ASSERT_TRUE(page.isNull());
        exchange->gate->release();
        settle();
        const QString expected = answer == Exchange::Answer::placed    ? QStringLiteral("0.5 SOLEUR were successfully BOUGHT")
                                 : answer == Exchange::Answer::refused ? QStringLiteral("Refused by the exchange: EOrder:Insufficient funds")
                                                                       : MoneyOutcomes::unknownText(MoneyAction::Order);
        // The three texts differ, so a card left over from the round before cannot satisfy this
        // wait.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == expected; })) << snackText().toStdString();
        EXPECT_EQ(snackWindow(), &stack) << "on the main window";
        EXPECT_EQ(navigator->current(), mainWindow);
        // Depth 1 shows that the late outcome did not push a page and did not close the main
        // window.
        EXPECT_EQ(navigator->depth(), 1);
        EXPECT_EQ(exchange->orders.size(), 1);
    }
    // Placed and unknown reload the list; a refusal does not need to.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return assetLoads() >= loadsBefore + 2; }));
}

TEST_F(MoneyNavigationTest, DuringABuyBackAndTheBarWaitAndThePageClosesItselfNotTheTopPage)
{
    exchange->gate = std::make_shared<ManualDelay>();
    std::optional<QVariant> below;
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("CryptoDetail"));
    pushRecorded(details, &below);
    std::optional<QVariant> answer;
    BuyCrypto *page = openBuy(&answer);
    slide(page);
    // The gate holds the order, so the page is still ordering at this point without any wait.
    ASSERT_TRUE(page->ordering());

    // Back and Chart wait while the order runs.
    auto *back = page->findChild<QPushButton *>(QStringLiteral("backButton"));
    auto *chart = page->findChild<QToolButton *>(QStringLiteral("chartButton"));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(chart->isEnabled());
    back->click();
    chart->click();
    // A disabled button ignores click(), so the two clicks test only the buttons. leave() goes
    // past them and has to hold back by itself.
    page->leave();
    EXPECT_EQ(navigator->current(), page);
    EXPECT_EQ(navigator->depth(), 3);

    // Another page comes on top meanwhile (pushed from elsewhere).
    std::optional<QVariant> otherAnswer;
    // With this page on top, closing whatever is on top would remove the wrong one and leave the
    // buy page with its finished order.
    pushRecorded(new QLabel(QStringLiteral("other")), &otherAnswer);
    exchange->gate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->value<NavigationAction>(), NavigationAction::boughtSuccessfully);
    EXPECT_FALSE(navigator->contains(page)) << "the buy page closed, not only the page on top";
    EXPECT_EQ(navigator->current(), details) << "the page that opened the buy screen stays";
    // The details page was neither closed nor given an answer: the buy page went together with
    // what lay above it and nothing below.
    EXPECT_FALSE(below.has_value());
    EXPECT_EQ(exchange->orders.size(), 1);
}

TEST_F(MoneyNavigationTest, ADoublePressBuysOnce)
{
    // The gate keeps the first order running while the second slide and the direct submission come
    // in.
    exchange->gate = std::make_shared<ManualDelay>();
    BuyCrypto *page = openBuy();
    slide(page);
    slide(page);
    EXPECT_FALSE(TestAsync::await(page->submit())) << "a second submission while the first runs";
    exchange->gate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == mainWindow; }));
    // Gives a late second order time to arrive before the list is compared.
    settle();
    EXPECT_EQ(exchange->orders, QStringList{QStringLiteral("buy 0.5")});
}

TEST_F(MoneyNavigationTest, APasswordGateAnsweredAfterTheScreenClosedSendsNothing)
{
    auto gate = std::make_shared<HeldAuthenticator>();
    AuthUtil::setAuthenticator(gate);
    // With this setting the slide asks the authenticator first, and the order may go out only
    // after its answer.
    state->appPrefs.setEnableRequirePinOnBuyAndSell(true);
    for (const bool buy : {true, false}) {
        SCOPED_TRACE(buy ? "buy" : "sell");
        QPointer<QWidget> page = buy ? static_cast<QWidget *>(openBuy()) : static_cast<QWidget *>(openSell());
        slide(page);
        // One pending question means that the submission has stopped at the password and nothing
        // has been sent yet.
        ASSERT_EQ(gate->gate->pending(), 1u);
        navigator->returnToMainWindow();
        flushDeletes();
        ASSERT_TRUE(page.isNull());
        // The authenticator now says yes to a page that no longer exists. Nothing may be sent,
        // because the user has already left.
        gate->gate->release();
        settle();
        EXPECT_TRUE(exchange->orders.isEmpty());
    }
}

// ---- sell ----

TEST_F(MoneyNavigationTest, SellPlacedClosesWithSoldAndRefusedShowsTheReason)
{
    exchange->answer = Exchange::Answer::refused;
    std::optional<QVariant> answer;
    SellCrypto *page = openSell(&answer);
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->slider()->isBusy(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Refused by the exchange: EOrder:Insufficient funds"));
    EXPECT_EQ(navigator->current(), page);
    EXPECT_FALSE(slideLocked(page));

    exchange->answer = Exchange::Answer::placed;
    // Created after the refusal, so it counts only what the placed order reloads.
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->toString(), QStringLiteral("sold"));
    EXPECT_EQ(snackText(), QStringLiteral("0.5 SOL were successfully SOLD"));
    EXPECT_EQ(navigator->current(), mainWindow);
    // Two entries for one sale: the refused attempt reached the exchange too.
    EXPECT_EQ(exchange->orders, (QStringList{QStringLiteral("sell 0.5"), QStringLiteral("sell 0.5")}));
    EXPECT_GE(reloads.count(), 1);
}

TEST_F(MoneyNavigationTest, SellWithoutAnAnswerKeepsTheSlideLockedAndTellsWhereToCheck)
{
    exchange->answer = Exchange::Answer::unknown;
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    SellCrypto *page = openSell();
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->slider()->isBusy(); }));
    EXPECT_EQ(snackText(), MoneyOutcomes::unknownText(MoneyAction::Order));
    EXPECT_TRUE(page->outcomeUnknown());
    EXPECT_TRUE(slideLocked(page));
    // An unanswered sale may have happened, so the balances are read again even though nothing is
    // confirmed.
    EXPECT_GE(reloads.count(), 1);
    slide(page);
    page->amountField()->lineEdit()->setText(QStringLiteral("0.4"));
    EXPECT_TRUE(slideLocked(page));
    // Calls the page directly, past the locked slide; the order count below shows that it sent
    // nothing more.
    TestAsync::await(page->submit());
    settle();
    EXPECT_EQ(exchange->orders.size(), 1);
    EXPECT_EQ(navigator->current(), page);
}

TEST_F(MoneyNavigationTest, LeavingDuringASaleShowsItsOutcomeOnTheMainWindow)
{
    exchange->gate = std::make_shared<ManualDelay>();
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    QPointer<SellCrypto> page = openSell();
    slide(page);
    // While the sale runs, the page's own ways out are closed, so the story leaves through the
    // navigator.
    EXPECT_FALSE(page->findChild<QPushButton *>(QStringLiteral("backButton"))->isEnabled());
    EXPECT_FALSE(page->findChild<QToolButton *>(QStringLiteral("orderDetailsButton"))->isEnabled());
    navigator->returnToMainWindow();
    flushDeletes();
    ASSERT_TRUE(page.isNull());
    exchange->gate->release();
    // The sale names the asset, SOL, where the buy text names the pair, SOLEUR.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == QStringLiteral("0.5 SOL were successfully SOLD"); }));
    EXPECT_EQ(snackWindow(), &stack);
    EXPECT_EQ(navigator->current(), mainWindow);
    EXPECT_GE(reloads.count(), 1);
    EXPECT_EQ(exchange->orders.size(), 1);
}

TEST_F(MoneyNavigationTest, ASaleEndingUnderAnotherPageClosesTheSellPageNotTheOtherOne)
{
    exchange->gate = std::make_shared<ManualDelay>();
    std::optional<QVariant> answer;
    SellCrypto *page = openSell(&answer);
    slide(page);
    slide(page); // the double press
    std::optional<QVariant> otherAnswer;
    pushRecorded(new QLabel(QStringLiteral("other")), &otherAnswer);
    exchange->gate->release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->toString(), QStringLiteral("sold"));
    // The sell page closes although another page lies on top of it. Nothing was opened between it
    // and the main window, so that is where the user ends up.
    EXPECT_FALSE(navigator->contains(page));
    EXPECT_EQ(navigator->current(), mainWindow);
    settle();
    EXPECT_EQ(exchange->orders, QStringList{QStringLiteral("sell 0.5")}) << "one sale for two presses";
}

TEST_F(MoneyNavigationTest, SoldOrDeletedInTheDetailsOpenedFromTheSellPageClosesTheSellPageToo)
{
    // Sell -> Details -> Sell: the outer sell page shows a position already sold; one more slide would
    // sell it again.
    for (const QString &word : {QStringLiteral("sold"), QStringLiteral("deleted")}) {
        SCOPED_TRACE(word.toStdString());
        // The round with "sold" leaves one order behind, which would spoil the count of the next
        // round.
        exchange->orders.clear();
        std::optional<QVariant> answer;
        QPointer<SellCrypto> outer = openSell(&answer);
        outer->findChild<QToolButton *>(QStringLiteral("orderDetailsButton"))->click();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<OrderDetails *>(navigator->current()) != nullptr; }));
        auto *details = qobject_cast<OrderDetails *>(navigator->current());
        if (word == QLatin1String("sold")) {
            details->findChild<QPushButton *>(QStringLiteral("sellButton"))->click();
            // The sell page being waited for is a new one above the details. The outer one has the
            // same type but lies below, so it cannot be the current page here.
            ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() != details && qobject_cast<SellCrypto *>(navigator->current()); }));
            auto *inner = qobject_cast<SellCrypto *>(navigator->current());
            ASSERT_TRUE(TestAsync::spinUntil([&] { return !inner->amountField()->inBase(); }));
            // This page was opened by the details and not by openSell(), so the amount is entered
            // by the same steps. 2.5 is the whole position.
            inner->amountField()->switchBaseCurrency();
            inner->amountField()->lineEdit()->setText(QStringLiteral("2.5"));
            slide(inner);
        } else {
            // Gives the details page the answer "deleted" directly, without going through a
            // deletion; the story is about how that answer is passed down.
            navigator->close(details, QStringLiteral("deleted"));
        }
        // The outer page gets no slide of its own. It closes because the page above it ended with
        // "sold" or "deleted", and it passes the same word on.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->toString(), word);
        EXPECT_EQ(navigator->current(), mainWindow);
        EXPECT_EQ(navigator->depth(), 1);
        // The single order comes from the inner page; after a deletion there is none.
        EXPECT_EQ(exchange->orders.size(), word == QLatin1String("sold") ? 1 : 0);
    }
}

// ---- the root after the e-mail check ----

TEST_F(MoneyNavigationTest, AfterTheEmailCheckALimitBuyReturnsToTheMainWindowNotToTheSignInForm)
{
    backend.accounts[QStringLiteral("ann@example.org")].emailVerified = false;
    // With the user stored, Login signs in without any typing and, as the address is not verified,
    // moves on to the inbox page.
    TestAsync::await(KeyStorage(store).writeUser(user()));
    // The sign-in page takes over the stack, so the fixture's mainWindow is no longer the page to
    // return to. From here on the story uses main, read from the navigator.
    navigator->reset(new Login(services()));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<CheckYourInbox *>(navigator->current()) != nullptr; }));
    auto *inbox = qobject_cast<CheckYourInbox *>(navigator->current());
    // Changed before the click, since the check asks the backend again and has to find the address
    // verified.
    backend.accounts[QStringLiteral("ann@example.org")].emailVerified = true;
    inbox->findChild<QPushButton *>(CheckYourInbox::kCheckButton)->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<BottomBarScreen *>(navigator->current()) != nullptr; }));
    QWidget *main = navigator->current();
    EXPECT_EQ(main->objectName(), mainName());
    EXPECT_EQ(navigator->depth(), 1) << "the main window is the root";

    // openBuy() works with the fixture's state and not with the one made at sign-in, so the order
    // still arrives in exchange->orders.
    BuyCrypto *page = openBuy();
    page->setOrderType(QStringLiteral("limit"));
    // The amount is already typed, but a limit order also needs its price before the slide is
    // free.
    page->limitField()->setText(QStringLiteral("99.5"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !navigator->contains(page); }));
    EXPECT_EQ(navigator->current(), main);
    EXPECT_EQ(navigator->depth(), 1);
    // Only the beginning is compared, since the rest of the sentence depends on the volume and the
    // price.
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("LimitOrder for "))) << snackText().toStdString();
    EXPECT_EQ(exchange->orders.size(), 1);
}

} // namespace

// ---- the real Kraken connector over the wire ----

// The relay reads the order and hangs up without an answer. Qt would send such a request again on a
// new connection of its own accord: the exchange must see one order, and the user must read that the
// outcome is unknown, with the slide locked.
TEST_F(MoneyNavigationTest, ABuyWhoseRelayHangsUpAfterReadingReachesTheExchangeOnceAndIsUnknown)
{
    FakeKraken kraken;
    // FakeKraken answers the other calls of the page; AddOrder alone gets its own handler below.
    kraken.attachTo(backend);
    int addOrders = 0;
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/AddOrder"), [&addOrders](const Json &) {
        // Counted before the connection is closed, so a request sent a second time by the network
        // layer would raise the number.
        ++addOrders;
        return FakeResponse::closeAfterRequest();
    });
    auto connector = realKrakenOverFakes(kraken, backend, store, user(), storyTimeouts());
    ASSERT_NE(connector, nullptr);
    // The state is rebuilt on the real connector before the page opens, because the page takes its
    // state when it is made. exchange->orders is not used in this story; addOrders counts instead.
    state = std::make_shared<MainState>(connector, client(), user(), options());

    BuyCrypto *page = openBuy();
    slide(page);
    EXPECT_TRUE(page->slider()->isBusy());
    slide(page); // a second slide while the first runs
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->slider()->isBusy(); }, 5000));
    // One covers both dangers: a repeat of the request on a new connection and the second slide.
    EXPECT_EQ(addOrders, 1);
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("The exchange did not confirm the order"))) << snackText().toStdString();
    EXPECT_TRUE(page->outcomeUnknown());
    EXPECT_TRUE(slideLocked(page));
    EXPECT_EQ(navigator->current(), page);
}
