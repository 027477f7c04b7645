#pragma once
// Empty boxes of a fixed height or width, for spacing in layouts built in code.
#include <QWidget>

namespace Spacers {

// A vertical spacer of the given height; the caller's layout takes ownership.
inline QWidget *Height(double height, QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    w->setFixedHeight(qRound(height));
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return w;
}

// A horizontal spacer of the given width.
inline QWidget *Width(double width, QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    w->setFixedWidth(qRound(width));
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return w;
}

} // namespace Spacers
