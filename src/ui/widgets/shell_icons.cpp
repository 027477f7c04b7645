/*
 * Draws the line icons and the header band as vector shapes. paint() maps a 24 by 24 grid onto the
 * target box and calls draw() for the shape; icon() uses paint() on a transparent pixmap.
 * paintHeaderBackground() works directly in the box's own coordinates. Both painting functions
 * save and restore the painter, so the caller's pen, clip and transform survive.
 */
#include "ui/widgets/shell_icons.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ShellIcons {

namespace {

// Everything is drawn on a 24 by 24 grid and scaled into the box.
void draw(QPainter &p, Kind kind, const QColor &color)
{
    // The width is in grid units and scales with the box: 2 pixels in a 24 pixel box, 4 in a 48
    // pixel one.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::bug: {
        p.drawEllipse(QRectF(7, 8, 10, 13));           // body
        p.drawEllipse(QRectF(9, 3.5, 6, 5));          // head
        p.drawLine(QPointF(12, 11), QPointF(12, 20)); // wing line
        // Three pairs of legs mirrored about x = 12; the first left one runs from (7, 11) up to
        // (3, 9.5).
        for (qreal y : {11.0, 14.5, 18.0}) {
            p.drawLine(QPointF(7, y), QPointF(3, y - 1.5));
            p.drawLine(QPointF(17, y), QPointF(21, y - 1.5));
        }
        p.drawLine(QPointF(10, 4.5), QPointF(8, 2));
        p.drawLine(QPointF(14, 4.5), QPointF(16, 2));
        break;
    }
    case Kind::share: {
        p.setBrush(color);
        p.drawEllipse(QPointF(18, 5), 2.5, 2.5);
        p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
        p.drawEllipse(QPointF(18, 19), 2.5, 2.5);
        // The lines start and stop at about the rim of the dots: (8.2, 10.8) is 2.5 from the
        // centre (6, 12), which is the dot's radius.
        p.drawLine(QPointF(8.2, 10.8), QPointF(15.8, 6.2));
        p.drawLine(QPointF(8.2, 13.2), QPointF(15.8, 17.8));
        break;
    }
    case Kind::pencil: {
        QPainterPath path;
        path.moveTo(4, 20);
        path.lineTo(5, 15.5);
        path.lineTo(16, 4.5);
        path.lineTo(19.5, 8);
        path.lineTo(8.5, 19);
        path.closeSubpath();
        p.drawPath(path);
        // Both ends lie on the long edges of the outline, where x + y is 20.5 and 27.5; move them
        // together with those edges.
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
    }
    case Kind::person: {
        p.drawEllipse(QRectF(8, 3, 8, 8));
        QPainterPath body;
        body.moveTo(4, 21);
        // The control points at y = 14 pull the shoulders up to y = 15.75 at the middle, clear of
        // the head, which ends at y = 11. The path stays open, so there is no line along the
        // bottom.
        body.cubicTo(4, 14, 20, 14, 20, 21);
        p.drawPath(body);
        break;
    }
    case Kind::bin:
    case Kind::binCross: {
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(9.5, 6), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6));
        QPainterPath can;
        can.moveTo(6, 6);
        // The can is left open at the top, where the lid line at y = 6 already closes it.
        can.lineTo(7, 21);
        can.lineTo(17, 21);
        can.lineTo(18, 6);
        p.drawPath(can);
        if (kind == Kind::binCross) {
            p.drawLine(QPointF(9.5, 10.5), QPointF(14.5, 16.5));
            p.drawLine(QPointF(14.5, 10.5), QPointF(9.5, 16.5));
        } else {
            p.drawLine(QPointF(10, 10), QPointF(10, 17));
            p.drawLine(QPointF(14, 10), QPointF(14, 17));
        }
        break;
    }
    case Kind::padlock: {
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(8, 10.5);
        shackle.lineTo(8, 7.5);
        // Qt counts angles counter-clockwise from three o'clock, so 180 with a sweep of -180 runs
        // from the left side over the top to the right side.
        shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
        shackle.lineTo(16, 10.5);
        p.drawPath(shackle);
        p.drawLine(QPointF(12, 14.5), QPointF(12, 17));
        break;
    }
    case Kind::chart: {
        // Two candles and an arrow: buy and sell on a chart.
        p.drawLine(QPointF(7, 3), QPointF(7, 21));
        p.drawRect(QRectF(5, 7, 4, 8));
        p.drawLine(QPointF(16, 5), QPointF(16, 19));
        p.drawRect(QRectF(14, 10, 4, 6));
        p.drawLine(QPointF(3, 19), QPointF(21, 4));
        break;
    }
    case Kind::search: {
        p.drawEllipse(QRectF(4, 4, 12, 12));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    }
    case Kind::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
        break;
    case Kind::chevronDown:
        p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(12, 16), QPointF(19, 9)}));
        break;
    case Kind::check:
        // The painter keeps its own copy of the pen, so the thicker one has to be set again.
        pen.setWidthF(2.6);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 7)}));
        break;
    case Kind::cloudUpload: {
        QPainterPath cloud;
        cloud.moveTo(6.72, 17.28);
        // Three clockwise arcs form the left, middle and right lobes. The first goes from bottom
        // to top, the last from top to bottom, ending at y = 17.28, so closing the path draws a
        // level base.
        cloud.arcTo(QRectF(1.44, 9.12, 8.16, 8.16), 270, -180);
        cloud.arcTo(QRectF(5.76, 4.32, 11.04, 11.04), 160, -150);
        cloud.arcTo(QRectF(13.92, 9.12, 8.16, 8.16), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
        p.drawLine(QPointF(12, 19.7), QPointF(12, 11.5));
        p.drawPolyline(QPolygonF({QPointF(9.1, 14.4), QPointF(12, 11.5), QPointF(14.9, 14.4)}));
        break;
    }
    }
}

} // namespace

void paint(QPainter &painter, Kind kind, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translate has to precede scale, or the box's offset would be scaled too. For a 48 by 48 box
    // at (10, 20), grid point (12, 12) becomes (24, 24) and then (34, 44).
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    draw(painter, kind, color);
    painter.restore();
}

QIcon icon(Kind kind, const QColor &color, int size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Size 24 at ratio 2 gives 48 by 48 real pixels. Setting the ratio on the pixmap before
    // painting lets the painter still work in 24 logical units.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(p, kind, QRectF(0, 0, size, size), color);
    p.end();
    return QIcon(pixmap);
}

void paintHeaderBackground(QPainter &p, const QRect &box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(box.topLeft(), box.bottomRight());
    base.setColorAt(0.0, QColor(0xFF081949));
    base.setColorAt(0.6, QColor(0xFF0E3A7A));
    base.setColorAt(1.0, QColor(0xFF0E6A8E));
    p.fillRect(box, base);
    p.setClipRect(box);
    p.setPen(Qt::NoPen);
    // The radius follows the height with a floor: a height of 200 gives 180, and heights up to 120
    // give 108.
    const qreal r = qMax(box.height(), 120) * 0.9;
    // The third centre lies above the box by 0.3 of its height; the clip set earlier cuts off what
    // falls outside.
    const QPointF centres[] = {QPointF(box.left() + box.width() * 0.15, box.top() + box.height() * 0.2),
                               QPointF(box.left() + box.width() * 0.85, box.bottom() - box.height() * 0.1),
                               QPointF(box.left() + box.width() * 0.55, box.top() - box.height() * 0.3)};
    for (const QPointF &c : centres) {
        QRadialGradient glow(c, r);
        glow.setColorAt(0.0, QColor(255, 255, 255, 40));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

} // namespace ShellIcons
