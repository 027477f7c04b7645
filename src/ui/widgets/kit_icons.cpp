/*
 * Draws small icons from shapes given as fractions of the asked size, on a transparent pixmap
 * matched to the screen's pixel density.
 */
#include "ui/widgets/kit_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace KitIcons {

namespace {

// At ratio 2 a size of 16 gives 32 by 32 pixels, still painted in coordinates from 0 to 16.
// Without an application object the ratio is 1.
QPixmap canvas(int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon info(const QColor &color, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal pen = std::max<qreal>(1.2, s / 12.0);
    p.setPen(QPen(color, pen));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width, or the ring's outer edge would be cut off.
    p.drawEllipse(QRectF(pen / 2, pen / 2, s - pen, s - pen));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal dot = s / 9.0;
    p.drawEllipse(QPointF(s / 2, s * 0.3), dot, dot);
    p.drawRoundedRect(QRectF(s / 2 - dot * 0.85, s * 0.43, dot * 1.7, s * 0.33), dot * 0.5, dot * 0.5);
    return QIcon(pixmap);
}

QIcon chevron(const QColor &color, int size, bool up)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, std::max(1.5, size / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal s = size;
    // y grows downwards, so pointing up means a smaller y for the tip: at size 20 the ends are at
    // 12.4 and the tip at 7.6.
    const qreal top = up ? s * 0.62 : s * 0.38;
    const qreal tip = up ? s * 0.38 : s * 0.62;
    const QPointF points[3] = {{s * 0.25, top}, {s * 0.5, tip}, {s * 0.75, top}};
    p.drawPolyline(points, 3);
    return QIcon(pixmap);
}

} // namespace KitIcons
