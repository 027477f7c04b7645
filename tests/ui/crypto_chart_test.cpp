#include "chart_fixture.h"

#include "core/debug_log.h"
#include "ui/cards/crypto_stats.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/asset_live_price_widget.h"
#include "ui/trading/candle_chart_view.h"
#include "ui/trading/chart_rules.h"
#include "ui/trading/crypto_chart.h"
#include "ui/cards/live_price_poller.h"

#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QDateTimeAxis>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace ChartRules;

namespace {

TEST(ChartRules, ReloadDueByIntervalAndMinute)
{
    struct Case
    {
        int interval;
        int minute;
        bool due;
    };
    const Case cases[] = {
        {1, 0, true},      {1, 7, true},       {1, 59, true},      //
        {15, 0, true},     {15, 15, true},     {15, 30, true},     {15, 45, true},
        {15, 1, false},    {15, 14, false},    {15, 44, false},    //
        {60, 0, true},     {60, 15, false},    {60, 30, false},    {60, 59, false},
        {1440, 0, false},  {1440, 15, false},  {10080, 0, false},  {10080, 30, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reloadDue(c.interval, c.minute), c.due) << c.interval << " min at minute " << c.minute;
}

TEST(ChartRules, TimeFramesInButtonOrder)
{
    QStringList labels;
    QList<int> minutes;
    for (const TimeFrame &f : timeFrames()) {
        labels << f.label;
        minutes << f.minutes;
    }
    EXPECT_EQ(labels, (QStringList{"1m", "15m", "1h", "1D", "1W"}));
    EXPECT_EQ(minutes, (QList<int>{1, 15, 60, 1440, 10080}));
    EXPECT_EQ(timeFrames().at(kInitialTimeFrame).label, QStringLiteral("1h"));
}

TEST(ChartRules, PriceEventChangesOnlyTheLastClose)
{
    const QList<OHLCData> before = ChartFixture::hourly();
    const QList<OHLCData> after = applyPriceEvent(before, 50000.0);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size() - 1; ++i)
        EXPECT_EQ(after[i].toString(), before[i].toString());
    // Above the candle's high: the close moves, the high and low stay as reported.
    EXPECT_EQ(after.last().close, 50000.0);
    EXPECT_EQ(after.last().x, before.last().x);
    EXPECT_EQ(after.last().open, before.last().open);
    EXPECT_EQ(after.last().high, before.last().high);
    EXPECT_EQ(after.last().low, before.last().low);
    EXPECT_TRUE(applyPriceEvent({}, 50000.0).isEmpty());
}

TEST(ChartRules, PriceLabelStandsOneIntervalRightOfTheLastCandle)
{
    const ColorNotifier colors;
    const QDateTime last(QDate(2024, 1, 30), QTime(17, 0));
    QList<OHLCData> candles{ChartFixture::candle(last.addSecs(-3600), 1, 2, 0.5, 1.5), ChartFixture::candle(last, 1, 2, 0.5, 1.2)};
    struct Case
    {
        int minutes;
        QDateTime x;
    };
    const Case cases[] = {{1, last.addSecs(60)}, {60, last.addSecs(3600)}, {1440, last.addDays(1)}, {10080, last.addDays(7)}};
    for (const Case &c : cases) {
        const auto label = priceLabel(candles, c.minutes, QStringLiteral("€"), 0, colors);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->x, c.x) << c.minutes;
        EXPECT_EQ(label->y, 1.2);
    }
    EXPECT_FALSE(priceLabel({}, 60, QStringLiteral("€"), 0, colors));
}

TEST(ChartRules, PriceLabelTextAndColour)
{
    const ColorNotifier colors;
    auto withClose = [](double close) {
        return QList<OHLCData>{ChartFixture::candle(QDateTime(QDate(2024, 1, 30), QTime(17, 0)), close, close, close, close)};
    };
    EXPECT_EQ(priceLabel(withClose(0.5), 60, QStringLiteral("€"), 0, colors)->text, QStringLiteral("€0.5000"));
    EXPECT_EQ(priceLabel(withClose(50000.0), 60, QStringLiteral("€"), 0, colors)->text, QStringLiteral("€50,000.00"));
    EXPECT_EQ(priceLabel(withClose(1.5), 60, QStringLiteral("$"), 0, colors)->text, QStringLiteral("$1.50"));

    const auto bg = [&](double change) { return priceLabel(withClose(1), 60, QStringLiteral("€"), change, colors)->background; };
    EXPECT_EQ(bg(0.3), colors.colorProfit());
    EXPECT_EQ(bg(-0.3), colors.colorLoss());
    EXPECT_EQ(bg(std::nan("")), colors.colorLoss());
    EXPECT_EQ(bg(0), colors.getChartPriceChangeColor(0));
    EXPECT_NE(bg(0), bg(0.3));
    EXPECT_NE(bg(0), bg(-0.3));
}

TEST(ChartRules, PurchaseMarkerOnlyWithAPurchaseDate)
{
    Order order = ChartFixture::position();
    const QDateTime bought(QDate(2024, 1, 30), QTime(16, 30));
    EXPECT_FALSE(purchaseMarker(std::nullopt, order));
    EXPECT_FALSE(purchaseMarker(QDateTime(), order));

    const auto timeOnly = purchaseMarker(bought, std::nullopt);
    ASSERT_TRUE(timeOnly);
    EXPECT_EQ(timeOnly->x, bought);
    EXPECT_FALSE(timeOnly->y);

    const auto full = purchaseMarker(bought, order);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->x, bought);
    EXPECT_EQ(full->y, std::optional<double>(43400.0));
}

TEST(ChartRules, PriceAxisSpeaksTheApplicationsLanguageAtTheCurrencysDecimals)
{
    struct Case
    {
        const char *language;
        double value;
        int decimals;
        QString text;
    };
    const QString nbsp(QChar(0xA0));
    const Case cases[] = {
        {"en", 94171.968, 2, QStringLiteral("€94,171.97")}, // not "94 171,968 €"
        {"de", 94171.968, 2, QStringLiteral("94.171,97") + nbsp + QStringLiteral("€")},
        {"en", 0.0000123, 8, QStringLiteral("€0.00001230")},
        {"en", -0.001, 2, QStringLiteral("€0.00")}, // never a negative zero
    };
    for (const Case &c : cases) {
        const QString language = QLatin1String(c.language);
        EXPECT_EQ(priceAxisText(c.value, language, QStringLiteral("€"), c.decimals), c.text) << c.language << c.value;
        // The axis pattern puts the number where the language puts it; the chart fills it in with the
        // same locale.
        const QString format = priceAxisFormat(language, QStringLiteral("€"), c.decimals);
        const QString number = axisLocale(language).toString(c.value < 0 ? 0.0 : c.value, 'f', c.decimals);
        EXPECT_EQ(QString(format).replace(QStringLiteral("%.") + QString::number(c.decimals) + QLatin1Char('f'), number), c.text)
            << format.toStdString();
    }
    EXPECT_EQ(priceAxisText(5.0, QStringLiteral("en"), QStringLiteral("$"), 2), QStringLiteral("$5.00"));
}

TEST(ChartRules, AxisDecimalsTellNeighbouringLabelsApart)
{
    EXPECT_EQ(axisDecimals(90000.0, 95000.0, 6), 2); // the currency's two at least
    EXPECT_EQ(axisDecimals(1.0, 1.5, 6), 2);
    EXPECT_EQ(axisDecimals(0.00001, 0.00002, 6), 7); // a step of 0.000002
    EXPECT_EQ(axisDecimals(5.0, 5.0, 6), 2);
    EXPECT_EQ(axisDecimals(0.0, 1e-30, 6), 10);
}

TEST(ChartRules, FullRangeLeavesRoomForTheLabelOnTheRight)
{
    const QList<OHLCData> candles = ChartFixture::hourly();
    const auto range = fullRange(candles, 60);
    ASSERT_TRUE(range);
    const qint64 first = candles.first().x.toMSecsSinceEpoch();
    const qint64 last = candles.last().x.toMSecsSinceEpoch();
    EXPECT_LE(range->fromMs, first - 3600 * 1000);
    EXPECT_GE(range->toMs, last + 2 * 3600 * 1000);
    EXPECT_FALSE(fullRange({}, 60));
}

TEST(ChartRules, ZoomKeepsTheTimeUnderThePointerAndStaysInside)
{
    // Zooming in by 2 at the middle shows the middle half.
    Zoom z = zoomAt({}, 2.0, 0.5);
    EXPECT_DOUBLE_EQ(z.factor, 0.5);
    EXPECT_DOUBLE_EQ(z.position, 0.25);
    // The anchor's time stays where it was: at 30 % of the window before and after.
    const Zoom before{0.5, 0.25};
    const Zoom after = zoomAt(before, 1.25, 0.3);
    EXPECT_NEAR(before.position + 0.3 * before.factor, after.position + 0.3 * after.factor, 1e-12);
    // Zooming out never goes past the whole range, nor in past the narrowest window.
    EXPECT_EQ(zoomAt(before, 0.01, 0.5), (Zoom{1.0, 0.0}));
    EXPECT_DOUBLE_EQ(zoomAt({}, 1e9, 0.5).factor, kMinZoomFactor);
    // Zooming at the left edge of a window at the end keeps it inside.
    const Zoom atEnd = zoomAt({0.5, 0.5}, 0.8, 1.0);
    EXPECT_LE(atEnd.position + atEnd.factor, 1.0 + 1e-12);
    // Nonsense scales change nothing.
    EXPECT_EQ(zoomAt(before, 0, 0.5), before);
    EXPECT_EQ(zoomAt(before, std::nan(""), 0.5), before);
}

TEST(ChartRules, PanStopsAtBothEnds)
{
    EXPECT_EQ(panBy({}, 0.5), (Zoom{1.0, 0.0})); // nothing to pan at full range
    const Zoom half{0.5, 0.25};
    EXPECT_DOUBLE_EQ(panBy(half, 0.2).position, 0.35);
    EXPECT_DOUBLE_EQ(panBy(half, 5).position, 0.5);
    EXPECT_DOUBLE_EQ(panBy(half, -5).position, 0.0);
    EXPECT_DOUBLE_EQ(panBy(half, 0.2).factor, 0.5);
}

TEST(ChartRules, SelectionShowsJustTheSelectedPart)
{
    const Zoom z = zoomToSelection({0.5, 0.5}, 0.75, 0.25); // drawn right to left
    EXPECT_DOUBLE_EQ(z.factor, 0.25);
    EXPECT_DOUBLE_EQ(z.position, 0.625);
    EXPECT_EQ(zoomToSelection({0.5, 0.5}, 0.3, 0.3), (Zoom{0.5, 0.5})); // a click is no selection
    const Zoom tiny = zoomToSelection({}, 0.5, 0.5001);
    EXPECT_DOUBLE_EQ(tiny.factor, kMinZoomFactor);
    EXPECT_NEAR(tiny.position + tiny.factor / 2, 0.50005, 1e-9);

    const TimeRange full{1000, 11000};
    const TimeRange shown = visibleRange(full, {0.25, 0.5});
    EXPECT_EQ(shown.fromMs, 6000);
    EXPECT_EQ(shown.toMs, 8500);
    EXPECT_EQ(visibleRange(full, {}).fromMs, 1000);
    EXPECT_EQ(visibleRange(full, {}).toMs, 11000);
}

class CryptoChartTest : public ChartFixture
{
protected:
    void TearDown() override
    {
        chart.reset();
        ChartFixture::TearDown();
    }
    CryptoChart *open(std::optional<Order> order, std::optional<TickerInfo> ticker, std::optional<QDateTime> kaufdatum = {},
                      PriceType side = PriceType::ask)
    {
        CryptoChart::Params p;
        p.order = std::move(order);
        p.tickerInfo = std::move(ticker);
        p.mainState = state;
        p.kaufdatum = kaufdatum;
        p.priceType = side;
        chart = std::make_unique<CryptoChart>(p, services());
        chart->resize(900, 700);
        chart->show();
        settle();
        return chart.get();
    }
    int candleSets() const { return chart->chartView()->series()->count(); }
    double lastShownClose() const
    {
        const auto sets = chart->chartView()->series()->sets();
        return sets.isEmpty() ? std::nan("") : sets.last()->close();
    }
    std::unique_ptr<CryptoChart> chart;
};

TEST_F(CryptoChartTest, LoadsAtOnceAndOnceMoreAfterFiveSeconds)
{
    DebugLog::Capture log;
    market->candles = hourly();
    open(std::nullopt, xbt());
    ASSERT_EQ(market->ohlcRequests.size(), 1);
    EXPECT_EQ(market->ohlcRequests[0], (QPair<QString, int>(QStringLiteral("XBTEUR"), 60)));
    EXPECT_EQ(chart->candles().size(), 3);
    EXPECT_EQ(candleSets(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("Chart shows 3 candles of XBTEUR at 60 min")));
    EXPECT_FALSE(log.contains(QStringLiteral("Chart data was reloaded")));

    EXPECT_EQ(delay->releaseOnly(CryptoChart::kReloadDelay), 1);
    settle();
    EXPECT_EQ(market->ohlcRequests.size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Chart data was reloaded")));
    // The one-shot does not come back.
    EXPECT_EQ(delay->releaseOnly(CryptoChart::kReloadDelay), 0);
}

TEST_F(CryptoChartTest, PairComesFromTheTickerElseThePosition)
{
    market->candles = hourly();
    TickerInfo eth = TickerInfo::empty();
    eth.altname = QStringLiteral("ETHEUR");
    open(position(), eth);
    EXPECT_EQ(market->ohlcRequests.last().first, QStringLiteral("ETHEUR"));
    chart.reset();
    open(position(), std::nullopt);
    EXPECT_EQ(market->ohlcRequests.last().first, QStringLiteral("XBTEUR"));
}

TEST_F(CryptoChartTest, MinuteCheckReloadsOnlyWhenTheFrameHasANewCandle)
{
    DebugLog::Capture log;
    market->candles = hourly();
    open(std::nullopt, xbt());
    EXPECT_EQ(chart->refreshTimer()->interval(), 60000);
    EXPECT_TRUE(chart->refreshTimer()->isActive());
    EXPECT_FALSE(chart->refreshTimer()->isSingleShot());

    struct Case
    {
        int frame;
        int minute;
        bool reloads;
    };
    const Case cases[] = {{2, 0, true}, {2, 15, false}, {1, 45, true}, {1, 44, false}, {0, 13, true}, {3, 0, false}, {4, 0, false}};
    for (const Case &c : cases) {
        chart->selectTimeFrame(c.frame);
        settle();
        const qsizetype before = market->ohlcRequests.size();
        log.clear();
        now = QDateTime(QDate(2026, 3, 14), QTime(12, c.minute));
        chart->refreshCheck();
        settle();
        EXPECT_EQ(market->ohlcRequests.size() - before, c.reloads ? 1 : 0) << "frame " << c.frame << " minute " << c.minute;
        EXPECT_TRUE(log.contains(QStringLiteral("Updating OHLC data")));
    }
}

TEST_F(CryptoChartTest, TimeFrameKeepsTheOldCandlesUntilTheNewArrive)
{
    market->candles = hourly();
    open(std::nullopt, xbt());
    market->candleGate = std::make_shared<ManualDelay>();
    QList<OHLCData> daily{candle(QDateTime(QDate(2024, 1, 29), QTime(1, 0)), 42000, 44000, 41000, 43000)};
    market->candles = daily;
    QTest::mouseClick(chart->findChild<QPushButton *>(QStringLiteral("timeFrame_1D")), Qt::LeftButton);
    settle();
    EXPECT_EQ(chart->intervalMinutes(), 1440);
    EXPECT_EQ(chart->timeFrameIndex(), 3);
    EXPECT_TRUE(chart->findChild<QPushButton *>(QStringLiteral("timeFrame_1D"))->isChecked());
    EXPECT_FALSE(chart->findChild<QPushButton *>(QStringLiteral("timeFrame_1h"))->isChecked());
    EXPECT_EQ(market->ohlcRequests.last(), (QPair<QString, int>(QStringLiteral("XBTEUR"), 1440)));
    EXPECT_EQ(candleSets(), 3);
    market->candleGate->release();
    settle();
    EXPECT_EQ(candleSets(), 1);
    EXPECT_EQ(lastShownClose(), 43000.0);
}

TEST_F(CryptoChartTest, TheLatestLoadWinsWhateverOrderTheAnswersCome)
{
    market->candles = hourly();
    market->candleGate = std::make_shared<ManualDelay>();
    open(std::nullopt, xbt()); // asks for hourly candles
    market->candles = QList<OHLCData>{candle(QDateTime(QDate(2024, 1, 29), QTime(1, 0)), 42000, 44000, 41000, 43000)};
    chart->selectTimeFrame(3); // asks for daily ones
    market->candleGate->releaseOnly(std::chrono::milliseconds(1440));
    settle();
    EXPECT_EQ(candleSets(), 1);
    // The hourly answer comes late and is dropped.
    market->candleGate->releaseOnly(std::chrono::milliseconds(60));
    settle();
    EXPECT_EQ(candleSets(), 1);
    EXPECT_EQ(lastShownClose(), 43000.0);
}

TEST_F(CryptoChartTest, AFailedLoadKeepsThePreviousCandlesAndSaysNothing)
{
    market->candles = hourly();
    open(std::nullopt, xbt());
    market->candles.reset();
    chart->selectTimeFrame(0);
    settle();
    EXPECT_EQ(market->ohlcRequests.last().second, 1);
    EXPECT_EQ(candleSets(), 3);
    EXPECT_EQ(chart->candles().size(), 3);
}

TEST_F(CryptoChartTest, LiveBidMovesTheLastCloseAndTheLabel)
{
    market->candles = hourly();
    open(position(), std::nullopt, position().kaufdatum, PriceType::ask);
    chart->livePrice()->poller()->tick();
    market->quotes.append(TickerPrice{43600.0, 0, 43650.0, 0}); // bid, bid volume, ask, ask volume
    market->quoteGate->release();
    settle();
    // The bid, though the line follows the ask.
    EXPECT_EQ(chart->candles().last().close, 43600.0);
    EXPECT_EQ(chart->candles().last().high, 43594.6);
    EXPECT_EQ(lastShownClose(), 43600.0);
    EXPECT_GT(chart->lastChange(), 0);
    EXPECT_EQ(chart->chartView()->priceLabelText(), QStringLiteral("€43,600.00"));
    EXPECT_TRUE(chart->chartView()->priceLabelVisible());
    EXPECT_TRUE(chart->chartView()->markerVisible());
    // The statistics take the quote's sides, the bid as their price.
    EXPECT_TRUE(chart->stats()->spreadInfoText().startsWith(QStringLiteral("Ask: 43,650.00\nBid: 43,600.00\nSpread: 0.11%")))
        << chart->stats()->spreadInfoText().toStdString();
}

TEST_F(CryptoChartTest, AQuoteBeforeTheFirstCandlesChangesOnlyTheStatistics)
{
    market->candleGate = std::make_shared<ManualDelay>();
    market->candles = hourly();
    open(std::nullopt, xbt());
    chart->onPriceChange(PriceChangeEvent(43650.0, 43600.0, 1.0));
    EXPECT_TRUE(chart->candles().isEmpty());
    EXPECT_FALSE(chart->chartView()->priceLabelVisible());
    market->candleGate->release();
    settle();
    // The candles as the exchange sent them: the earlier quote is not replayed onto them.
    EXPECT_EQ(chart->candles().last().close, 43409.5);
}

TEST_F(CryptoChartTest, WithoutPurchaseDateNoMarker)
{
    market->candles = hourly();
    open(position(), std::nullopt, std::nullopt);
    EXPECT_FALSE(chart->chartView()->markerVisible());
    EXPECT_TRUE(chart->chartView()->priceLabelVisible());
}

TEST_F(CryptoChartTest, WheelZoomsTimeOnlyAndResetRestoresTheWholeRange)
{
    DebugLog::Capture log;
    market->candles = hourly();
    open(std::nullopt, xbt());
    CandleChartView *view = chart->chartView();
    const QDateTime fullFrom = view->timeAxis()->min();
    const QDateTime fullTo = view->timeAxis()->max();
    const QPoint centre = view->viewport()->rect().center();
    QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_LT(view->zoom().factor, 1.0);
    EXPECT_LT(view->timeAxis()->min().msecsTo(view->timeAxis()->max()), fullFrom.msecsTo(fullTo));

    // Dragging to the left shows later times.
    const qint64 fromBefore = view->timeAxis()->min().toMSecsSinceEpoch();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(view->viewport(), centre - QPoint(60, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre - QPoint(60, 0));
    EXPECT_GT(view->timeAxis()->min().toMSecsSinceEpoch(), fromBefore);

    QTest::mouseClick(chart->resetButton(), Qt::LeftButton);
    EXPECT_EQ(view->zoom(), Zoom{});
    EXPECT_EQ(view->timeAxis()->min(), fullFrom);
    EXPECT_EQ(view->timeAxis()->max(), fullTo);
    EXPECT_TRUE(log.contains(QStringLiteral("Reset pan")));
    EXPECT_EQ(market->ohlcRequests.size(), 1); // resetting does not reload
}

TEST_F(CryptoChartTest, AClickPlacesTheCrosshairAndItStays)
{
    market->candles = hourly();
    open(std::nullopt, xbt());
    CandleChartView *view = chart->chartView();
    EXPECT_FALSE(view->crosshairVisible());
    const QPoint centre = view->viewport()->rect().center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(view->crosshairVisible());
    EXPECT_TRUE(view->crosshairTimeText().startsWith(QStringLiteral("2024-01-30")));
    EXPECT_TRUE(view->crosshairPriceText().contains(QStringLiteral("€")));
    // A redraw by a live quote keeps it.
    chart->onPriceChange(PriceChangeEvent(43450.0, 43440.0, 0.0));
    EXPECT_TRUE(view->crosshairVisible());
}

TEST_F(CryptoChartTest, ClosingStopsTheChecksAndThePricePoll)
{
    market->candles = hourly();
    open(std::nullopt, xbt());
    QPointer<QTimer> refresh = chart->refreshTimer();
    QPointer<QTimer> poll = chart->livePrice()->poller()->timer();
    ASSERT_TRUE(refresh && poll);
    EXPECT_TRUE(poll->isActive());
    EXPECT_EQ(poll->interval(), 5000);
    chart.reset();
    EXPECT_FALSE(refresh);
    EXPECT_FALSE(poll);
    // The pending 5-second reload resumes into nothing.
    DebugLog::Capture log;
    const qsizetype requests = market->ohlcRequests.size();
    delay->releaseOnly(CryptoChart::kReloadDelay);
    settle();
    EXPECT_EQ(market->ohlcRequests.size(), requests);
    EXPECT_FALSE(log.contains(QStringLiteral("Chart data was reloaded")));
}

} // namespace
