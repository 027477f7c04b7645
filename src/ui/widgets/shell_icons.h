#pragma once
// The small line icons of the app-bar actions and the profile pages, drawn with QPainter in the
// colour the caller asks for, so they follow the theme without image files.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace ShellIcons {

enum class Kind { bug, share, pencil, person, bin, padlock, binCross, chart, search, chevronRight, chevronDown, check, cloudUpload };

// The icon at the given logical size, sharp on high-density screens.
QIcon icon(Kind kind, const QColor &color, int size = 24);
// Draws the icon into box (used by widgets that paint themselves).
void paint(QPainter &painter, Kind kind, const QRectF &box, const QColor &color);

// The decorative band behind the headers of the information pages: a deep blue gradient with soft
// circles, covering the whole box.
void paintHeaderBackground(QPainter &painter, const QRect &box);

} // namespace ShellIcons
