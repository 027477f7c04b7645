/*
 * A tool button that paints its own repeat icon and opens the recurring-buy form when clicked. The
 * form gets copies of the button's state pointer, ticker and services. The icon is a fixed picture
 * in one colour, so applyColours() paints it again whenever the theme changes.
 */
#include "ui/trading/recurring_buy_button.h"

#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/trading/reccuring_detail.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

RecurringBuyButton::RecurringBuyButton(std::shared_ptr<MainState> mainState, std::optional<TickerInfo> tickerInfo,
                                       ScreenServices services, QWidget *parent)
    : QToolButton(parent), state_(std::move(mainState)), ticker_(std::move(tickerInfo)), services_(std::move(services))
{
    setObjectName(QStringLiteral("recurringBuyButton"));
    setToolTip(QStringLiteral("Recurring buy"));
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    connect(this, &QToolButton::clicked, this, &RecurringBuyButton::open);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &RecurringBuyButton::applyColours);
}

QColor RecurringBuyButton::iconColor(bool dark)
{
    return dark ? QColor(Qt::white) : QColor(0xFF0056D2);
}

QIcon RecurringBuyButton::repeatIcon(const QColor &color, int size)
{
    // With a ratio of 2, a size of 22 gives a pixmap of 44 pixels, while the drawing below still
    // counts in 22 units. Without an application object the ratio is 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = size / 11.0;
    p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(size * 0.18, size * 0.18, size * 0.64, size * 0.64);
    // Two arcs with a gap at the top right and bottom left, each ending in an arrow head.
    p.drawArc(ring, 30 * 16, 150 * 16);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: this
    // arc runs from 210 to 360 degrees, the first from 30 to 180.
    p.drawArc(ring, 210 * 16, 150 * 16);
    const QPointF c = ring.center();
    const qreal r = ring.width() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const qreal deg : {30.0, 210.0}) {
        const qreal a = qDegreesToRadians(deg);
        // The sine is subtracted because y grows downwards on the pixmap.
        const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        // The head points along the arc's clockwise direction.
        const QPointF along(std::sin(a), std::cos(a));
        const QPointF across(std::cos(a), -std::sin(a));
        const qreal h = size * 0.16;
        QPainterPath head;
        head.moveTo(tip + along * h);
        head.lineTo(tip + across * h * 0.8);
        head.lineTo(tip - across * h * 0.8);
        head.closeSubpath();
        p.drawPath(head);
    }
    return QIcon(pixmap);
}

void RecurringBuyButton::open()
{
    // Tested before the form is created: it is made without a parent, so with no navigator to take
    // it nothing would own it.
    if (!services_.navigator)
        return;
    runFor(this, services_.navigator->push(new ReccuringDetail(state_, ticker_, services_)), [](const QVariant &) {});
}

void RecurringBuyButton::applyColours()
{
    setIcon(repeatIcon(iconColor(ColorNotifier::shared().isDark()), 22));
}
