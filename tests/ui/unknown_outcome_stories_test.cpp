// Stories of every money screen whose order reached the exchange while the answer did not: the relay
// places the order and a gateway in front of it answers with its 504 page. The user must read that the
// outcome is not confirmed and where to look, the figures reload, and the screen never sends the same
// order again: after the user's second attempt the exchange has still seen exactly one.
#include "account_fixture.h"
#include "real_kraken.h"
#include "api/backend_api.h"
#include "api/exchanges/kraken_api.h"
#include "core/exceptions.h"
#include "core/integration_key.h"
#include "fakes/fake_kraken.h"
#include "l10n/app_localizations.h"
#include "storage/key_storage.h"
#include "ui/batch/batch_sell.h"
#include "ui/batch/realize_losses_and_rebuy.h"
#include "ui/funds/withdraw_confirm.h"
#include "ui/orders/open_kraken_order_card.h"
#include "ui/orders/open_orders.h"
#include "ui/packages/package_info_buy_page.h"
#include "ui/packages/package_rules.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/buy_crypto.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/shimmer_label.h"
#include "ui/widgets/slider_button.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_slider_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// What a gateway in front of the relay answers when the exchange took too long: its own HTML page.
const QByteArray kGatewayPage = "<html>\r\n<head><title>504 Gateway Time-out</title></head>\r\n<body>\r\n<center><h1>504 "
                                "Gateway Time-out</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";

// A Kraken connector whose money actions go through the real relay client to the fake backend (which
// records each as placed and answers the gateway's page); everything else is the plain fake's.
class GatewayConnector : public FakeConnector
{
public:
    // The connector shares ownership of the relay client with the fixture's state, so its money
    // calls can still reach the relay for as long as the connector itself lives. Name, user and
    // world go to the base class, which goes on answering the calls not overridden here.
    GatewayConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<BackendAPI> relay)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), relay_(std::move(relay))
    {
    }
    QString getBaseCurrency() const override { return QStringLiteral("EUR"); }
    QCoro::Task<AmountMap> getAccountBalanceMap() override { co_return AmountMap{{QStringLiteral("EUR"), 2500.0}}; }
    // Not a coroutine itself: it builds the form body and hands back the task of send(). An amount
    // of "0.5" gives ordertype=market&type=buy&volume=0.5&pair= followed by the ticker's altname,
    // or by nothing when it has none. The optional third argument is ignored.
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double>) override
    {
        return send(relay_, QStringLiteral("/0/private/AddOrder"),
                    QStringLiteral("ordertype=market&type=buy&volume=") + amount + QStringLiteral("&pair=")
                        + ticker.altname.value_or(QString()));
    }
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override
    {
        return send(relay_, QStringLiteral("/0/private/AddOrder"),
                    QStringLiteral("ordertype=market&type=sell&volume=") + amount + QStringLiteral("&pair=") + order.asset);
    }
    // Unlike buy, sell and withdrawFunds this has to return Json, so it awaits the relay's
    // response itself. The local copy of the relay pointer and the response live in the coroutine
    // frame, so nothing after the suspension reads the connector.
    QCoro::Task<Json> cancelOrder(QString txid) override
    {
        auto relay = relay_;
        QCoro::Task<HttpResponse> sent = send(relay, QStringLiteral("/0/private/CancelOrder"), QStringLiteral("txid=") + txid);
        const HttpResponse response = co_await std::move(sent);
        co_return response.json();
    }
    // Returns the same open order on each call, also after a cancel request. The cancel story
    // depends on this: the reloaded list must still show the order, so that a second attempt on it
    // can be made.
    QCoro::Task<QList<OpenKrakenOrder>> getOpenOrders() override
    {
        OpenKrakenOrder o;
        o.orderId = QStringLiteral("OB5VMB-B4U2U-DK2WRW");
        o.order = QStringLiteral("sell 0.01000000 XBTEUR @ limit 52000.0");
        o.vol = 0.01;
        o.price = 52000.0;
        o.pair = QStringLiteral("XBTEUR");
        o.status = QStringLiteral("open");
        o.opentm = 1705259439.563;
        o.vol_exec = 0.0;
        co_return QList<OpenKrakenOrder>{o};
    }
    QCoro::Task<HttpResponse> withdrawFunds(QString amount, QString key) override
    {
        return send(relay_, QStringLiteral("/0/private/Withdraw"),
                    QStringLiteral("asset=ZEUR&key=") + key + QStringLiteral("&amount=") + amount);
    }

private:
    // Static, with its parameters taken by value, so the coroutine frame holds the relay pointer
    // and both strings while the request is out. With references, the temporaries built in buy,
    // sell and withdrawFunds would be gone before the awaited answer arrives.
    static QCoro::Task<HttpResponse> send(std::shared_ptr<BackendAPI> relay, QString path, QString data)
    {
        RelayOptions options;
        QCoro::Task<HttpResponse> sent = relay->submit(path, data, QStringLiteral("key"), QStringLiteral("sign"), options);
        HttpResponse response = co_await std::move(sent);
        co_return response;
    }

    std::shared_ptr<BackendAPI> relay_;
};

// Each story follows one path: SetUp wires the relay handlers and the state, the test opens a
// screen and slides, the handler notes the order in placed and answers 504, and the test then
// tries again and checks that placed has not grown.
class UnknownOutcomeStoriesTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        // The current texts are remembered by address before English is set, because the stories
        // compare whole English sentences. TearDown puts the earlier texts back.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // The stories poll the current snack bar after the fact, so a message has to stay up long
        // enough to be read. The setting is global and lasts until TearDown resets it.
        TopSnackBar::setDurations({0, 60'000, 0});
        // The bought coins are static and outlive a single test, so they are cleared before and
        // after each one. Otherwise a package run could start with coins left over from an earlier
        // story.
        PackageRules::BoughtCoins::clearAll();
        for (const char *path : {"/0/private/AddOrder", "/0/private/CancelOrder", "/0/private/Withdraw"}) {
            // The path is noted before the gateway's page is returned, so placed counts what
            // reached the exchange whatever the screen makes of the answer. The captured pointer
            // refers to a string literal and stays valid after the loop.
            backend.onRelay(QStringLiteral("kraken"), QString::fromLatin1(path), [this, path](const Json &) {
                placed.append(QString::fromLatin1(path));
                return FakeResponse::text(kGatewayPage, 504, "text/html");
            });
        }
        // Built after the base SetUp, whose user, world and client it takes. The connector gets
        // the backend client as its relay, so orders end up at the handlers registered above.
        state = std::make_shared<MainState>(std::make_shared<GatewayConnector>(user(), world, client()), client(), user(),
                                            options());
        // This label is the bottom page of the navigator. The story of realized losses expects to
        // end on it, while the other screens stay on top of it after an unknown outcome.
        mainWindow = new QLabel(QStringLiteral("main window"));
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        navigator->replace(mainWindow);
        stack.resize(1000, 800);
        stack.show();
    }
    // Undoes the global settings made in SetUp before the base fixture is taken down. A setting
    // left behind would change texts or message times in the tests that follow.
    void TearDown() override
    {
        PackageRules::BoughtCoins::clearAll();
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }

    // Sets small order limits so the amounts used in the stories are accepted. Selling 0.5 at a
    // price of 10 is above the minimum of 0.01 and worth 5, above the minimum cost of 0.5; four
    // lot decimals also let 0.25 through unrounded.
    static Json tickerRecord(qint64 id, const QString &symbol, double price)
    {
        Json record = FakeBackend::tickerRecord(id, symbol, symbol + QStringLiteral(" coin"), price);
        record["tradingPair"]["ordermin"] = 0.01;
        record["tradingPair"]["costmin"] = 0.5;
        record["tradingPair"]["lot_decimals"] = 4;
        return record;
    }
    static Order position(qint64 id = 7, const QString &symbol = QStringLiteral("SOL"), double amount = 2.5)
    {
        return Order::fromJson(FakeBackend::positionRecord(id, tickerRecord(id, symbol, 10.0), amount, 18.0));
    }
    // The task returned by push is kept in pushes, so it lives as long as the fixture and not just
    // for this statement. The page comes back with its own type, which lets a test create and open
    // it in one line.
    template<typename Page>
    Page *open(Page *page)
    {
        pushes.push_back(navigator->push(page));
        return page;
    }
    // Triggers the submission directly, without playing a drag. The page must contain a
    // SubmitSliderButton, because the result of findChild is used unchecked.
    static void slide(QWidget *page) { page->findChild<SubmitSliderButton *>()->submit(); }
    // Either sign counts as locked: the slider is disabled, or its label has changed to a text
    // starting with "Check input".
    static bool slideLocked(QWidget *page)
    {
        auto *button = page->findChild<SubmitSliderButton *>();
        return !button->slider()->isEnabled() || button->textLabel()->text().startsWith(QStringLiteral("Check input"));
    }
    // When nothing more should happen there is no condition to wait for, so a fixed ten rounds of
    // events are run. They give a wrongly repeated request the chance to show up in placed before
    // it is checked.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // Gives an empty text while no message is up, so the polling conditions just fail to match and
    // are asked again.
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }
    // Releases the screen's pauses until the told text starts with what is expected.
    bool toldWhileReleasing(const QString &start)
    {
        // Releasing is part of the polled condition because a run can pause more than once: each
        // round lets a waiting pause go and then looks at the message. Without it the run would
        // stay in its first pause until the wait times out.
        return TestAsync::spinUntil([&] {
            if (delay->pending() > 0)
                delay->release();
            // The expected text may also stand further inside the message, since contains is
            // accepted as well.
            return snackText().startsWith(start) || snackText().contains(start);
        });
    }

    // Screens get this shared pointer when they are created, so a test that needs another
    // connector must replace it before opening its page.
    std::shared_ptr<MainState> state;
    QLabel *mainWindow = nullptr;
    std::vector<QCoro::Task<QVariant>> pushes;
    QStringList placed; // the money requests the relay carried to the exchange
    const AppLocalizations *previousTexts = nullptr;
};

// The sell and buy stories expect exactly this text. The batch and package stories look for it
// inside a longer message that also names the coin.
const QString kOrderUnknown = QStringLiteral("The exchange did not confirm the order. Check Open Orders, History or the "
                                             "exchange before trying again.");

TEST_F(UnknownOutcomeStoriesTest, SellAnsweredByAGatewayPageIsNotConfirmedAndSellsOnce)
{
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    auto *page = open(new SellCrypto(state, position(), services()));
    // The field changes its inBase state while events run. Switching has to wait for that, or it
    // would start from the other state and the 0.5 typed next would be meant in the other unit.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    page->amountField()->switchBaseCurrency();
    page->amountField()->lineEdit()->setText(QStringLiteral("0.5"));
    // Shows that the input was acceptable before the slide, so the lock checked later cannot come
    // from a bad amount.
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    slide(page);
    // Both conditions are needed: the slider is also not busy before the order has gone out, and a
    // noted order alone does not mean that the screen has finished with the answer.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->slider()->isBusy() && !placed.isEmpty(); }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == kOrderUnknown; })) << snackText().toStdString();
    EXPECT_NE(TopSnackBar::current()->type(), SnackBarType::error);
    EXPECT_TRUE(page->outcomeUnknown());
    EXPECT_TRUE(slideLocked(page));
    EXPECT_GE(reloads.count(), 1);
    EXPECT_EQ(navigator->current(), page);

    // The second attempt takes two ways, through the slider and by calling the page's submit
    // directly. The refusal must therefore sit in the page and not just in the disabled slider.
    slide(page);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    settle();
    // Comparing the whole list checks the number of requests and their path at once.
    EXPECT_EQ(placed, QStringList{QStringLiteral("/0/private/AddOrder")});
}

TEST_F(UnknownOutcomeStoriesTest, BuyAnsweredByAGatewayPageIsNotConfirmedAndBuysOnce)
{
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    TickerInfo sol = TickerInfo::fromJson(tickerRecord(3, QStringLiteral("SOL"), 100.0));
    auto *page = open(new BuyCrypto(sol, state, services()));
    // The amount can be judged only once the balance has arrived and the field has left its inBase
    // state. The 50 entered next buys 0.5 SOL at a price of 100, well above the limits in the
    // ticker record.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->availableBalance().has_value() && !page->amountField()->inBase(); }));
    page->amountField()->lineEdit()->setText(QStringLiteral("50"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == kOrderUnknown; })) << snackText().toStdString();
    // The warning also stands at the amount field, where it remains readable once the snack bar
    // has gone.
    EXPECT_EQ(page->amountField()->findChild<QLabel *>(QStringLiteral("anzahlError"))->text(), kOrderUnknown);
    EXPECT_TRUE(page->outcomeUnknown());
    EXPECT_TRUE(slideLocked(page));
    EXPECT_GE(reloads.count(), 1);

    // A changed amount must not open the lock again. The first order for 50 may have been carried
    // out, so an order for 60 would be a second purchase.
    page->amountField()->lineEdit()->setText(QStringLiteral("60"));
    slide(page);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    settle();
    EXPECT_EQ(placed.size(), 1);
}

TEST_F(UnknownOutcomeStoriesTest, WithdrawalAnsweredByAGatewayPageIsNotConfirmedAndSentOnce)
{
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    auto *page = open(new WithdrawConfirm(state, services(), QStringLiteral("20"), QStringLiteral("My Bank"),
                                          WithdrawalAddress(QStringLiteral("DE89370400440532013000"), true, QStringLiteral("ZEUR"),
                                                            QStringLiteral("My Bank"))));
    // The slide has to wait for the fee, since the page starts out without knowing it and the
    // story is about a withdrawal that was really sent.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->feeStatus() == WithdrawConfirm::FeeStatus::known; }));
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == MoneyOutcomes::unknownText(MoneyAction::Withdrawal); }))
        << snackText().toStdString();
    EXPECT_EQ(page->outcomeLabel()->text(), snackText());
    EXPECT_TRUE(page->locked());
    EXPECT_GE(reloads.count(), 1);

    slide(page);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    settle();
    EXPECT_EQ(placed, QStringList{QStringLiteral("/0/private/Withdraw")});
}

TEST_F(UnknownOutcomeStoriesTest, CancelAnsweredByAGatewayPageIsNotConfirmedAndSentOnce)
{
    AppPrefs prefs = services().prefs();
    TestAsync::await(prefs.init());
    auto *page = open(new OpenOrders(OpenOrders::Params{QString(), std::nullopt, std::nullopt, state}, services()));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading() && !page->cards().isEmpty(); }));
    page->cards().first()->cancelButton()->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == MoneyOutcomes::unknownText(MoneyAction::Cancel); }))
        << snackText().toStdString();
    // The first card may be gone after the reload, so the button is fetched again from the new
    // list. It belongs to the same order, because the connector returns an unchanged order id.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->isLoading() && !page->cards().isEmpty(); })) << "the list reloads";
    QPushButton *button = page->cards().first()->cancelButton();
    // The button must still be disabled on the reloaded card, so the unknown outcome has to be
    // remembered outside the card that was pressed.
    EXPECT_FALSE(button->isEnabled());
    button->click();
    // Qt ignores a click on a disabled button, so the page's own cancel is called too, which must
    // refuse the order by itself.
    page->cancel(page->orders().first());
    settle();
    EXPECT_EQ(placed, QStringList{QStringLiteral("/0/private/CancelOrder")});
    EXPECT_EQ(navigator->current(), page);
}

TEST_F(UnknownOutcomeStoriesTest, BatchSaleAnsweredByAGatewayPageIsNotConfirmedAndRunsOnce)
{
    // A known balance is put in first, so that finding it unavailable later shows the run
    // discarded it.
    state->userOverview.availableBalance.setItem(500.0);
    // Two positions are needed to see the run stop: SOL is sent first and stays unconfirmed, and a
    // single noted order at the end means that ETH was never sent.
    auto *page = open(new BatchSell(state, {position(1, QStringLiteral("SOL"), 0.25), position(2, QStringLiteral("ETH"), 3.0)},
                                    services()));
    slide(page);
    ASSERT_TRUE(toldWhileReleasing(QStringLiteral("Not confirmed: 0.25 SOL"))) << snackText().toStdString();
    EXPECT_TRUE(snackText().contains(kOrderUnknown)) << snackText().toStdString();
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable()) << "the balance is read again";
    EXPECT_EQ(navigator->current(), page);

    slide(page);
    EXPECT_FALSE(TestAsync::await(page->sell()));
    settle();
    EXPECT_EQ(placed.size(), 1) << "nothing after the unconfirmed sale, and no second run";
}

TEST_F(UnknownOutcomeStoriesTest, RealizeLossesAnsweredByAGatewayPageBuysNothingBackAndRunsOnce)
{
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    // The run returns to the main window and the page may be deleted on the way. The guarded
    // pointer then turns null instead of dangling.
    QPointer<RealizeLossesAndRebuy> page = open(new RealizeLossesAndRebuy(state, {position(1, QStringLiteral("SOL"), 2.0)}, services()));
    slide(page);
    ASSERT_TRUE(toldWhileReleasing(QStringLiteral("0 sold, 0 bought back, 1 not confirmed by the exchange (check Open Orders, "
                                                  "History or the exchange)")))
        << snackText().toStdString();
    EXPECT_GE(reloads.count(), 1);
    EXPECT_EQ(navigator->current(), mainWindow);
    EXPECT_EQ(placed.size(), 1) << "an unconfirmed sale is not bought back";

    // The run ended on the main window; a screen still alive does not run again.
    settle();
    // Plain processEvents does not reliably carry out deleteLater, so the pending deletions are
    // sent explicitly. After that the pointer tells truly whether the page still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (page) {
        EXPECT_FALSE(TestAsync::await(page->realize()));
    }
    settle();
    EXPECT_EQ(placed.size(), 1);
}

TEST_F(UnknownOutcomeStoriesTest, PackageAnsweredByAGatewayPageIsNotConfirmedLocksAndBuysOnce)
{
    // The package holds two coins for a total of 100, within the balance of 500 set below. XBT
    // comes first and stays unconfirmed, so a single noted order also proves that ETH was not
    // bought.
    const Json package{{"id", 9},
                       {"packageName", "Two"},
                       {"tickerInfoList", Json::array({tickerRecord(1, QStringLiteral("XBT"), 1.0), tickerRecord(2, QStringLiteral("ETH"), 2.0)})},
                       {"totalPackageValue", 100.0},
                       {"exchange", FakeBackend::exchangeRecord(1, QStringLiteral("Kraken"))},
                       {"baseCurrency", FakeBackend::fiatRecord(1, QStringLiteral("ZEUR"), QStringLiteral("EUR"), QStringLiteral("Euro"),
                                                                QStringLiteral("€"))}};
    state->userOverview.availableBalance.setItem(500.0);
    QSignalSpy reloads(&state->userOverview, &UserOverview::figuresChanged);
    auto *page = open(new PackageInfoBuyPage(TickerInfoPackage::fromJson(package), state, services()));
    slide(page);
    ASSERT_TRUE(toldWhileReleasing(QStringLiteral("Not confirmed: XBT coin"))) << snackText().toStdString();
    EXPECT_TRUE(snackText().contains(kOrderUnknown)) << snackText().toStdString();
    EXPECT_TRUE(page->isLocked());
    EXPECT_GE(reloads.count(), 1);

    slide(page);
    EXPECT_FALSE(TestAsync::await(page->submit()));
    settle();
    EXPECT_EQ(placed.size(), 1);
}

// The same through the real Kraken connector: it signs, the relay places the order, the gateway answers.
TEST_F(UnknownOutcomeStoriesTest, TheRealKrakenConnectorTellsAGatewayPageAfterAnOrderAsNotConfirmed)
{
    FakeKraken kraken;
    kraken.attachTo(backend);
    // Registered after attachTo, so that orders get the gateway's page while the rest of the
    // Kraken calls stay with the fake exchange.
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/AddOrder"), [this](const Json &) {
        placed.append(QStringLiteral("/0/private/AddOrder"));
        return FakeResponse::text(kGatewayPage, 504, "text/html");
    });
    auto connector = realKrakenOverFakes(kraken, backend, store, user(), storyTimeouts());
    ASSERT_NE(connector, nullptr);
    // Replaces the state from SetUp before a page is opened, so the sell screen works with the
    // real connector and not with GatewayConnector.
    state = std::make_shared<MainState>(connector, client(), user(), options());

    auto *page = open(new SellCrypto(state, position(), services()));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
    page->amountField()->switchBaseCurrency();
    page->amountField()->lineEdit()->setText(QStringLiteral("0.5"));
    ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    slide(page);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return snackText() == kOrderUnknown; }, 5000)) << snackText().toStdString();
    EXPECT_TRUE(slideLocked(page));
    slide(page);
    settle();
    EXPECT_EQ(placed.size(), 1);
}

} // namespace
