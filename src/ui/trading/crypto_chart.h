#pragma once
// The candle chart of one asset with its live price: a header with the coin and the live price line,
// the coin's statistics and market-data link, the candles, and the time-frame buttons with a zoom
// reset. Candles load at once, once more 5 s later, and whenever the minute check of a 60 s timer finds
// a new candle due for the chosen frame. Live quotes move the last candle's close.
//
// Timers and requests belong to this widget: closing it stops the periodic check and the live price
// poll, and a candle answer that arrives afterwards is dropped.
#include "model/ohlc_data.h"
#include "model/order.h"
#include "model/price_change_event.h"
#include "model/price_type.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AssetLivePriceWidget;
class CandleChartView;
class CryptoStats;
class MainState;
class QPushButton;
class QTimer;
class QToolButton;

class CryptoChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReloadDelay{5000};
    static constexpr std::chrono::milliseconds kRefreshPeriod{60000};
    static constexpr std::chrono::milliseconds kLivePricePeriod{5000};
    // Room above and below the chart: the chart is as high as the window minus this.
    static constexpr int kWindowRoom = 300;
    static constexpr int kMinChartHeight = 220;

    struct Params
    {
        std::optional<Order> order;
        std::optional<TickerInfo> tickerInfo;
        std::shared_ptr<MainState> mainState;
        std::optional<QDateTime> kaufdatum;
        PriceType priceType = PriceType::ask;
    };

    CryptoChart(Params params, ScreenServices services, QWidget *parent = nullptr);

    // The ticker the chart is about: the given ticker, else the position's, else the empty one.
    static TickerInfo shownTicker(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker);

    void loadChartData();
    // One firing of the 60 s timer.
    void refreshCheck();
    void onPriceChange(const PriceChangeEvent &event);
    void selectTimeFrame(int index);
    void resetZoom();

    const QList<OHLCData> &candles() const { return candles_; }
    int timeFrameIndex() const { return timeFrameIndex_; }
    int intervalMinutes() const { return intervalMinutes_; }
    double lastChange() const { return lastChange_; }
    QTimer *refreshTimer() const { return refreshTimer_; }
    CandleChartView *chartView() const { return view_; }
    AssetLivePriceWidget *livePrice() const { return live_; }
    CryptoStats *stats() const { return stats_; }
    QList<QPushButton *> timeFrameButtons() const { return frameButtons_; }
    QToolButton *resetButton() const { return reset_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void applyColours();
    void fitHeight();

    Params params_;
    ScreenServices services_;
    TickerInfo ticker_;
    QList<OHLCData> candles_;
    int timeFrameIndex_;
    int intervalMinutes_;
    double lastChange_ = 0.0;
    double price_ = 0.0;
    double spread_ = 0.0;
    double bid_ = 0.0;
    double ask_ = 0.0;
    quint64 loadGeneration_ = 0;

    QTimer *refreshTimer_;
    AssetLivePriceWidget *live_ = nullptr;
    CryptoStats *stats_ = nullptr;
    CandleChartView *view_ = nullptr;
    QList<QPushButton *> frameButtons_;
    QToolButton *reset_ = nullptr;
    QPointer<QObject> watchedWindow_;
};
