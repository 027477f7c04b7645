/*
 * Places items in centred rows and breaks to a new row when the next item would pass the available
 * width. One routine does the measuring: heightForWidth runs it without moving anything, and
 * setGeometry runs it to place the items, so height and placement agree for the same width. The
 * layout owns its items until takeAt hands them out.
 */
#include "ui/widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items, not the widgets they stand for. The loop ends when takeAt finds the
// list empty and returns null.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { items_.append(item); }
int FlowLayout::count() const { return int(items_.size()); }
// value() gives null for an index out of range, which is how Qt detects the end when it walks a
// layout.
QLayoutItem *FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }
bool FlowLayout::hasHeightForWidth() const { return true; }
// The height of 0 does no harm, as doLayout reads only the position and width of the area.
int FlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

// The narrowest shape has one item per row, so the largest single minimum is enough.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of everything is the preferred shape.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
        ++visible;
    }
    // Gaps lie between visible items only: widths 100, 80 and 60 with spacing 10 give 260, and no
    // items give 0.
    width += qMax(0, visible - 1) * spacing();
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom()).expandedTo(minimumSize());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = qMax(0, spacing());

    // Split the items into rows first, then centre each row.
    struct Row
    {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
    };
    QList<Row> rows(1);
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        QSize hint = item->sizeHint();
        if (item->hasHeightForWidth())
            hint.setHeight(item->heightForWidth(qMin(hint.width(), area.width())));
        // An item wider than the area is narrowed to it, but to no less than 1 pixel.
        hint.setWidth(qMin(hint.width(), qMax(area.width(), 1)));
        Row &row = rows.last();
        // With an area of 200 and a gap of 10, items of 100 and 80 need 190 and share a row; a
        // third of 60 would need 260 and starts the next.
        const int needed = row.items.isEmpty() ? hint.width() : row.width + gap + hint.width();
        if (!row.items.isEmpty() && needed > area.width()) {
            rows.append(Row{{item}, hint.width(), hint.height()});
            continue;
        }
        row.items.append(item);
        row.width = needed;
        row.height = qMax(row.height, hint.height());
    }

    int y = area.y();
    for (const Row &row : rows) {
        if (row.items.isEmpty())
            continue;
        // A row of 190 in an area of 200 starts 5 pixels in.
        int x = area.x() + qMax(0, (area.width() - row.width) / 2);
        for (QLayoutItem *item : row.items) {
            QSize hint = item->sizeHint();
            hint.setWidth(qMin(hint.width(), qMax(area.width(), 1)));
            if (item->hasHeightForWidth())
                hint.setHeight(item->heightForWidth(hint.width()));
            // Lower items are centred in the row: 30 high in a row of 40 sits 5 pixels down.
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (row.height - hint.height()) / 2), hint));
            x += hint.width() + gap;
        }
        y += row.height + gap;
    }
    // Takes off the gap added after the last row: rows of 40 and 20 with gap 10 advance y by 80
    // and use 70.
    const int used = y - area.y() - (y > area.y() ? gap : 0);
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}
