/*
 * Paints a solid dot with white rings that grow and fade out from under it, and calls onTap_ on a
 * left click. The endless pulse_ animation supplies one value from 0 to 1, and each change
 * requests a repaint, in which paintEvent works out the rings from that value alone. Showing the
 * widget starts the animation and hiding it stops it, so a hidden dot costs no repaints.
 */
#include "ui/widgets/circular_progress_pulse.h"

#include "ui/widgets/ui_curves.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr qreal kGlowReach = CircularProgressPulse::kDotDiameter * CircularProgressPulse::kGlowFactor;
// The dot plus the glow on both sides, 10 + 2 * 7 = 24; adding 0.999 before the cast rounds a
// fractional size up, so that the glow is not cut off at the edge.
constexpr int kGlowBox = int(CircularProgressPulse::kDotDiameter + 2 * kGlowReach + 0.999);
} // namespace

CircularProgressPulse::CircularProgressPulse(std::function<void()> onTap, bool active, QWidget *parent)
    : QWidget(parent), onTap_(std::move(onTap)), active_(active)
{
    setObjectName(QStringLiteral("circularProgressPulse"));
    // The hand shows also without an action: the dot looks the same either way.
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());

    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(kCycleMs);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize CircularProgressPulse::sizeHint() const { return QSize(kSideSpace * 2 + kGlowBox, kGlowBox); }

void CircularProgressPulse::setActive(bool active)
{
    active_ = active;
    update();
}

QColor CircularProgressPulse::dotColor() const { return QColor::fromRgba(active_ ? kActiveColor : kInactiveColor); }

bool CircularProgressPulse::isPulsing() const { return pulse_->state() == QAbstractAnimation::Running; }

void CircularProgressPulse::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const qreal dotRadius = kDotDiameter / 2.0;
    const qreal t = pulse_->currentValue().toReal();
    static const QEasingCurve curve = UiCurves::fastOutSlowIn();
    for (int ring = 0; ring < kRings; ++ring) {
        // The rings are spaced evenly over the cycle: with t = 0.75 the second of two is at 1.25,
        // which fmod wraps to 0.25.
        const qreal phase = std::fmod(t + qreal(ring) / kRings, 1.0);
        const qreal eased = curve.valueForProgress(phase);
        QColor glow(Qt::white);
        glow.setAlphaF(float(0.6 * (1.0 - eased)));
        p.setBrush(glow);
        const qreal r = dotRadius + eased * kGlowReach;
        p.drawEllipse(centre, r, r);
    }
    // Drawn last so that the dot covers the inner part of the rings.
    p.setBrush(dotColor());
    p.drawEllipse(centre, dotRadius, dotRadius);
}

void CircularProgressPulse::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the widget before the release does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
    QWidget::mouseReleaseEvent(event);
}

void CircularProgressPulse::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    pulse_->start();
}

void CircularProgressPulse::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    pulse_->stop();
}
