/*
 * Builds Qt easing curves from two Bézier control points.
 */
#include "ui/widgets/ui_curves.h"

#include <QPointF>

namespace UiCurves {

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The end point is fixed at (1,1), where an easing curve must finish.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve linearToEaseOut() { return cubic(0.35, 0.91, 0.33, 0.97); }

QEasingCurve fastOutSlowIn() { return cubic(0.4, 0.0, 0.2, 1.0); }

} // namespace UiCurves
