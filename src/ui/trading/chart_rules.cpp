/*
 * Pure functions behind the candle chart, holding no state beyond a constant list of time frames.
 * Zoom windows are shares of the full time range: zoomAt, panBy and zoomToSelection each compute a
 * new window and pass it through clamp, and visibleRange turns it into milliseconds within what
 * fullRange returned. The remaining functions choose reload times, apply a live quote, build the
 * label and marker, and format prices, with axisLocale shared by the axis pattern and the single
 * price text.
 */
#include "ui/trading/chart_rules.h"

#include "ui/theme/color_notifier.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ChartRules {

const QList<TimeFrame> &timeFrames()
{
    // The order is part of the contract: kInitialTimeFrame is an index into this list, and 2 has
    // to remain the hourly frame.
    static const QList<TimeFrame> frames{{QStringLiteral("1m"), 1},
                                         {QStringLiteral("15m"), 15},
                                         {QStringLiteral("1h"), 60},
                                         {QStringLiteral("1D"), 1440},
                                         {QStringLiteral("1W"), 10080}};
    return frames;
}

bool reloadDue(int intervalMinutes, int minuteOfHour)
{
    switch (intervalMinutes) {
    case 1:
        return true;
    case 15:
        return minuteOfHour % 15 == 0;
    case 60:
        return minuteOfHour == 0;
    default:
        // Daily and weekly candles hardly move within a minute; the frame buttons and the first
        // reload fetch them.
        return false;
    }
}

// Works on its own copy; changing last() detaches the list, so the caller's candles stay as they
// were. The new close may lie outside low and high.
QList<OHLCData> applyPriceEvent(QList<OHLCData> candles, double bid)
{
    if (candles.isEmpty())
        return candles;
    // The live quote moves only the close: high and low keep what the exchange reported for the interval.
    candles.last().close = bid;
    return candles;
}

std::optional<PriceLabel> priceLabel(const QList<OHLCData> &candles, int intervalMinutes, const QString &currencySymbol,
                                     double lastChange, const ColorNotifier &colors)
{
    if (candles.isEmpty())
        return std::nullopt;
    const OHLCData &last = candles.last();
    PriceLabel label;
    // Widened before multiplying, so that a long interval can't overflow int. A candle at 14:00
    // with 60 minutes puts the label at 15:00.
    label.x = last.x.addSecs(qint64(intervalMinutes) * 60);
    label.y = last.close;
    label.text = currencySymbol + colors.formatCurrency(last.close);
    label.background = colors.getChartPriceChangeColor(lastChange);
    return label;
}

std::optional<PurchaseMarker> purchaseMarker(const std::optional<QDateTime> &kaufdatum, const std::optional<Order> &order)
{
    if (!kaufdatum || !kaufdatum->isValid())
        return std::nullopt;
    PurchaseMarker marker;
    marker.x = *kaufdatum;
    // Without an order y stays empty, and the view then draws the marker at the foot of the plot.
    if (order)
        marker.y = order->stueckpreisZumKauf;
    return marker;
}

QLocale axisLocale(const QString &language)
{
    // Compares the whole string, so a code with a region such as "de_AT" gets the English locale.
    if (language == QLatin1String("de"))
        return QLocale(QLocale::German, QLocale::Germany);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

int axisDecimals(double low, double high, int tickCount)
{
    constexpr int kCurrencyDecimals = 2;
    constexpr int kMostDecimals = 10;
    // Labels enclose one gap fewer than their count: six labels from 0 to 0.002 stand 0.0004
    // apart.
    const double step = tickCount > 1 ? (high - low) / (tickCount - 1) : high - low;
    if (!std::isfinite(step) || !(step > 0.0))
        return kCurrencyDecimals;
    // One decimal below the step's first digit tells neighbouring labels apart.
    const int needed = int(std::ceil(-std::log10(step))) + 1;
    // For a step of 0.0004, -log10 is about 3.4, rounded up to 4, plus one makes 5 decimals. A
    // step of 25 gives 0 and is raised to 2.
    return std::clamp(needed, kCurrencyDecimals, kMostDecimals);
}

QString priceAxisFormat(const QString &language, const QString &symbol, int decimals)
{
    const QLocale locale = axisLocale(language);
    QString pattern = locale.toCurrencyString(1.0, symbol, decimals);
    // Percent signs in the symbol are doubled before the placeholder goes in; done afterwards,
    // this would break the placeholder's own percent sign. For English, "$" and 2 decimals,
    // "$1.00" becomes "$%.2f".
    pattern.replace(QLatin1Char('%'), QStringLiteral("%%"));
    pattern.replace(locale.toString(1.0, 'f', decimals), QStringLiteral("%.") + QString::number(decimals) + QLatin1Char('f'));
    return pattern;
}

// With 2 decimals the threshold is 0.005, so -0.004 is written as zero instead of "-0.00".
QString priceAxisText(double value, const QString &language, const QString &symbol, int decimals)
{
    const QLocale locale = axisLocale(language);
    // A price that rounds to zero carries no sign.
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return locale.toCurrencyString(value, symbol, decimals);
}

std::optional<TimeRange> fullRange(const QList<OHLCData> &candles, int intervalMinutes, int tickCount)
{
    if (candles.isEmpty())
        return std::nullopt;
    // Scans all candles for the earliest and latest time, so the result doesn't depend on their
    // order.
    qint64 first = candles.first().x.toMSecsSinceEpoch();
    qint64 last = first;
    for (const OHLCData &c : candles) {
        first = std::min(first, c.x.toMSecsSinceEpoch());
        last = std::max(last, c.x.toMSecsSinceEpoch());
    }
    const qint64 candleMs = qint64(intervalMinutes) * 60 * 1000;
    // Hourly candles spanning 40 hours with 5 ticks give a tick of 10 hours, which is the room at
    // both ends. A single hourly candle has no span and gets one hour on the left and two on the
    // right, so the range isn't empty.
    const qint64 tick = tickCount > 1 ? (last - first) / (tickCount - 1) : 0;
    const qint64 room = std::max(tick, candleMs);
    // The price label starts one interval right of the last candle: keep two intervals free there.
    return TimeRange{first - room, last + std::max(room, 2 * candleMs)};
}

// Non-finite values are replaced first because NaN would pass through std::clamp. The factor is
// limited before the position, whose upper bound depends on it: factor 0.25 with position 0.9 ends
// at 0.75.
Zoom clamp(Zoom zoom)
{
    if (!std::isfinite(zoom.factor))
        zoom.factor = 1.0;
    if (!std::isfinite(zoom.position))
        zoom.position = 0.0;
    zoom.factor = std::clamp(zoom.factor, kMinZoomFactor, 1.0);
    zoom.position = std::clamp(zoom.position, 0.0, 1.0 - zoom.factor);
    return zoom;
}

Zoom zoomAt(Zoom zoom, double scale, double anchor)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return clamp(zoom);
    anchor = std::clamp(anchor, 0.0, 1.0);
    // The anchor as a share of the full range, which the new window must keep at the same relative
    // spot. From the full view, scale 2 at anchor 0.25 gives factor 0.5 and position 0.125, and
    // 0.125 + 0.25 * 0.5 is 0.25 again. Near the ends the final clamp may shift it.
    const double anchored = zoom.position + anchor * zoom.factor;
    Zoom next;
    // Limited before the position is computed, so that zooming in further at the smallest factor
    // doesn't make the window drift.
    next.factor = std::clamp(zoom.factor / scale, kMinZoomFactor, 1.0);
    next.position = anchored - anchor * next.factor;
    return clamp(next);
}

Zoom panBy(Zoom zoom, double visibleShare)
{
    zoom.position += visibleShare * zoom.factor;
    return clamp(zoom);
}

// The shares may come in either order, so a selection can be drawn leftwards. One without width
// leaves the window unchanged.
Zoom zoomToSelection(Zoom zoom, double fromShare, double toShare)
{
    double from = std::clamp(std::min(fromShare, toShare), 0.0, 1.0);
    double to = std::clamp(std::max(fromShare, toShare), 0.0, 1.0);
    if (to - from <= 0)
        return clamp(zoom);
    Zoom next;
    // Shares of the window become shares of the full range: at factor 0.5 and position 0.25,
    // selecting 0.2 to 0.6 gives factor 0.2 and position 0.35.
    next.factor = (to - from) * zoom.factor;
    next.position = zoom.position + from * zoom.factor;
    if (next.factor < kMinZoomFactor) {
        // Too narrow a selection: the narrowest window, centred on it.
        const double centre = next.position + next.factor / 2;
        next.factor = kMinZoomFactor;
        next.position = centre - kMinZoomFactor / 2;
    }
    return clamp(next);
}

TimeRange visibleRange(const TimeRange &full, Zoom zoom)
{
    zoom = clamp(zoom);
    const double span = double(full.span());
    const qint64 from = full.fromMs + qint64(std::llround(zoom.position * span));
    // Measured from the rounded start rather than from the full range, so the window's length
    // stays constant to the millisecond while panning.
    const qint64 to = from + qint64(std::llround(zoom.factor * span));
    return TimeRange{from, to};
}

} // namespace ChartRules
