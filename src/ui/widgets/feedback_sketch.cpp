/*
 * Keeps freehand strokes in the order they were drawn, paints them and encodes images as PNG.
 * Points are accepted only between the start and the end of a stroke, tracked by a flag. One paint
 * method serves whatever painter it is given, so a scaled view and the rendered image show the
 * same lines.
 */
#include "ui/widgets/feedback_sketch.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

void FeedbackSketch::beginStroke(const QPointF &at, const QColor &colour, qreal width)
{
    strokes_.append(Stroke{colour, width, {at}});
    drawing_ = true;
}

void FeedbackSketch::extendStroke(const QPointF &to)
{
    if (!drawing_ || strokes_.isEmpty())
        return;
    strokes_.last().points.append(to);
}

void FeedbackSketch::endStroke() { drawing_ = false; }

bool FeedbackSketch::undo()
{
    if (strokes_.isEmpty())
        return false;
    strokes_.removeLast();
    // Undo may come in mid-stroke; with the flag still set, further points would be added to the
    // stroke before the removed one.
    drawing_ = false;
    return true;
}

void FeedbackSketch::clear()
{
    strokes_.clear();
    drawing_ = false;
}

void FeedbackSketch::paint(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A brush left set on the painter would fill the area a curved stroke encloses.
    painter.setBrush(Qt::NoBrush);
    for (const Stroke &stroke : strokes_) {
        QPen pen(stroke.colour, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        if (stroke.points.size() == 1) {
            painter.drawPoint(stroke.points.first()); // a tap leaves a dot
            continue;
        }
        QPainterPath path(stroke.points.first());
        for (qsizetype i = 1; i < stroke.points.size(); ++i)
            path.lineTo(stroke.points[i]);
        painter.drawPath(path);
    }
    painter.restore();
}

QImage FeedbackSketch::renderOnto(const QImage &screenshot) const
{
    // Drawing goes to a separate image, so the caller's screenshot stays unchanged.
    QImage out = screenshot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Strokes are in logical pixels; a painter on a high-density image works in those too.
    QPainter painter(&out);
    paint(painter);
    return out;
}

QByteArray FeedbackSketch::toPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
