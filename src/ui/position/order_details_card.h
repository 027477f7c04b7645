#pragma once
// The card of a position's figures: id, purchase date, unit prices, totals and the profit or loss,
// each value selectable so it can be copied. Reads the shared position at every refresh, so a change
// made elsewhere shows the next time the card redraws.
#include "model/order.h"

#include <QFrame>

#include <memory>

class MainState;
class QGridLayout;
class QLabel;

class OrderDetailsCard : public QFrame
{
    Q_OBJECT
public:
    OrderDetailsCard(std::shared_ptr<Order> order, std::shared_ptr<MainState> mainState, QWidget *parent = nullptr);

    // Redraws the rows from the position and the theme.
    void refresh();

    // The value label of a row, by the row's key (see PositionRules::DetailRow).
    QLabel *valueLabel(const QString &key) const;

private:
    std::shared_ptr<Order> order_;
    std::shared_ptr<MainState> state_;
    QLabel *title_ = nullptr;
    QList<QLabel *> labels_;
    QList<QLabel *> values_;
    QList<QFrame *> dividers_;
};
