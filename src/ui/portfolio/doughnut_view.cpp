/*
 * Paints the slices as a ring and finds the slice under a mouse press. setSlices() copies the list
 * and restarts the animation, whose steps update growth_ and ask for a repaint. Painting and hit
 * testing both take their measures from geometry() and span() at each call, so a resize leaves no
 * stale values behind. Angles are degrees clockwise from the top until the path is built, where
 * they are turned into Qt's own.
 */
#include "ui/portfolio/doughnut_view.h"

#include "ui/theme/color_notifier.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>

namespace {

// A point at `degrees` clockwise from the top.
QPointF polar(const QPointF &centre, double radius, double degrees)
{
    // In widget coordinates y grows downwards, so the usual angle 0 points right and rises
    // clockwise; taking off 90 moves the zero to the top. 0 degrees gives (0, -radius), above the
    // centre, and 90 gives (radius, 0), to its right.
    const double rad = qDegreesToRadians(degrees - 90.0);
    return centre + QPointF(radius * std::cos(rad), radius * std::sin(rad));
}

// Readable text on a slice colour.
QColor textOn(const QColor &background)
{
    const double luminance = 0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
    // A translucent colour is mixed with a middle grey of 0.5, standing for the unknown
    // background. Opaque yellow reaches 0.886 and takes black text; a fully transparent colour
    // gives 0.5 and takes white.
    return luminance * background.alphaF() + (1.0 - background.alphaF()) * 0.5 > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

DoughnutView::DoughnutView(QWidget *parent) : QWidget(parent), grow_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("doughnutView"));
    setMinimumHeight(260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grow_->setStartValue(0.0);
    grow_->setEndValue(1.0);
    grow_->setDuration(kGrowMs);
    grow_->setEasingCurve(QEasingCurve::OutCubic);
    connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        growth_ = value.toDouble();
        update();
    });
}

void DoughnutView::setSlices(const QList<DoughnutRules::ChartData> &slices)
{
    slices_ = slices;
    exploded_ = -1;
    // start() does nothing on a running animation, so an unfinished run is stopped first. growth_
    // is zeroed by hand so that no paint in between shows the new slices at the old growth.
    grow_->stop();
    growth_ = 0.0;
    grow_->start();
    update();
}

void DoughnutView::setCentreSource(std::function<QString()> source)
{
    centre_ = std::move(source);
    update();
}

DoughnutView::Geometry DoughnutView::geometry() const
{
    const QRectF area = QRectF(contentsRect());
    Geometry g;
    g.centre = area.center();
    // For a 360 by 300 area without margins the radius is 150 * 0.75 = 112.5 and the inner radius
    // 90. The space left outside the ring is for the labels and a moved-out slice.
    g.radius = std::min(area.width(), area.height()) / 2.0 * kRadius;
    g.inner = g.radius * kInnerRadius;
    return g;
}

double DoughnutView::total() const
{
    double sum = 0.0;
    for (const auto &slice : slices_)
        sum += std::max(0.0, slice.value);
    return sum;
}

// The index must be valid. Values of 50, 25 and 25 give {180, 90} for index 1: the start is the
// sum of the sweeps before it. A total of zero returns early to avoid the division.
QPair<double, double> DoughnutView::span(int index) const
{
    const double sum = total();
    if (sum <= 0.0)
        return {0.0, 0.0};
    double start = 0.0;
    for (int i = 0; i < index; ++i)
        start += std::max(0.0, slices_.at(i).value) / sum * 360.0;
    return {start, std::max(0.0, slices_.at(index).value) / sum * 360.0};
}

int DoughnutView::sliceAt(const QPointF &point) const
{
    const Geometry g = geometry();
    if (total() <= 0.0)
        return -1;
    for (int i = 0; i < slices_.size(); ++i) {
        const auto [start, sweep] = span(i);
        if (sweep <= 0.0)
            continue;
        // A moved-out slice is hit where it is drawn.
        QPointF centre = g.centre;
        if (i == exploded_)
            centre = polar(g.centre, g.radius * kExplode, start + sweep / 2.0);
        const QPointF d = point - centre;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < g.inner || distance > g.radius)
            continue;
        // atan2 yields -180 to 180, and the shift by 90 puts the zero at the top but leaves the
        // upper left quarter negative. A point up and to the left gives -135, then -45, and ends
        // as 315.
        double angle = qRadiansToDegrees(std::atan2(d.y(), d.x())) + 90.0;
        if (angle < 0.0)
            angle += 360.0;
        // The start belongs to the slice and the end does not, so a point on a border hits just
        // the later of two neighbours.
        if (angle >= start && angle < start + sweep)
            return i;
    }
    return -1;
}

QPointF DoughnutView::sliceCentre(int index) const
{
    if (index < 0 || index >= slices_.size() || total() <= 0.0)
        return {};
    const Geometry g = geometry();
    const auto [start, sweep] = span(index);
    return polar(g.centre, (g.radius + g.inner) / 2.0, start + sweep / 2.0);
}

void DoughnutView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorNotifier &colors = ColorNotifier::shared();
    const Geometry g = geometry();
    const double sum = total();
    const double thickness = g.radius - g.inner;
    // The gap is a length across the ring; as an angle it is measured at the ring's middle.
    // At 1 % of a thin ring the gap would be a fraction of a pixel: two pixels at least keep neighbouring
    // slices of one colour apart.
    const double gapLength = std::max(thickness * kGap, 2.0);
    // With radius 112.5 and inner radius 90, 1 % of the thickness is 0.225, so the two pixels
    // apply; at the middle radius of 101.25 they make about 1.13 degrees. A widget without room
    // has radius 0 and skips the division.
    const double gapDegrees = g.radius > 0.0 ? qRadiansToDegrees(gapLength / ((g.radius + g.inner) / 2.0)) : 0.0;

    if (sum <= 0.0) {
        // An empty portfolio still shows where the ring would be.
        p.setPen(QPen(colors.getContainerBorder(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(g.centre, g.radius, g.radius);
        p.drawEllipse(g.centre, g.inner, g.inner);
    }

    QFont labelFont = font();
    labelFont.setPixelSize(11);
    labelFont.setBold(true);
    for (int i = 0; sum > 0.0 && i < slices_.size(); ++i) {
        auto [start, sweep] = span(i);
        // Start and sweep shrink together, so the ring opens like a fan from the top: at half
        // growth a slice at {180, 90} is drawn at {90, 45}.
        start *= growth_;
        sweep *= growth_;
        if (sweep <= 0.0)
            continue;
        const DoughnutRules::ChartData &slice = slices_.at(i);
        const double mid = start + sweep / 2.0;
        QPointF centre = g.centre;
        if (i == exploded_)
            centre = polar(g.centre, g.radius * kExplode, mid);
        // The cap keeps thin slices visible: a sweep of 2 degrees gives up 0.5 and not the full
        // gap.
        const double gap = std::min(gapDegrees, sweep / 4.0);
        const double a0 = start + gap / 2.0;
        // A lone slice has no neighbour to be parted from, so it keeps its whole sweep and the
        // ring closes.
        const double s = slices_.size() == 1 ? sweep : sweep - gap;
        QPainterPath path;
        const QRectF outer(centre.x() - g.radius, centre.y() - g.radius, 2 * g.radius, 2 * g.radius);
        const QRectF inner(centre.x() - g.inner, centre.y() - g.inner, 2 * g.inner, 2 * g.inner);
        // Qt's angles run counter-clockwise from three o'clock.
        path.arcMoveTo(outer, 90.0 - a0);
        // The negative sweep runs clockwise along the outer edge; the next arc returns along the
        // inner edge the other way, and arcTo() adds the straight side between them.
        path.arcTo(outer, 90.0 - a0, -s);
        path.arcTo(inner, 90.0 - a0 - s, s);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(slice.color);
        p.drawPath(path);

        // Labels wait for full growth, as they would otherwise travel round with the slices.
        // Unnamed slices, such as the placeholders, stay without one.
        if (slice.name.isEmpty() || growth_ < 1.0)
            continue;
        // The label outside the ring, on the slice's colour, joined to the slice by a straight line.
        const QPointF from = polar(centre, g.radius, mid);
        const QPointF to = polar(centre, g.radius * 1.12, mid);
        p.setPen(QPen(slice.color, 1.2));
        p.drawLine(from, to);
        p.setFont(labelFont);
        const QFontMetricsF metrics(labelFont);
        const QSizeF size(metrics.horizontalAdvance(slice.name) + 10, metrics.height() + 4);
        // The sine is positive for 0 to 180 degrees, the right half, where the box extends to the
        // right of the line's end; on the left half it extends to the left, away from the ring.
        const bool right = std::sin(qDegreesToRadians(mid)) >= 0.0;
        QRectF box(QPointF(right ? to.x() : to.x() - size.width(), to.y() - size.height() / 2.0), size);
        // Kept inside the widget so a label near the edge is not cut.
        box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, width() - box.width())));
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow; a label larger than the widget starts at 0.
        box.moveTop(std::clamp(box.top(), 0.0, std::max(0.0, height() - box.height())));
        p.setPen(Qt::NoPen);
        p.setBrush(slice.color);
        p.drawRoundedRect(box, 4, 4);
        p.setPen(textOn(slice.color));
        p.drawText(box, Qt::AlignCenter, slice.name);
    }

    // The hole: the total over "Portfolio".
    QFont totalFont = font();
    // An inner radius of 90 gives 16 pixels here and 11 for the caption; the limits keep both
    // readable in a very small or very large ring.
    totalFont.setPixelSize(std::clamp(int(g.inner / 5.5), 12, 22));
    totalFont.setBold(true);
    QFont captionFont = font();
    captionFont.setPixelSize(std::clamp(int(g.inner / 8.0), 10, 14));
    const double line = QFontMetricsF(totalFont).height();
    // The total's box ends at the centre line and the caption starts two pixels below it. Its
    // width is 90 % of the hole's diameter, and a longer total is cut with an ellipsis.
    const QRectF hole(g.centre.x() - g.inner * 0.9, g.centre.y() - line, g.inner * 1.8, line);
    p.setFont(totalFont);
    p.setPen(colors.textColor());
    p.drawText(hole, Qt::AlignHCenter | Qt::AlignBottom, QFontMetricsF(totalFont).elidedText(centreText(), Qt::ElideRight, hole.width()));
    p.setFont(captionFont);
    p.setPen(colors.textColorGrey());
    p.drawText(QRectF(hole.left(), g.centre.y() + 2, hole.width(), QFontMetricsF(captionFont).height()), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Portfolio"));
}

void DoughnutView::mousePressEvent(QMouseEvent *event)
{
    const int hit = sliceAt(event->position());
    // The base class ignores the event, so a press that hits no slice goes on to the parent
    // widget.
    if (hit < 0)
        return QWidget::mousePressEvent(event);
    // Only one index is kept, so moving a slice out puts the former one back, and a second tap on
    // the same slice returns it.
    exploded_ = hit == exploded_ ? -1 : hit;
    update();
}
