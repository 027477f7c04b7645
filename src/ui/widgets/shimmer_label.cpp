/*
 * Paints its text with a gradient whose highlight moves from left to right. The animation runs
 * from 0 to 1 in an endless loop, each new value asks for a repaint, and paintEvent() turns the
 * current value into gradient stops. Showing the label starts the loop and hiding it stops it.
 */
#include "ui/widgets/shimmer_label.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

ShimmerLabel::ShimmerLabel(QWidget *parent) : QLabel(parent), color_(Qt::white), sweep_(new QVariantAnimation(this))
{
    sweep_->setStartValue(0.0);
    sweep_->setEndValue(1.0);
    sweep_->setDuration(kPeriodMs);
    sweep_->setLoopCount(-1);
    connect(sweep_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ShimmerLabel::setTextColor(const QColor &color)
{
    color_ = color;
    update();
}

bool ShimmerLabel::isSweeping() const
{
    return sweep_->state() == QAbstractAnimation::Running;
}

qreal ShimmerLabel::sweepPosition() const
{
    return sweep_->currentValue().toReal();
}

void ShimmerLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = contentsRect();
    const qreal at = sweepPosition();
    // A narrow bright band over the text colour; the band's edges are clamped to the gradient's range.
    QLinearGradient gradient(box.topLeft(), box.topRight());
    // Light text gets a darker band and dark text a lighter one, for contrast: white drops to a
    // grey of about 159.
    const QColor highlight = color_.lightnessF() > 0.5 ? QColor(color_).darker(160) : QColor(color_).lighter(260);
    gradient.setColorAt(0.0, color_);
    gradient.setColorAt(std::max(0.0, at - 0.15), color_);
    // Kept off 0 and 1 because a second stop at the same position replaces the first. At 0.05 the
    // band's stops are 0, 0.05 and 0.20.
    gradient.setColorAt(std::clamp(at, 0.001, 0.999), highlight);
    gradient.setColorAt(std::min(1.0, at + 0.15), color_);
    gradient.setColorAt(1.0, color_);
    p.setPen(QPen(QBrush(gradient), 1));
    p.setFont(font());
    p.drawText(box, alignment(), text());
}

void ShimmerLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    sweep_->start();
}

void ShimmerLabel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    sweep_->stop();
}
