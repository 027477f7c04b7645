#pragma once
// The drawing on a feedback screenshot: freehand strokes kept in the screenshot's own coordinates, so
// that the sent image has them where the user drew whatever size the overlay had.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>

class QPainter;

class FeedbackSketch
{
public:
    struct Stroke
    {
        QColor colour;
        qreal width = 4;
        QList<QPointF> points;
    };

    void beginStroke(const QPointF &at, const QColor &colour, qreal width);
    // Adds a point to the stroke being drawn; without one it does nothing.
    void extendStroke(const QPointF &to);
    void endStroke();
    bool isDrawing() const { return drawing_; }

    // Removes the last stroke; false when there is none.
    bool undo();
    void clear();
    bool isEmpty() const { return strokes_.isEmpty(); }
    const QList<Stroke> &strokes() const { return strokes_; }

    void paint(QPainter &painter) const;
    // The screenshot with the strokes drawn on it.
    QImage renderOnto(const QImage &screenshot) const;
    static QByteArray toPng(const QImage &image);

private:
    QList<Stroke> strokes_;
    bool drawing_ = false;
};
