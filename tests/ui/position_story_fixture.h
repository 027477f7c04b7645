#pragma once
// The world of the stories where one position meets several screens: the real screens on the
// navigator with the application's openers, over a Kraken-named connector whose sales and buys are
// scripted and journalled (ScriptedOrderConnector), the fake backend behind the lists, and a main
// window at the stack's root.
#include "account_fixture.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "scripted_order_connector.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/kit/run_for.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/sell_crypto.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_slider_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

class PositionStoryFixture : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        PositionsInFlight::shared().reset();
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        connector = std::make_shared<ScriptedOrderConnector>(user(), world, script);
        state = std::make_shared<MainState>(connector, client(), user(), options());
        mainWindow = new QLabel(QStringLiteral("main window"));
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        navigator->replace(mainWindow);
        stack.resize(1000, 800);
        stack.show();
    }
    void TearDown() override
    {
        // Runs still held by a gate end here, before the world they run in goes.
        if (script->gate)
            while (script->gate->pending() > 0) {
                script->gate->release();
                settle();
            }
        settle();
        PositionsInFlight::shared().reset();
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }

    // A position of `amount` units of asset, numbered id, its ticker numbered the same.
    static Order position(qint64 id, const QString &asset, double amount)
    {
        Json ticker = FakeBackend::tickerRecord(id, asset, asset + QStringLiteral(" coin"), 10.0);
        ticker["tradingPair"]["ordermin"] = 0.01;
        ticker["tradingPair"]["lot_decimals"] = 4;
        return Order::fromJson(FakeBackend::positionRecord(id, ticker, amount, 8.0));
    }

    // Pushes a page as a screen below would, keeping what its push answers.
    void pushRecorded(QWidget *page, std::optional<QVariant> *answer = nullptr)
    {
        std::optional<QVariant> *into = answer ? answer : &ignored;
        runFor(&pusher, navigator->push(page), [into](QVariant v) { *into = std::move(v); });
    }
    // Waits until the sell page on top is ready and types the amount in units of the asset.
    static void typeAmount(SellCrypto *page, const QString &amount)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
        page->amountField()->switchBaseCurrency();
        page->amountField()->lineEdit()->setText(amount);
        ASSERT_FALSE(page->submitDisabled()) << page->errorText().toStdString();
    }
    // A sell page of the position pushed on top, the amount typed.
    SellCrypto *openSell(const Order &order, const QString &amount, std::optional<QVariant> *answer = nullptr)
    {
        auto *page = new SellCrypto(state, order, services());
        pushRecorded(page, answer);
        typeAmount(page, amount);
        return page;
    }

    // The user's slide: the control's own action (busy guard, gate, submission).
    static void slide(QWidget *page) { page->findChild<SubmitSliderButton *>()->submit(); }
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void dismissSnack()
    {
        if (TopSnackBar *shown = TopSnackBar::current())
            shown->dismiss();
    }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }
    QWidget *snackWindow() const { return TopSnackBar::current() ? TopSnackBar::current()->parentWidget() : nullptr; }
    // The sales the exchange received.
    QStringList sales() const { return script->journal.filter(QRegularExpression(QStringLiteral("^sell "))); }
    // Releases the held requests one at a time until `count` were made and none waits.
    void releaseUntil(int count)
    {
        while (script->journal.size() < count || script->gate->pending() > 0) {
            if (!TestAsync::spinUntil([&] { return script->gate->pending() > 0 || script->journal.size() >= count; }))
                return;
            script->gate->release();
            settle();
        }
    }

    std::shared_ptr<OrderScript> script = std::make_shared<OrderScript>();
    std::shared_ptr<ScriptedOrderConnector> connector;
    std::shared_ptr<MainState> state;
    QLabel *mainWindow = nullptr;
    QObject pusher;
    std::optional<QVariant> ignored;
    const AppLocalizations *previousTexts = nullptr;
};
