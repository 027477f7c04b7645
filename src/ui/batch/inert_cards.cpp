/*
 * Filters mouse and key events out of a widget and its existing descendants with one shared event
 * filter.
 */
#include "ui/batch/inert_cards.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class MouseEater : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

void makeInert(QWidget *widget)
{
    // The widget owns the filter, so both go together. findChildren searches recursively but finds
    // just the children that exist now, so call this after the content is built.
    auto *eater = new MouseEater(widget);
    widget->installEventFilter(eater);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setCursor(Qt::ArrowCursor);
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        child->installEventFilter(eater);
        child->setFocusPolicy(Qt::NoFocus);
        child->setCursor(Qt::ArrowCursor);
    }
}
