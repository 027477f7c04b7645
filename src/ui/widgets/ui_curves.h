#pragma once
// Easing curves the view elements share that Qt has no preset for: cubic Béziers through (0,0) and
// (1,1) given by their two control points.
#include <QEasingCurve>

namespace UiCurves {

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2);
// Starts almost linear and settles gently: how a card leaves.
QEasingCurve linearToEaseOut();
// Quick start, long soft landing: the pulse of a status dot.
QEasingCurve fastOutSlowIn();

} // namespace UiCurves
