/*
 * The returned struct is a pair of plain pointers: through Qt's parent links the area belongs to
 * parent and the body to the area.
 */
#include "ui/kit/scroll_body.h"

#include <QScrollArea>

ScrollBody ScrollBody::create(QWidget *parent, const QString &name)
{
    ScrollBody made;
    made.scroll = new QScrollArea(parent);
    made.scroll->setObjectName(name);
    made.scroll->setWidgetResizable(true);
    made.scroll->setFrameShape(QFrame::NoFrame);
    made.body = new QWidget(made.scroll);
    return made;
}
