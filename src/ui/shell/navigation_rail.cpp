/*
 * Draws a column of page buttons and reports clicks through entrySelected; changing the page is
 * left to the receiver. setSelected is the single place that records the selection, sets the
 * checked states and has applyColours redraw the icons, since their form and colour depend on it.
 * The same applyColours runs at each theme change, and setExtended switches between icons alone
 * and icons with labels.
 */
#include "ui/shell/navigation_rail.h"

#include "ui/shell/shell_pages.h"
#include "ui/theme/color_notifier.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rail's icons, drawn: outline while not selected, filled while selected.
QIcon railIcon(int index, bool filled, const QColor &color)
{
    // Drawn at 48, twice the 24 at which the buttons show it; the coordinates below are on this 48
    // by 48 grid.
    const int s = 48;
    QPixmap pixmap(s, s);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 3.2);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(filled ? QBrush(color) : Qt::NoBrush);
    switch (index) {
    case ShellPages::portfolio: { // pie chart
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the first
        // pie starts at the top and covers 270 degrees, leaving the upper right quarter open; the
        // second fills that quarter, moved 3 right and 3 up so a gap shows.
        p.drawPie(QRectF(8, 8, 32, 32), 90 * 16, 270 * 16);
        p.drawPie(QRectF(11, 5, 32, 32), 0, 90 * 16);
        break;
    }
    case ShellPages::trade: { // candlesticks
        p.drawLine(QPointF(14, 6), QPointF(14, 42));
        p.drawRect(QRectF(9, 14, 10, 18));
        p.drawLine(QPointF(34, 8), QPointF(34, 40));
        p.drawRect(QRectF(29, 12, 10, 14));
        break;
    }
    case ShellPages::assets: { // bank building
        QPolygonF roof;
        roof << QPointF(6, 18) << QPointF(24, 6) << QPointF(42, 18);
        p.drawPolygon(roof);
        for (int x : {11, 21, 31})
            p.drawRect(QRectF(x, 22, 6, 14));
        p.drawLine(QPointF(6, 41), QPointF(42, 41));
        break;
    }
    case ShellPages::history: { // task list
        p.drawRoundedRect(QRectF(8, 6, 32, 36), 4, 4);
        // When filled, the sheet has the icon colour itself, so its lines are drawn in white to
        // remain visible.
        p.setPen(QPen(filled ? QColor(Qt::white) : color, 3.2, Qt::SolidLine, Qt::RoundCap));
        for (int y : {16, 24, 32})
            p.drawLine(QPointF(15, y), QPointF(33, y));
        break;
    }
    case ShellPages::profile: { // person
        p.drawEllipse(QRectF(16, 6, 16, 16));
        QPainterPath body;
        body.moveTo(8, 42);
        body.cubicTo(8, 26, 40, 26, 40, 42);
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    default:
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

NavigationRail::NavigationRail(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationRail"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 16, 6, 16);
    column->setSpacing(10);
    for (int i = 0; i < ShellPages::kRailEntries; ++i) {
        auto *entry = new QToolButton(this);
        entry->setObjectName(QStringLiteral("railEntry%1").arg(i));
        entry->setCheckable(true);
        // setSelected keeps the entries exclusive instead: Qt's auto-exclusive group refuses to
        // uncheck its last checked button, so index -1 could not clear the rail.
        entry->setAutoExclusive(false);
        entry->setText(ShellPages::railLabel(i));
        entry->setToolTip(ShellPages::railLabel(i));
        entry->setIconSize(QSize(24, 24));
        entry->setCursor(Qt::PointingHandCursor);
        entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        entry->setMinimumHeight(44);
        // The click has already toggled the entry, so a click on the selected one unchecks it;
        // setSelected checks it again before the signal goes out.
        connect(entry, &QToolButton::clicked, this, [this, i] {
            setSelected(i);
            emit entrySelected(i);
        });
        entries_.append(entry);
        column->addWidget(entry);
    }
    column->addStretch(1);
    setExtended(false);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &NavigationRail::applyColours);
}

// An index of -1, or any other outside the entries, leaves every entry unchecked.
void NavigationRail::setSelected(int index)
{
    selected_ = index;
    for (int i = 0; i < entries_.size(); ++i)
        entries_.at(i)->setChecked(i == index);
    applyColours();
}

void NavigationRail::setExtended(bool extended)
{
    extended_ = extended;
    for (QToolButton *entry : entries_)
        entry->setToolButtonStyle(extended ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    setFixedWidth(extended ? kExtendedWidth : qMax(kMinWidth, 64));
}

void NavigationRail::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const bool dark = colors.isDark();
    const QColor background = dark ? QColor(0xFF1E293B) : QColor(0xFFFFFFFF);
    // The indicator is white; on the white rail of the standard theme it needs a tint to show at all.
    const QColor indicator = dark ? QColor(0xFFFFFFFF) : QColor(0xFFE2E8F0);
    const QColor selectedIcon = QColor(0xFF0F172A);
    const QColor idleIcon = colors.textColorGrey();
    const QColor label = colors.textColor();
    setStyleSheet(QStringLiteral("#navigationRail { background: %1; border-right: 1px solid %2; }"
                                 "QToolButton { border: none; border-radius: 16px; padding: 8px; color: %3;"
                                 " text-align: left; background: transparent; }"
                                 "QToolButton:checked { background: %4; color: #FF0F172A; font-weight: bold; }"
                                 "QToolButton:hover:!checked { background: %5; }")
                      .arg(background.name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb),
                           label.name(QColor::HexArgb), indicator.name(QColor::HexArgb),
                           (dark ? QColor(255, 255, 255, 30) : QColor(15, 23, 42, 20)).name(QColor::HexArgb)));
    // Icons are pixmaps with the colour painted in, which a style sheet cannot change, so each is
    // drawn anew: the selected one filled and dark, the others as outlines in grey.
    for (int i = 0; i < entries_.size(); ++i) {
        const bool on = i == selected_;
        entries_.at(i)->setIcon(railIcon(i, on, on ? selectedIcon : idleIcon));
    }
}
