/*
 * Adds a back button and a title to the plain bar. A title at the start sits in the leading row,
 * while a centred one belongs to no layout and gets its geometry from resizeEvent.
 */
#include "ui/kit/pushed_page_bar.h"

#include "ui/nav/navigator.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

PushedPageBar::PushedPageBar(Navigator *navigator, const QString &title, bool centred, QWidget *parent, int titleSize)
    : AppBar(parent)
{
    if (navigator) {
        auto *back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), this);
        back->setObjectName(QStringLiteral("backButton"));
        back->setFlat(true);
        back->setCursor(Qt::PointingHandCursor);
        // Guarded, so a click after the navigator is destroyed does nothing.
        QPointer<Navigator> nav(navigator);
        connect(back, &QPushButton::clicked, this, [nav] {
            if (nav)
                nav->pop();
        });
        addLeading(back);
    }
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    title_->setFont(themeFont(QStringLiteral("Manrope-Bold"), titleSize));
    if (centred) {
        // Centred over the whole bar, whatever the back button and the actions take.
        title_->setAlignment(Qt::AlignCenter);
        // The centred label spans the whole bar, back button included, so it must let clicks
        // through; lower() also keeps it beneath the other children.
        title_->setAttribute(Qt::WA_TransparentForMouseEvents);
        title_->lower();
    } else {
        addLeading(title_);
    }
    centred_ = centred;
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &PushedPageBar::applyColours);
}

void PushedPageBar::resizeEvent(QResizeEvent *event)
{
    AppBar::resizeEvent(event);
    // Two pixels less than the bar, so the text is centred above the shadow line: 54 of 56.
    if (centred_)
        title_->setGeometry(0, 0, width(), height() - 2);
}

void PushedPageBar::applyColours()
{
    title_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                              .arg(ColorNotifier::shared().textColor().name(QColor::HexArgb)));
}
