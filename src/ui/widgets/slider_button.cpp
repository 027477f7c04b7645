/*
 * Runs an action once a knob has been dragged the full length of its track. position_, from 0 to
 * 1, is the shared state: dragging and the return animation write it, and knobRect() and painting
 * derive the knob's place from it. A release short of the end calls reset(), which eases the knob
 * back; a release at the end calls the action. The disabled and busy flags here are the slider's
 * own and separate from QWidget's enabled state.
 */
#include "ui/widgets/slider_button.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

SliderButton::SliderButton(std::function<void()> action, QWidget *parent)
    : QWidget(parent), action_(std::move(action)), track_(0xFF1E293B), disabledColor_(Qt::gray),
      accent_(0xFF6366F1), return_(new QVariantAnimation(this))
{
    setMinimumHeight(kTrackHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The animation's value runs from the knob's place back to 0; the knob follows the ease-in-quad
    // curve of that value. It starts at the square root of the position, so the knob does not jump.
    return_->setEndValue(0.0);
    connect(return_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double v = value.toDouble();
        position_ = std::clamp(v * v, 0.0, 1.0);
        update();
    });
}

void SliderButton::setLabelArea(QWidget *label)
{
    // The same widget again must only be placed anew, since the delete below would destroy it.
    if (label_ == label) {
        placeLabel();
        return;
    }
    // The slider owns its label area, so a replaced one is destroyed here and pointers to it
    // become invalid.
    delete label_;
    label_ = label;
    if (label_) {
        label_->setParent(this);
        label_->show();
        placeLabel();
    }
}

void SliderButton::setShowKnobIcon(bool show)
{
    showKnobIcon_ = show;
    update();
}

void SliderButton::setDisabled(bool disabled)
{
    disabled_ = disabled;
    update();
}

void SliderButton::setBusy(bool busy)
{
    // Clearing busy on a slider that was not busy does nothing, so it does not send the knob home
    // either.
    if (busy_ == busy)
        return;
    busy_ = busy;
    // A submission that ended sends the knob home.
    if (!busy)
        reset();
    update();
}

void SliderButton::setTrackColor(const QColor &color)
{
    track_ = color;
    update();
}

void SliderButton::setDisabledColor(const QColor &color)
{
    disabledColor_ = color;
    update();
}

void SliderButton::setAccentColor(const QColor &color)
{
    accent_ = color;
    update();
}

double SliderButton::travel() const
{
    // A width of 320 leaves 265 pixels of travel; a widget narrower than the knob has none, never
    // a negative amount.
    return std::max(0, width() - kKnobSize);
}

QRect SliderButton::knobRect() const
{
    return QRect(static_cast<int>(std::lround(position_ * travel())), (height() - kKnobSize) / 2, kKnobSize, kKnobSize);
}

QColor SliderButton::trackColor() const
{
    return disabled_ ? disabledColor_ : track_;
}

void SliderButton::reset()
{
    // Stops a return already under way so that the new one starts from the knob's present place.
    return_->stop();
    if (position_ <= 0.0) {
        position_ = 0.0;
        update();
        return;
    }
    // The handler squares the value: from position 0.64 it starts at 0.8, and at 0.4 the knob
    // stands at 0.16. The time shrinks with the distance, so a return from 0.5 takes 150 ms.
    return_->setStartValue(std::sqrt(position_));
    return_->setDuration(std::max(1, static_cast<int>(std::lround(kFullReturnMs * position_))));
    return_->start();
}

QSize SliderButton::sizeHint() const
{
    return QSize(320, kTrackHeight);
}

QSize SliderButton::minimumSizeHint() const
{
    return QSize(kKnobSize * 2, kTrackHeight);
}

void SliderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - kTrackHeight) / 2.0, width(), kTrackHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor());
    p.drawRoundedRect(track, 14, 14);
    if (!knobVisible())
        return;
    const QRectF knob = knobRect();
    // A raised card: a soft shadow under the accent square.
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(knob.translated(0, 2), 14, 14);
    p.setBrush(accent_);
    p.drawRoundedRect(knob, 14, 14);
    if (showKnobIcon_) {
        const QRectF circle(knob.center().x() - 20, knob.center().y() - 20, 40, 40);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(circle);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = circle.center();
        p.drawLine(c + QPointF(-9, 0), c + QPointF(9, 0));
        p.drawLine(c + QPointF(2, -7), c + QPointF(9, 0));
        p.drawLine(c + QPointF(2, 7), c + QPointF(9, 0));
    }
}

void SliderButton::mousePressEvent(QMouseEvent *event)
{
    // The knob's place takes drags even while the knob is hidden (busy); disabled takes none.
    if (disabled_ || event->button() != Qt::LeftButton || !knobRect().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    // A return still running would overwrite position_ during the drag.
    return_->stop();
    dragging_ = true;
    // Remembering the knob's offset and the press point keeps the knob under the pointer wherever
    // it was gripped.
    dragStartOffset_ = position_ * travel();
    pressX_ = event->position().x();
    event->accept();
}

void SliderButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || disabled_)
        return QWidget::mouseMoveEvent(event);
    const double t = travel();
    // With 265 of travel, a press at x = 20 on a resting knob and a move to x = 152.5 give 0.5.
    // Without travel the position stays 0, which avoids a division by zero and keeps the action
    // from running.
    position_ = t > 0 ? std::clamp((dragStartOffset_ + event->position().x() - pressX_) / t, 0.0, 1.0) : 0.0;
    update();
}

void SliderButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    if (disabled_)
        return;
    // The exact comparison works because the clamp yields exactly 1.0 at or past the end. The knob
    // then stays there until reset() runs, directly or when busy ends.
    if (position_ >= 1.0) {
        if (action_)
            action_();
    } else {
        reset();
    }
}

void SliderButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabel();
}

void SliderButton::placeLabel()
{
    if (!label_)
        return;
    // Leaves one knob's width free at each side: at a width of 320 the label gets at most 210 and
    // is centred.
    const QSize hint = label_->sizeHint().boundedTo(QSize(std::max(0, width() - 2 * kKnobSize), height()));
    label_->setGeometry((width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
}
