/*
 * Builds the state for a chart test: the account fixture comes up first, the backend stops asking
 * for authentication, the texts become English, and a MainState is made around a connector that is
 * handed the fixture's market. Tests script that market, call settle to run queued work, and draw
 * on sample data whose prices and pair names agree. TearDown replaces the page, opens the gates,
 * then restores the texts and the base fixture.
 */
#pragma once
// The asset detail screen's world: a navigator and hand-released delays (AccountFixture) over a
// connector whose quotes and candles the test scripts and gates (ScriptedMarket).
#include "account_fixture.h"
#include "trading_fixture.h"

#include "l10n/app_localizations.h"
#include "model/ohlc_data.h"

#include <QCoreApplication>

class ChartFixture : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        // This keeps an address, not a copy, so it is read before the switch to English and the
        // object must live until TearDown.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        state = std::make_shared<MainState>(
            std::make_shared<ScriptedConnector>(QStringLiteral("kraken"), user(), world, market), client(), user(), options());
    }
    void TearDown() override
    {
        navigator->reset(new QWidget);
        // Whatever still waits is resumed, so no coroutine frame outlives the test.
        for (int i = 0; i < 4; ++i) {
            // One round may not be enough: a resumed coroutine can run on to its next delay or
            // gate, which a later round opens.
            delay->release();
            market->quoteGate->release();
            if (market->candleGate)
                market->candleGate->release();
            settle();
        }
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
public:
    static void settle()
    {
        // Handling one event can post another, so a single pass could return too early.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static OHLCData candle(const QDateTime &x, double open, double high, double low, double close)
    {
        OHLCData c;
        c.x = x;
        c.open = open;
        c.high = high;
        c.low = low;
        c.close = close;
        return c;
    }
    // Three hourly candles of XBT/EUR.
    static QList<OHLCData> hourly()
    {
        const QDateTime start(QDate(2024, 1, 30), QTime(15, 0));
        return {candle(start, 43437.5, 43593.7, 43355.5, 43361.1),
                candle(start.addSecs(3600), 43366.3, 43529.2, 43234.2, 43485.0),
                candle(start.addSecs(7200), 43497.5, 43594.6, 43316.4, 43409.5)};
    }
    static TickerInfo xbt()
    {
        TickerInfo t = TickerInfo::empty();
        t.id = 1;
        t.altname = QStringLiteral("XBTEUR");
        t.price = 43400.0;
        t.tradingPair.altname = QStringLiteral("XXBTZEUR");
        t.tradingPair.wsname = QStringLiteral("XBT/EUR");
        return t;
    }
    static Order position()
    {
        Order o = Order::empty();
        o.id = 7;
        o.asset = QStringLiteral("XBT");
        // Bought at the start of the second hourly candle; the current price is the third candle's
        // close, so the gain is 43409.5 - 43400.0 = 9.5 per unit.
        o.kaufdatum = QDateTime(QDate(2024, 1, 30), QTime(16, 0));
        o.stueckpreisZumKauf = 43400.0;
        o.stueckpreisAktuell = 43409.5;
        o.tradingPairName = QStringLiteral("XXBTZEUR");
        o.tickerInfo = xbt();
        return o;
    }

protected:
    std::shared_ptr<ScriptedMarket> market = std::make_shared<ScriptedMarket>();
    std::shared_ptr<MainState> state;
    const AppLocalizations *previousTexts = nullptr;
};
