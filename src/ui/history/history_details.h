#pragma once
// The closed-trade details: the coin and amount, the realized result, the figures of purchase and sale
// with the fees, "Buy again", a link to the trade at the exchange's web site and, while the position
// the sale came from is still open, a pulsing dot that leads to that position. It returns nothing.
//
// The figures are computed from the trade's totals and fees, not taken from its stored result.
#include "model/history_entity.h"
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QFrame>
#include <QList>
#include <QWidget>

#include <memory>

class MainState;
class CircularProgressPulse;
class QLabel;
class QPushButton;

class HistoryDetails : public QWidget
{
    Q_OBJECT
public:
    HistoryDetails(std::shared_ptr<MainState> state, HistoryEntity entry, ScreenServices services,
                   QWidget *parent = nullptr);
    ~HistoryDetails() override;

    bool initialOrderStillActive() const { return stillActive_; }
    const Order &initialOrder() const { return initialOrder_; }
    const HistoryEntity &entry() const { return entry_; }

    CircularProgressPulse *stillOpenDot() const { return dot_; }
    QPushButton *buyAgainButton() const { return buyAgain_; }
    QPushButton *viewOnButton() const { return viewOn_; }
    QLabel *badgeAmount() const { return badgeAmount_; }
    QLabel *badgeLabel() const { return badgeLabel_; }
    // The value label of a details row by its key (see HistoryDetailsRules::rows).
    QLabel *rowValue(const QString &key) const;

    // Opens the details of the position the sale came from; "sold" or "deleted" there reloads the dot.
    void openPosition();
    void buyAgain();
    void viewOnExchange();

private:
    void loadDetail();
    void checkResyncOfOrder();
    void refresh();

    std::shared_ptr<MainState> state_;
    HistoryEntity entry_;
    ScreenServices services_;
    bool stillActive_ = false;
    Order initialOrder_ = Order::empty();
    std::shared_ptr<Order> detailsOrder_; // what the details screen edits; made at its first opening
    bool buyAgainPending_ = false;

    QWidget *body_ = nullptr;
    QLabel *badgeAmount_ = nullptr;
    QLabel *badgeLabel_ = nullptr;
    QWidget *badge_ = nullptr;
    QPushButton *buyAgain_ = nullptr;
    QPushButton *viewOn_ = nullptr;
    QWidget *card_ = nullptr;
    QLabel *cardTitle_ = nullptr;
    CircularProgressPulse *dot_ = nullptr;
    QList<QLabel *> captions_;
    QList<QLabel *> values_;
    QList<QFrame *> dividers_;
};
