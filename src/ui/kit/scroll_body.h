#pragma once
// The scrolling body of a page: a frameless scroll area that resizes its one widget to its width, and
// that widget, on which the page lays out its content. The page adds the area to its column and hands
// the body over with setWidget once it is filled.
#include <QString>

class QScrollArea;
class QWidget;

struct ScrollBody
{
    QScrollArea *scroll = nullptr;
    QWidget *body = nullptr;

    // name: the area's object name (style sheets and tests find it by that).
    static ScrollBody create(QWidget *parent, const QString &name);
};
