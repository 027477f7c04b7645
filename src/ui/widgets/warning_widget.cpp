/*
 * Lays out a card whose inner holder flows the icon and the given text, and colours the card from
 * the shared theme. The colours are set at construction and again on every change signal.
 */
#include "ui/widgets/warning_widget.h"

#include "ui/theme/color_notifier.h"
#include "ui/widgets/flow_layout.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

WarningWidget::WarningWidget(QWidget *text, QWidget *parent) : QFrame(parent), text_(text)
{
    setObjectName(QStringLiteral("warningWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto *holder = new QWidget(this);
    auto *flow = new FlowLayout(holder, kGap);
    icon_ = new QLabel(holder);
    icon_->setObjectName(QStringLiteral("warningIcon"));
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    // The order of adding puts the icon ahead of the text.
    flow->addWidget(icon_);
    flow->addWidget(text_);
    outer->addWidget(holder);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &WarningWidget::applyColours);
}

void WarningWidget::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The selector names this one frame; a plain QFrame rule would also style the labels, since
    // QLabel derives from QFrame.
    setStyleSheet(QStringLiteral("QFrame#warningWidget { background: %1; border-radius: 12px; }")
                      .arg(colors.onboardBackgroundColor().name(QColor::HexArgb)));
}
