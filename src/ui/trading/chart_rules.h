#pragma once
// The candle chart's decisions, kept apart from the widgets: which time frames exist, when the periodic
// check reloads, how a live quote changes the candles, where the price label and the purchase marker
// stand, and the time-axis zoom and pan arithmetic.
#include "model/ohlc_data.h"
#include "model/order.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class ColorNotifier;

namespace ChartRules {

struct TimeFrame
{
    QString label;
    int minutes;
};

// "1m", "15m", "1h", "1D", "1W" in the order of their buttons.
const QList<TimeFrame> &timeFrames();
constexpr int kInitialTimeFrame = 2; // "1h"

// Whether the periodic check at this minute of the hour (local time) reloads candles of this interval:
// every check for 1 minute, each quarter hour for 15, the full hour for 60, never for days and weeks.
bool reloadDue(int intervalMinutes, int minuteOfHour);

// The last candle's close becomes the quote's bid; its time, open, high and low stay as the exchange
// gave them. No candles: nothing changes.
QList<OHLCData> applyPriceEvent(QList<OHLCData> candles, double bid);

struct PriceLabel
{
    QDateTime x; // near edge: one interval right of the last candle
    double y = 0.0; // the last close
    QString text;
    QColor background;
};

// The label over the last close; none without candles.
std::optional<PriceLabel> priceLabel(const QList<OHLCData> &candles, int intervalMinutes, const QString &currencySymbol,
                                     double lastChange, const ColorNotifier &colors);

struct PurchaseMarker
{
    QDateTime x;
    std::optional<double> y; // the unit price at purchase, when the position is known
};

std::optional<PurchaseMarker> purchaseMarker(const std::optional<QDateTime> &kaufdatum, const std::optional<Order> &order);

// The locale the price axis writes in: the application's language ("de": German separators and the
// symbol after the number; anything else English), never the system's.
QLocale axisLocale(const QString &language);
// The decimals the axis needs between low and high with tickCount labels: the currency's two, more
// when the steps are smaller than a cent (a sub-cent coin must not read 0.00 on every line).
int axisDecimals(double low, double high, int tickCount);
// The printf pattern of the price axis: the sign and layout of the language's currency format with the
// given symbol and decimals, the number itself localised by the chart (whose locale is axisLocale).
QString priceAxisFormat(const QString &language, const QString &symbol, int decimals);
// One price as the axis shows it, for the crosshair's tooltip.
QString priceAxisText(double value, const QString &language, const QString &symbol, int decimals);

// The time range the axis shows at zoom factor 1: the candles' span with one tick interval of room at
// both ends (at least one candle interval, so the price label has room on the right).
struct TimeRange
{
    qint64 fromMs = 0;
    qint64 toMs = 0;
    qint64 span() const { return toMs - fromMs; }
};
std::optional<TimeRange> fullRange(const QList<OHLCData> &candles, int intervalMinutes, int tickCount = 5);

// Zoom along the time axis: factor is the visible share of the full range (1 = everything), position
// the share of the full range left of the visible window. Position always stays in [0, 1 - factor].
struct Zoom
{
    double factor = 1.0;
    double position = 0.0;
    bool operator==(const Zoom &) const = default;
};
constexpr double kMinZoomFactor = 0.02;

Zoom clamp(Zoom zoom);
// Scales the visible window by 1/scale around an anchor given as a share (0..1) of the visible window;
// the time under the anchor stays where it is.
Zoom zoomAt(Zoom zoom, double scale, double anchor);
// Moves the visible window by a share of its own width (positive: later times).
Zoom panBy(Zoom zoom, double visibleShare);
// Shows only the part between two shares of the visible window (a drawn selection).
Zoom zoomToSelection(Zoom zoom, double fromShare, double toShare);
TimeRange visibleRange(const TimeRange &full, Zoom zoom);

} // namespace ChartRules
