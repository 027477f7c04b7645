#pragma once
// Three toggle buttons that mark a position with one tag, "eye", "star" or "flag", kept by the backend.
// The tag changes on the shared position only once the backend has stored it; a refused request
// changes nothing. Presses are not serialised: each sends its own request and the last answer to
// arrive decides the tag.
#include "model/order.h"

#include <QFrame>

#include <functional>
#include <memory>

class MainState;
class QToolButton;

class OrderFavoriteButtonGroup : public QFrame
{
    Q_OBJECT
public:
    // onTagged: given "tagged" after each stored change.
    OrderFavoriteButtonGroup(std::shared_ptr<MainState> mainState, std::shared_ptr<Order> order,
                             std::function<void(const QString &)> onTagged, QWidget *parent = nullptr);

    QToolButton *button(const QString &tag) const;
    // The colour a button is drawn in now.
    QColor buttonColour(const QString &tag) const;
    void press(const QString &tag);
    void refresh();

private:
    std::shared_ptr<MainState> state_;
    std::shared_ptr<Order> order_;
    std::function<void(const QString &)> onTagged_;
    QList<QPair<QString, QToolButton *>> buttons_;
};
