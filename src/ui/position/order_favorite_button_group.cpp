/*
 * Shows one button per tag and stores the tag a press leads to. A press computes the next tag from
 * the position's current one and sends it to the backend; only after that succeeds does the shared
 * position change, the group redraw and the callback hear of it. A failed request is logged and
 * leaves tag and icons as they were. The icons are drawn in code, with their colour painted in, so
 * a tag or theme change has to render them again.
 */
#include "ui/position/order_favorite_button_group.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/position/position_rules.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

using PortfolioTexts::pick;

namespace {

QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// Draws in fractions of the size, so the shapes scale with it. The pixmap has twice the pixels for
// sharp edges on dense screens, while the painter still works in logical units: size 28 gives 56
// by 56 pixels and coordinates from 0 to 28. A tag that is neither eye nor star gets the flag.
QIcon tagIcon(const QString &tag, const QColor &colour, int size)
{
    const qreal dpr = 2.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    if (tag == PositionRules::kEye) {
        QPainterPath lid;
        // A quadratic curve reaches only halfway to its control point, so the lid spans about
        // 0.275 to 0.725 of the height, not 0.05 to 0.95.
        lid.moveTo(s * 0.06, s * 0.5);
        lid.quadTo(s * 0.5, s * 0.05, s * 0.94, s * 0.5);
        lid.quadTo(s * 0.5, s * 0.95, s * 0.06, s * 0.5);
        p.setPen(QPen(colour, s * 0.08));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lid);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.15, s * 0.15);
    } else if (tag == PositionRules::kStar) {
        QPainterPath star;
        // Ten points, 36 degrees apart, alternate between the outer and inner radius. The angle
        // starts at minus 90 degrees, which is up because y grows downwards: at size 28 the first
        // tip lies at about (14, 2). The centre sits at 0.53 because the lower tips reach less far
        // down than the top one reaches up.
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2 == 0) ? s * 0.46 : s * 0.19;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(s * 0.5 + r * std::cos(a), s * 0.53 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(star);
    } else {
        p.setPen(QPen(colour, s * 0.09, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.22, s * 0.1), QPointF(s * 0.22, s * 0.92));
        QPainterPath cloth;
        cloth.moveTo(s * 0.24, s * 0.12);
        cloth.lineTo(s * 0.84, s * 0.12);
        // This point lies further left than its neighbours and cuts the notch into the flag's free
        // edge.
        cloth.lineTo(s * 0.68, s * 0.33);
        cloth.lineTo(s * 0.84, s * 0.55);
        cloth.lineTo(s * 0.24, s * 0.55);
        cloth.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(cloth);
    }
    p.end();
    return QIcon(pixmap);
}

// Stores the tag and writes it into the shared position once the backend has it, also when the group
// is gone by then: the pusher's copy must show what the backend holds.
QCoro::Task<void> storeTag(std::shared_ptr<BackendAPI> backend, std::shared_ptr<Order> order, QString tag)
{
    // Backend, position and tag are by-value parameters, so the coroutine keeps its own copies
    // while it is suspended. If the await throws, the assignment below is skipped and the position
    // keeps its old tag.
    QCoro::Task<HttpResponse> request = backend->addTagToOrder(order->id, tag);
    co_await std::move(request);
    order->tag = tag;
}

} // namespace

OrderFavoriteButtonGroup::OrderFavoriteButtonGroup(std::shared_ptr<MainState> mainState, std::shared_ptr<Order> order,
                                                   std::function<void(const QString &)> onTagged, QWidget *parent)
    : QFrame(parent), state_(std::move(mainState)), order_(std::move(order)), onTagged_(std::move(onTagged))
{
    setObjectName(QStringLiteral("orderFavoriteButtonGroup"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    row->addStretch(1);
    const QList<QPair<QString, QString>> tags = {
        {PositionRules::kEye, pick(QStringLiteral("Mark it with eye-icon"), QStringLiteral("Mit Auge-Icon markieren"))},
        {PositionRules::kStar, QStringLiteral("Mark it with star")},
        {PositionRules::kFlag, QStringLiteral("Mark it with flag")},
    };
    for (const auto &[tag, tip] : tags) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tag_") + tag);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(28, 28));
        button->setFixedSize(44, 44);
        // The lambda runs long after this loop and needs its own copy; a structured binding also
        // cannot be captured portably before C++20.
        const QString pressed = tag;
        connect(button, &QToolButton::clicked, this, [this, pressed] { press(pressed); });
        row->addWidget(button);
        buttons_.append({tag, button});
    }
    row->addStretch(1);
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OrderFavoriteButtonGroup::refresh);
}

QToolButton *OrderFavoriteButtonGroup::button(const QString &tag) const
{
    for (const auto &[t, button] : buttons_) {
        if (t == tag)
            return button;
    }
    return nullptr;
}

// Compares with the shared position at each call, so the highlight follows the stored tag and the
// group keeps no selection of its own.
QColor OrderFavoriteButtonGroup::buttonColour(const QString &tag) const
{
    const ColorNotifier &colors = ColorNotifier::shared();
    return order_->tag == tag ? colors.getColorForTag(tag) : colors.textColor();
}

void OrderFavoriteButtonGroup::press(const QString &tag)
{
    if (!state_->backendAPI)
        return;
    // The position still holds the old tag until the request succeeds, so the icons do not change
    // at the moment of the press.
    const QString next = PositionRules::nextTag(order_->tag, tag);
    runFor(
        this, storeTag(state_->backendAPI, order_, next),
        [this] {
            // storeTag has already written the new tag when this runs, so the redraw picks up the
            // new colours.
            refresh();
            // Calling an empty std::function would throw, so a group built without a callback
            // skips the report.
            if (onTagged_)
                onTagged_(PositionRules::kTagged);
        },
        [](const std::exception &e) { debugLog(QStringLiteral("Tag not stored: ") + QString::fromUtf8(e.what())); });
}

void OrderFavoriteButtonGroup::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The hover radius of 22 is half the fixed button size of 44, which makes the highlight a
    // circle.
    setStyleSheet(QStringLiteral("OrderFavoriteButtonGroup { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QToolButton { border: none; background: transparent; border-radius: 22px; }"
                                 "QToolButton:hover { background: %3; }")
                      .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()),
                           hex(colors.getContainerBorder())));
    // Size 28 matches the icon size set in the constructor, so the drawing is not scaled.
    for (const auto &[tag, button] : buttons_)
        button->setIcon(tagIcon(tag, buttonColour(tag), 28));
}
