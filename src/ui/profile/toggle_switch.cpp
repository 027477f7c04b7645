/*
 * Draws a checkable button as a sliding switch from its checked state, at a fixed size, and
 * repaints whenever the theme changes.
 */
#include "ui/profile/toggle_switch.h"

#include "ui/theme/color_notifier.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, qOverload<>(&QWidget::update));
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? QColor::fromRgba(kOnColour) : colors.sliderBackground());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At 48 by 28 the knob is 22 wide, one pixel beyond the 20-high track above and below; x is 3
    // when off and 48 - 22 - 3 = 23 when on.
    const qreal d = height() - 6;
    const qreal x = isChecked() ? width() - d - 3 : 3;
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.drawEllipse(QRectF(x, 3, d, d));
}
