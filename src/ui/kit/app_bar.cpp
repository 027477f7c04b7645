/*
 * Lays out two nested rows with a stretch between them, so leading widgets gather at the left and
 * actions at the right. Colours are read from the shared notifier at each paint, so a theme change
 * needs only a repaint.
 */
#include "ui/kit/app_bar.h"

#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QPainter>

AppBar::AppBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 5, 6);
    row->setSpacing(8);
    leading_ = new QHBoxLayout;
    leading_->setSpacing(8);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    row->addLayout(leading_);
    row->addStretch(1);
    row->addLayout(actions_);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, qOverload<>(&QWidget::update));
}

void AppBar::addLeading(QWidget *widget)
{
    widget->setParent(this);
    leading_->addWidget(widget);
}

void AppBar::addAction(QWidget *widget)
{
    widget->setParent(this);
    actions_->addWidget(widget);
}

void AppBar::paintEvent(QPaintEvent *)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPainter p(this);
    p.fillRect(rect(), colors.background());
    // Elevation: a soft line under the bar.
    QColor shade = colors.isDark() ? QColor(0, 0, 0, 120) : QColor(15, 23, 42, 40);
    // Drawn after the background because the shade is translucent; at a height of 56 it covers
    // rows 54 and 55.
    p.fillRect(QRect(0, height() - 2, width(), 2), shade);
}
