/*
 * Places items row by row in cells of equal size, worked out from the width alone. cellWidth()
 * shares the width among the columns and cellHeight() derives the height from it; heightForWidth()
 * and cellRect() both build on these two, so the reported height and the placed cells agree. The
 * setters invalidate the layout, which drops sizes Qt has cached.
 */
#include "ui/widgets/aspect_ratio_grid_layout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

AspectRatioGridLayout::AspectRatioGridLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

AspectRatioGridLayout::~AspectRatioGridLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AspectRatioGridLayout::setColumns(int columns)
{
    // The cell width, the row count and the cell positions are found by dividing by this number,
    // so it stays at least 1.
    columns_ = std::max(1, columns);
    invalidate();
}

void AspectRatioGridLayout::setAspectRatio(double ratio)
{
    ratio_ = ratio > 0 ? ratio : 1.0;
    invalidate();
}

void AspectRatioGridLayout::setSpacings(int horizontal, int vertical)
{
    hSpacing_ = horizontal;
    vSpacing_ = vertical;
    invalidate();
}

void AspectRatioGridLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

QLayoutItem *AspectRatioGridLayout::itemAt(int index) const
{
    return items_.value(index, nullptr);
}

QLayoutItem *AspectRatioGridLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int AspectRatioGridLayout::count() const
{
    return int(items_.size());
}

int AspectRatioGridLayout::cellWidth(int width) const
{
    // Three columns in 400 pixels with a spacing of 5 give (400 - 10) / 3 = 130; a remainder stays
    // free at the right.
    return std::max(1, (width - hSpacing_ * (columns_ - 1)) / columns_);
}

int AspectRatioGridLayout::cellHeight(int width) const
{
    return std::max(1, int(std::lround(cellWidth(width) / ratio_)));
}

int AspectRatioGridLayout::heightForWidth(int width) const
{
    // Rounds up: 7 items in 3 columns take 3 rows.
    const int rows = (count() + columns_ - 1) / columns_;
    if (rows == 0)
        return 0;
    return rows * cellHeight(width) + (rows - 1) * vSpacing_;
}

QSize AspectRatioGridLayout::sizeHint() const
{
    const int width = 400 * columns_;
    return {width, heightForWidth(width)};
}

QSize AspectRatioGridLayout::minimumSize() const
{
    return {columns_ * 120, 0};
}

QRect AspectRatioGridLayout::cellRect(int index, const QRect &rect) const
{
    const int w = cellWidth(rect.width());
    const int h = cellHeight(rect.width());
    const int row = index / columns_;
    const int column = index % columns_;
    // With cells of 130 by 43 and spacings of 5, item 4 of a three-column grid is in row 1, column
    // 1, offset by 135 and 48.
    return {rect.x() + column * (w + hSpacing_), rect.y() + row * (h + vSpacing_), w, h};
}

void AspectRatioGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Items of hidden widgets are counted too, so their cells stay empty.
    for (int i = 0; i < items_.size(); ++i)
        items_.at(i)->setGeometry(cellRect(i, rect));
}
