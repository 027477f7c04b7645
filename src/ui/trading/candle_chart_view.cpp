/*
 * Draws candles on a Qt chart and turns mouse, wheel and pinch input into a zoom window along the
 * time axis. A gesture that moves the window updates zoom_ through ChartRules and then calls
 * applyRange, which derives both axis ranges from content_ and zoom_ and ends in placeOverlays.
 * That last step maps the label, marker and crosshair from time and price to pixels, so it has to
 * run after a change of axis range or plot area. The crosshair is kept as a time and price rather
 * than a pixel, which lets it follow its place through zooming, resizing and new candles.
 */
#include "ui/trading/candle_chart_view.h"

#include "ui/theme/color_notifier.h"

#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainterPath>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor kRising(0xFF8EAA1D);
const QColor kFalling(0xFFEB7373);
constexpr double kWheelStep = 1.2; // one notch of the wheel
// Compared with the Manhattan length, so 2 pixels across plus 2 down still count as a click, while
// 3 plus 2 start a drag.
constexpr double kClickSlop = 4.0; // pixels a press may wander and still count as a click

QString crossTimeFormat(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

CandleChartView::CandleChartView(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("candleChart"));
    setRenderHint(QPainter::Antialiasing);
    // Selections are drawn with selection_ instead, so that Shift or the right button can select
    // while a plain left drag pans.
    setRubberBand(QChartView::NoRubberBand);
    setMouseTracking(false);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_AcceptTouchEvents);

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setTitle(QString());
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(4, 8, 4, 4));
    // The price axis speaks de_AT: its separators come from the chart's locale.
    chart->setLocale(QLocale(QStringLiteral("de_AT")));
    chart->setLocalizeNumbers(true);
    setChart(chart);

    series_ = new QCandlestickSeries;
    series_->setIncreasingColor(kRising);
    series_->setDecreasingColor(kFalling);
    series_->setBodyOutlineVisible(false);
    series_->setBodyWidth(0.7);
    // The series and an axis must both belong to the chart before attachAxis can join them, hence
    // addSeries here and addAxis ahead of each attachAxis below. The chart also takes ownership of
    // them.
    chart->addSeries(series_);

    timeAxis_ = new QDateTimeAxis;
    timeAxis_->setFormat(QStringLiteral("yyyy-MM-dd"));
    timeAxis_->setTickCount(5);
    chart->addAxis(timeAxis_, Qt::AlignBottom);
    series_->attachAxis(timeAxis_);
    // A real span before the first candles: an axis that starts on a degenerate range is never laid
    // out again when the candles set the real one, and its labels stay missing.
    const QDateTime now = QDateTime::currentDateTime();
    timeAxis_->setRange(now.addDays(-1), now);

    priceAxis_ = new QValueAxis;
    priceAxis_->setLabelFormat(ChartRules::priceAxisFormat());
    priceAxis_->setTickCount(6);
    chart->addAxis(priceAxis_, Qt::AlignLeft);
    series_->attachAxis(priceAxis_);

    // Overlay items are children of the chart, which deletes them and gives them the coordinate
    // system that plotArea and mapToPosition use. They start hidden, and placeOverlays alone shows
    // those it can position; selection_ is the exception, being driven by the mouse handlers. The
    // z values stack crosshair lines (15) under label and marker (20, 21), then the crosshair's
    // boxes and texts (22, 23), then the selection (24).
    auto overlay = [chart](auto *item, int z) {
        item->setParentItem(chart);
        item->setZValue(z);
        item->hide();
        return item;
    };
    labelBox_ = overlay(new QGraphicsRectItem, 20);
    labelBox_->setPen(Qt::NoPen);
    labelText_ = overlay(new QGraphicsSimpleTextItem, 21);
    QFont labelFont = font();
    labelFont.setPixelSize(20);
    labelText_->setFont(labelFont);
    labelText_->setBrush(Qt::white);

    // Circle and arrow are both drawn around their own origin, so a single setPos with the same
    // point centres the two on the purchase.
    markerCircle_ = overlay(new QGraphicsEllipseItem(-10, -10, 20, 20), 20);
    markerCircle_->setPen(Qt::NoPen);
    markerCircle_->setBrush(QColor(0xFF5AA9FF));
    QPainterPath arrow;
    // Scene y grows downwards: the tip at -6 is the top, and the arrow points up.
    arrow.moveTo(0, -6);
    arrow.lineTo(5, 0);
    arrow.lineTo(1.8, 0);
    arrow.lineTo(1.8, 6);
    arrow.lineTo(-1.8, 6);
    arrow.lineTo(-1.8, 0);
    arrow.lineTo(-5, 0);
    arrow.closeSubpath();
    markerArrow_ = overlay(new QGraphicsPathItem(arrow), 21);
    markerArrow_->setPen(Qt::NoPen);
    markerArrow_->setBrush(Qt::white);

    crossV_ = overlay(new QGraphicsLineItem, 15);
    crossH_ = overlay(new QGraphicsLineItem, 15);
    crossTimeBox_ = overlay(new QGraphicsRectItem, 22);
    crossTimeText_ = overlay(new QGraphicsSimpleTextItem, 23);
    crossPriceBox_ = overlay(new QGraphicsRectItem, 22);
    crossPriceText_ = overlay(new QGraphicsSimpleTextItem, 23);
    for (auto *box : {crossTimeBox_, crossPriceBox_}) {
        box->setPen(Qt::NoPen);
        box->setBrush(QColor(0xFF334155));
    }
    for (auto *text : {crossTimeText_, crossPriceText_})
        text->setBrush(Qt::white);
    selection_ = overlay(new QGraphicsRectItem, 24);
    selection_->setPen(QPen(QColor(0xFF5AA9FF), 1));
    selection_->setBrush(QColor(0x335AA9FF));

    // Connected only after the overlay items exist, because placeOverlays dereferences them. The
    // plot area also changes without a resize, for instance when wider price labels push it to the
    // right.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeOverlays(); });
    setDark(false);
}

// Needs the axes and crosshair lines to exist, so the constructor calls it last. It touches
// colours only; ranges and positions stay as they are.
void CandleChartView::setDark(bool dark)
{
    dark_ = dark;
    const QColor text = dark ? QColor(Qt::white) : QColor(0xFF0F172A);
    const QColor grid = dark ? QColor(0x33FFFFFF) : QColor(0x220F172A);
    for (QAbstractAxis *axis : {static_cast<QAbstractAxis *>(timeAxis_), static_cast<QAbstractAxis *>(priceAxis_)}) {
        axis->setLabelsBrush(text);
        axis->setGridLinePen(QPen(grid, 1));
        axis->setLinePen(QPen(grid, 1));
    }
    const QPen cross(dark ? QColor(0xB3FFFFFF) : QColor(0xB30F172A), 1, Qt::DashLine);
    crossV_->setPen(cross);
    crossH_->setPen(cross);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

// The label's text is set before applyRange because placeOverlays measures it to size the box.
// Neither zoom_ nor crosshairValue_ is reset, so a periodic reload keeps the user's window and
// crosshair.
void CandleChartView::setContent(Content content)
{
    content_ = std::move(content);
    // clear deletes the old candle sets, and append hands the new ones to the series, so no
    // pointer to a set may be kept across a call of setContent.
    series_->clear();
    QList<QCandlestickSet *> sets;
    sets.reserve(content_.candles.size());
    for (const OHLCData &c : content_.candles)
        sets.append(new QCandlestickSet(c.open, c.high, c.low, c.close, double(c.x.toMSecsSinceEpoch())));
    series_->append(sets);

    if (content_.label) {
        labelText_->setText(content_.label->text);
        labelBox_->setBrush(content_.label->background);
        // White or dark, whichever reads on the rise or fall colour behind it.
        labelText_->setBrush(ColorNotifier::textOn(content_.label->background));
    }
    applyRange();
}

void CandleChartView::setZoom(ChartRules::Zoom zoom)
{
    zoom_ = ChartRules::clamp(zoom);
    applyRange();
}

// Sets both axes from the candles and the zoom, time from the visible share of the full range and
// price from the candles inside it. Without candles the axes keep their last ranges and
// placeOverlays hides the label, marker and crosshair.
void CandleChartView::applyRange()
{
    const auto full = ChartRules::fullRange(content_.candles, content_.intervalMinutes);
    if (!full) {
        placeOverlays();
        return;
    }
    const ChartRules::TimeRange shown = ChartRules::visibleRange(*full, zoom_);
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const OHLCData &c : content_.candles) {
        const qint64 t = c.x.toMSecsSinceEpoch();
        if (t < shown.fromMs || t > shown.toMs)
            continue;
        // The close is included because a live quote changes it without touching high and low.
        // With a high of 105 and a live close of 107, the axis has to reach past 107.
        low = std::min({low, c.low, c.close});
        high = std::max({high, c.high, c.close});
    }
    // Low still above high means the starting values were never replaced, as when the window lies
    // in a gap between candles.
    if (low > high) { // nothing in view: keep the whole series' prices
        for (const OHLCData &c : content_.candles) {
            low = std::min({low, c.low, c.close});
            high = std::max({high, c.high, c.close});
        }
    }
    // Prices from 100 to 150 get 4 of room at each end, giving 96 to 154. If all prices are equal
    // the range would be empty, so 1 percent of the price is used (100 gives 99 to 101), with 1e-8
    // as the floor for a price of zero.
    const double room = high > low ? (high - low) * 0.08 : std::max(std::abs(high) * 0.01, 1e-8);
    priceAxis_->setRange(low - room, high + room);
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(shown.fromMs), QDateTime::fromMSecsSinceEpoch(shown.toMs));
    // Must come after both setRange calls: mapToPosition reads the current axis ranges, and a plot
    // area change triggered in between would have placed the overlays with only one axis updated.
    placeOverlays();
}

void CandleChartView::resizeEvent(QResizeEvent *event)
{
    // The base class resizes the chart first, so that the plot area read by placeOverlays belongs
    // to the new size.
    QChartView::resizeEvent(event);
    // Fewer labels on a narrow chart, so they never overlap.
    timeAxis_->setTickCount(std::clamp(width() / 150, 2, 8));
    placeOverlays();
}

// Recomputes each annotation's pixels from its time and price, and hides those whose point falls
// outside the plot. Hiding discards nothing: a crosshair panned out of view reappears once its
// time and price are back in range.
void CandleChartView::placeOverlays()
{
    const QRectF plot = chart()->plotArea();
    // Half a pixel of tolerance keeps a point lying exactly on the border from flickering out
    // through rounding.
    auto inPlotX = [&plot](double x) { return x >= plot.left() - 0.5 && x <= plot.right() + 0.5; };
    auto inPlotY = [&plot](double y) { return y >= plot.top() - 0.5 && y <= plot.bottom() + 0.5; };

    bool labelShown = false;
    if (content_.label && !content_.candles.isEmpty()) {
        const QPointF at = chart()->mapToPosition(
            QPointF(double(content_.label->x.toMSecsSinceEpoch()), content_.label->y), series_);
        if (inPlotX(at.x()) && inPlotY(at.y())) {
            const QRectF textRect = labelText_->boundingRect();
            // The box starts at the label's time and is centred vertically on its price; the extra
            // 12 and 6 pixels are the padding of 6 and 3 on each side that setPos applies below.
            QRectF box(at.x(), at.y() - textRect.height() / 2 - 3, textRect.width() + 12, textRect.height() + 6);
            // Near the right edge the label turns to stay readable, still pointing at the last close.
            if (box.right() > plot.right())
                box.moveRight(plot.right());
            labelBox_->setRect(box);
            labelText_->setPos(box.left() + 6, box.top() + 3);
            labelShown = true;
        }
    }
    labelBox_->setVisible(labelShown);
    labelText_->setVisible(labelShown);

    bool markerShown = false;
    if (content_.marker && !content_.candles.isEmpty()) {
        // With no price, the axis minimum merely gives mapToPosition a valid value to work with;
        // only the resulting x is used, since y is overwritten next.
        const double y = content_.marker->y.value_or(priceAxis_->min());
        QPointF at = chart()->mapToPosition(QPointF(double(content_.marker->x.toMSecsSinceEpoch()), y), series_);
        if (!content_.marker->y)
            at.setY(plot.bottom() - 12); // no price known: it marks the time at the foot of the plot
        if (inPlotX(at.x()) && inPlotY(at.y())) {
            markerCircle_->setPos(at);
            markerArrow_->setPos(at);
            markerShown = true;
        }
    }
    markerCircle_->setVisible(markerShown);
    markerArrow_->setVisible(markerShown);

    bool crossShown = false;
    if (crosshairValue_ && !content_.candles.isEmpty()) {
        const QPointF at = chart()->mapToPosition(*crosshairValue_, series_);
        if (inPlotX(at.x()) && inPlotY(at.y())) {
            crossV_->setLine(at.x(), plot.top(), at.x(), plot.bottom());
            crossH_->setLine(plot.left(), at.y(), plot.right(), at.y());
            crossTimeText_->setText(crossTimeFormat(QDateTime::fromMSecsSinceEpoch(qint64(crosshairValue_->x()))));
            crossPriceText_->setText(ChartRules::priceAxisText(crosshairValue_->y()));
            const QRectF t = crossTimeText_->boundingRect();
            QRectF timeBox(at.x() - t.width() / 2 - 4, plot.bottom() + 2, t.width() + 8, t.height() + 4);
            // Keeps the time readable at the left and right edges. The inner max matters when the
            // view is narrower than the box: std::clamp requires its upper bound not to be below
            // the lower one.
            timeBox.moveLeft(std::clamp(timeBox.left(), 0.0, std::max(0.0, width() - timeBox.width())));
            crossTimeBox_->setRect(timeBox);
            crossTimeText_->setPos(timeBox.left() + 4, timeBox.top() + 2);
            const QRectF p = crossPriceText_->boundingRect();
            QRectF priceBox(std::max(0.0, plot.left() - p.width() - 10), at.y() - p.height() / 2 - 2, p.width() + 8,
                            p.height() + 4);
            crossPriceBox_->setRect(priceBox);
            crossPriceText_->setPos(priceBox.left() + 4, priceBox.top() + 2);
            crossShown = true;
        }
    }
    for (QGraphicsItem *item : std::initializer_list<QGraphicsItem *>{crossV_, crossH_, crossTimeBox_, crossTimeText_,
                                                                      crossPriceBox_, crossPriceText_})
        item->setVisible(crossShown);
}

// Converts a view x into a share of the plot's width, the unit ChartRules uses for anchors and
// selections. With a plot from 60 to 660, x = 210 gives 0.25; points left or right of the plot
// yield 0 or 1. Before layout has given the plot a width, the middle is assumed, which also avoids
// dividing by zero.
double CandleChartView::shareOfPlot(double viewX) const
{
    const QRectF plot = chart()->plotArea();
    if (plot.width() <= 0)
        return 0.5;
    return std::clamp((mapToScene(QPoint(int(viewX), 0)).x() - plot.left()) / plot.width(), 0.0, 1.0);
}

QPointF CandleChartView::viewToScene(const QPointF &p) const
{
    return mapToScene(p.toPoint());
}

// A point outside the plot, such as a click on an axis label, leaves the existing crosshair alone.
void CandleChartView::showCrosshairAt(const QPointF &viewPoint)
{
    if (content_.candles.isEmpty())
        return;
    const QPointF scene = viewToScene(viewPoint);
    if (!chart()->plotArea().contains(scene))
        return;
    crosshairValue_ = chart()->mapToValue(scene, series_);
    placeOverlays();
}

bool CandleChartView::crosshairVisible() const
{
    return crossV_->isVisible();
}

// The text outlives the crosshair's disappearance from view, so ask crosshairVisible before
// relying on it.
QString CandleChartView::crosshairTimeText() const
{
    return crossTimeText_->text();
}

QString CandleChartView::crosshairPriceText() const
{
    return crossPriceText_->text();
}

bool CandleChartView::priceLabelVisible() const
{
    return labelText_->isVisible();
}

// Keeps the last text set even when newer content has no label; priceLabelVisible tells whether it
// is on display.
QString CandleChartView::priceLabelText() const
{
    return labelText_->text();
}

bool CandleChartView::markerVisible() const
{
    return markerCircle_->isVisible();
}

// Decides the kind of drag once, at the press, so releasing Shift midway doesn't turn a selection
// into a pan. Other buttons get Drag::none, and their moves go to the base class.
void CandleChartView::mousePressEvent(QMouseEvent *event)
{
    pressPos_ = lastPos_ = event->position();
    moved_ = false;
    const bool select = event->button() == Qt::RightButton
                        || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    drag_ = select ? Drag::select : (event->button() == Qt::LeftButton ? Drag::pan : Drag::none);
    event->accept();
}

void CandleChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (drag_ == Drag::none)
        return QChartView::mouseMoveEvent(event);
    const QPointF pos = event->position();
    // Once set, moved_ stays set until the next press: dragging away and back to the start is
    // still a drag, not a click. lastPos_ isn't advanced before that, so the first pan step
    // includes the pixels spent within the slop.
    if ((pos - pressPos_).manhattanLength() > kClickSlop)
        moved_ = true;
    if (!moved_)
        return;
    const QRectF plot = chart()->plotArea();
    if (drag_ == Drag::pan && plot.width() > 0) {
        // Dragging right brings earlier candles in: the window moves against the pointer.
        const double dx = (pos.x() - lastPos_.x()) / plot.width();
        // The share is relative to the visible window. On a plot 600 pixels wide, 60 pixels to the
        // right give dx = 0.1, and at factor 0.5 the position drops by 0.05.
        zoom_ = ChartRules::panBy(zoom_, -dx);
        applyRange();
    } else if (drag_ == Drag::select) {
        const double left = std::min(viewToScene(pressPos_).x(), viewToScene(pos).x());
        const double right = std::max(viewToScene(pressPos_).x(), viewToScene(pos).x());
        // Spans the plot's full height, because a selection zooms time alone, and is cut at the
        // plot's sides as shareOfPlot does with the same points on release.
        selection_->setRect(QRectF(QPointF(std::max(left, plot.left()), plot.top()),
                                   QPointF(std::min(right, plot.right()), plot.bottom())));
        selection_->show();
    }
    lastPos_ = pos;
    event->accept();
}

// A release without movement is a click, and only the left button places the crosshair. A pan
// needs nothing more here, as each move already applied its part.
void CandleChartView::mouseReleaseEvent(QMouseEvent *event)
{
    const Drag drag = drag_;
    drag_ = Drag::none;
    selection_->hide();
    if (!moved_) {
        if (event->button() == Qt::LeftButton)
            showCrosshairAt(event->position());
    } else if (drag == Drag::select) {
        zoom_ = ChartRules::zoomToSelection(zoom_, shareOfPlot(pressPos_.x()), shareOfPlot(event->position().x()));
        applyRange();
    }
    event->accept();
}

// Halves the visible window around the pointer. The release that ends the double click still
// passes through mouseReleaseEvent and, with moved_ false, sets the crosshair there.
void CandleChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    zoom_ = ChartRules::zoomAt(zoom_, 2.0, shareOfPlot(event->position().x()));
    applyRange();
    event->accept();
}

void CandleChartView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 units for one notch, and finer devices send fractions. Using the power makes
    // them add up: two half notches scale by the same 1.2 as one whole, and a notch back undoes it
    // away from the limits.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    zoom_ = ChartRules::zoomAt(zoom_, std::pow(kWheelStep, notches), shareOfPlot(event->position().x()));
    applyRange();
    event->accept();
}

bool CandleChartView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const QPointF local = mapFromGlobal(gesture->globalPosition().toPoint());
            // The gesture's value is the change since the previous event, so 0.05 enlarges by
            // 1.05. Should the sum reach zero or less, zoomAt leaves the window unchanged.
            zoom_ = ChartRules::zoomAt(zoom_, 1.0 + gesture->value(), shareOfPlot(local.x()));
            applyRange();
            return true;
        }
    }
    return QChartView::viewportEvent(event);
}
