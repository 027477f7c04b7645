/*
 * Draws an eye on a transparent pixmap and returns it as an icon; the coordinates are fractions of
 * the size, so the shape grows with it.
 */
#include "ui/widgets/eye_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon eyeIcon(bool crossedOut, const QColor &color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing uses units of size on a pixmap with twice the pixels: size 20 gives 40 by 40.
    p.scale(2.0, 2.0);
    QPen pen(color, size / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const qreal s = size;
    QPainterPath lid;
    lid.moveTo(s * 0.08, s * 0.5);
    lid.quadTo(s * 0.5, s * 0.05, s * 0.92, s * 0.5);
    lid.quadTo(s * 0.5, s * 0.95, s * 0.08, s * 0.5);
    p.drawPath(lid);
    p.setBrush(color);
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.13, s * 0.13);
    if (crossedOut)
        p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.85, s * 0.15));
    p.end();
    return QIcon(pixmap);
}
