#pragma once
// Small icons of the order-entry and coin views, drawn rather than taken from a font: the application
// font has no glyphs for them.
#include <QColor>
#include <QIcon>

namespace KitIcons {

// A circled "i".
QIcon info(const QColor &color, int size);
// A chevron pointing up or down.
QIcon chevron(const QColor &color, int size, bool up);

} // namespace KitIcons
