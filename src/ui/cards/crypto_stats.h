#pragma once
// The price-change statistics of one coin: the day's change always, and on request the change against
// the daily candle 30, 90 and 360 days back and the current spread. The candles are fetched once, a
// little after the view appears; every new price of the owner updates the rows at once.
#include "model/ohlc_data.h"
#include "model/order.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MainState;
class QLabel;
class QToolButton;
class QVBoxLayout;

class CryptoStats : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCandleDelay{2000};
    static constexpr int kDailyMinutes = 1440;

    struct Prices
    {
        double price = 0.0;
        double spread = 0.0;
        double ask = 0.0;
        double bid = 0.0;
    };
    using Clock = std::function<QDateTime()>;

    // delay: the wait before the candles are asked for; empty: a real timer. clock: now; empty: the
    // system clock.
    CryptoStats(std::shared_ptr<MainState> mainState, std::optional<Order> order, std::optional<TickerInfo> tickerInfo,
                Prices prices, Delay delay = {}, Clock clock = {}, QWidget *parent = nullptr);

    // The owner's new prices.
    void update(Prices prices);

    static std::optional<OHLCData> getOHLCEntryFromNDays(const QList<OHLCData> &candles, const QDateTime &now, int days);
    static QString pairName(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    bool hasCandles() const { return candles_.has_value() && !candles_->isEmpty(); }
    QToolButton *expandButton() const { return expand_; }
    QToolButton *spreadInfoButton() const { return spreadInfo_; }
    // The text of each row shown now (label and value), top to bottom.
    QStringList rowTexts() const;
    QString spreadInfoText() const;

private:
    void refresh();

    std::shared_ptr<MainState> mainState_;
    std::optional<Order> order_;
    std::optional<TickerInfo> ticker_;
    Prices prices_;
    Clock clock_;
    bool expanded_ = false;
    std::optional<QList<OHLCData>> candles_;
    QWidget *content_;
    QLabel *labels_[4];
    QLabel *values_[4];
    QWidget *rows_[5];
    QLabel *spreadText_;
    QToolButton *expand_;
    QToolButton *spreadInfo_;
};
