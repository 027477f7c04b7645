/*
 * Finds widgets a user cannot see in full by walking the widgets below a root and comparing
 * rectangles. One check climbs from a widget through its holders up to the root and asks each
 * whether it contains the widget; the other estimates the room a label or button needs for its
 * text and compares that with its size. Both yield a reason as text, where an empty reason means
 * nothing is cut, and the public functions turn each reason into one line of the result. Sizes are
 * read as they stand, so the layouts must have settled before a call.
 */
#include "support/cut_widgets.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

namespace {

// A pixel of rounding between a size hint and the size a layout hands out is no cut.
constexpr int kSlack = 1;

// A scroll area has other child widgets too, such as its scroll bars, so having one as parent is
// not enough: the widget must be the very one the area names as its viewport.
bool isViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// Where the widget reaches outside a widget that holds it (up to root), or an empty text.
QString whereCut(QWidget *child, QWidget *root)
{
    // Every holder is asked, not just the direct parent: a child can fit its parent while the
    // parent itself sticks out further up.
    for (QWidget *ancestor = child->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect placed(child->mapTo(ancestor, QPoint(0, 0)), child->size());
        if (isViewport(ancestor)) {
            // Below or above the visible part the user scrolls to it; past the sides only when the area
            // scrolls sideways.
            const auto *area = qobject_cast<const QAbstractScrollArea *>(ancestor->parentWidget());
            // Both conditions count: with the bar switched off the user has nothing to drag, and a
            // maximum of 0 means there is no range to scroll.
            const bool sideways = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                && area->horizontalScrollBar()->maximum() > 0;
            if (!sideways && (placed.left() < 0 || placed.right() > ancestor->rect().right()))
                return QStringLiteral("past the sides of a scroll area %1 px wide").arg(ancestor->width());
            // The climb ends at the innermost viewport. Holders beyond it are not compared, since
            // a row scrolled out of view would lie outside them without being cut.
            return QString();
        }
        if (!ancestor->rect().contains(placed)) {
            const QString holder = ancestor->objectName().isEmpty() ? QString::fromLatin1(ancestor->metaObject()->className())
                                                                    : ancestor->objectName();
            return QStringLiteral("outside %1 (%2x%3)").arg(holder).arg(ancestor->width()).arg(ancestor->height());
        }
        // Tested after the comparison, so that root itself still counts as a holder; what lies
        // above root does not matter.
        if (ancestor == root)
            break;
    }
    return QString();
}

// Text as a button paints it: a single & marks a shortcut key and takes no room, while && stands
// for one visible &. The pairs are parked on a control character first, or the removal would take
// them too: "Save && E&xit" becomes "Save & Exit".
QString shownText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown;
}

// The room a button's text and icon need, when the style adds no frame of its own that matters.
QSize textAndIcon(const QAbstractButton *button, bool iconBeside, bool iconAbove)
{
    const QFontMetrics metrics(button->font());
    const QString text = shownText(button->text());
    QSize need(0, 0);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        need.setWidth(qMax(need.width(), metrics.horizontalAdvance(line)));
        need.setHeight(need.height() + metrics.height());
    }
    if (!button->icon().isNull()) {
        const QSize icon = button->iconSize();
        // Beside the text, widths add up with a 4 px gap and the taller part sets the height: text
        // of 40x15 with a 16x16 icon needs 60x16.
        if (iconBeside)
            need = QSize(need.width() + icon.width() + 4, qMax(need.height(), icon.height()));
        else if (iconAbove)
            need = QSize(qMax(need.width(), icon.width()), need.height() + icon.height());
    }
    return need;
}

// The text of a label or button and why it does not fit, or an empty reason.
std::pair<QString, QString> textCut(QWidget *widget)
{
    QSize need;
    QString text;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        text = label->text();
        if (text.isEmpty())
            return {};
        // A wrapping label can trade width for height, so only the height at its present width is
        // checked; the 0 keeps the width test from failing.
        if (label->wordWrap())
            need = QSize(0, label->heightForWidth(label->width()));
        else
            need = label->sizeHint();
    } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        text = box->text();
        // The size hint also covers the indicator next to the text. Without text the size stays
        // invalid, which ends the check below. Check boxes, radio buttons and tool buttons are all
        // QAbstractButtons, so they must be tried before the general case.
        need = text.isEmpty() ? QSize() : box->sizeHint();
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        text = radio->text();
        need = text.isEmpty() ? QSize() : radio->sizeHint();
    } else if (auto *tool = qobject_cast<QToolButton *>(widget)) {
        text = tool->text();
        const Qt::ToolButtonStyle style = tool->toolButtonStyle();
        if (text.isEmpty() || (style == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
            return {};
        need = textAndIcon(tool, style == Qt::ToolButtonTextBesideIcon, style == Qt::ToolButtonTextUnderIcon);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        text = button->text();
        if (text.isEmpty())
            return {};
        need = textAndIcon(button, true, false);
    } else {
        return {};
    }
    if (!need.isValid())
        return {};
    // With the slack of 1, a text needing 101 px passes in a 100 px widget and one needing 102 px
    // is reported.
    if (need.width() > widget->width() + kSlack || need.height() > widget->height() + kSlack)
        return {text, QStringLiteral("needs %1x%2").arg(need.width()).arg(need.height())};
    return {text, QString()};
}

QString describe(QWidget *widget, QWidget *root, const QString &text, const QString &reason)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    const QRect placed(widget->mapTo(root, QPoint(0, 0)), widget->size());
    return QStringLiteral("%1 \"%2\" at (%3,%4 %5x%6) in %7x%8: %9")
        .arg(name, text.left(80))
        .arg(placed.x())
        .arg(placed.y())
        .arg(placed.width())
        .arg(placed.height())
        .arg(root->width())
        .arg(root->height())
        .arg(reason);
}

bool shown(QWidget *widget, QWidget *root)
{
    // Visibility is taken relative to root, so hidden pages and collapsed parts are skipped even
    // though findChildren returns them.
    return widget->isVisibleTo(root) && widget->width() > 0 && widget->height() > 0;
}

} // namespace

namespace CutWidgets {

QStringList outside(QWidget *root)
{
    QStringList found;
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (!shown(child, root))
            continue;
        const QString where = whereCut(child, root);
        if (where.isEmpty())
            continue;
        // For widgets other than labels and buttons the text is empty, and the line then relies on
        // name and position.
        found << describe(child, root, textCut(child).first, where);
    }
    return found;
}

QStringList cutTexts(QWidget *root)
{
    QStringList found;
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (!shown(child, root))
            continue;
        const auto [text, cut] = textCut(child);
        if (text.isEmpty())
            continue;
        // Lack of room is reported first and ends the turn, so a widget that is both too small and
        // out of place appears once.
        if (!cut.isEmpty()) {
            found << describe(child, root, text, cut);
            continue;
        }
        const QString where = whereCut(child, root);
        if (!where.isEmpty())
            found << describe(child, root, text, where);
    }
    return found;
}

} // namespace CutWidgets
