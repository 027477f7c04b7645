#pragma once
// One tracked position in full: the coin and amount with the money result, the tag buttons, the card
// of figures, buy again / sell / remove, realize loss, a notes field that saves itself and the partial
// sales. It works on the pusher's own position object, so tag and notes changes show there as well.
//
// Page result: "deleted" after a removal, "tagged" once a tag change was stored, else nothing.
// Notes are saved after a pause in typing and, whatever is still unsaved, when the page closes; only a
// text the user changed on this page is sent, never the one it was opened with.
//
// The page obeys the position's notices: sold or deleted anywhere (a chart's card, a batch, another
// details page) it closes itself with that word; a sale with an unknown outcome leaves it showing the
// position without its Sell and Realize Loss (their amount may be gone); notes stored by another page
// replace the ones shown here unless the user is editing them.
#include "model/order.h"
#include "ui/kit/position_notices.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/position/position_rules.h"
#include "ui/kit/screen_services.h"
#include "ui/widgets/dialogs.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class MainState;
class OrderDetailsCard;
class OrderFavoriteButtonGroup;
class OrderPartialSells;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class OrderDetails : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kNotesPause{650};

    OrderDetails(std::shared_ptr<MainState> mainState, std::shared_ptr<Order> order, ScreenServices services,
                 QWidget *parent = nullptr);
    ~OrderDetails() override;

    const std::shared_ptr<Order> &order() const { return order_; }
    const std::optional<QString> &pendingResult() const { return pendingResult_; }

    // Closes the page with its result.
    void back();
    // Opens the removal question; its "Remove" deletes the position and closes the page. The removal
    // holds the position in PositionsInFlight while it runs; it runs to its end if the page goes, and
    // its outcome then shows on the window the page was on. The question cannot be cancelled meanwhile.
    void askRemove();
    AppDialog *removeDialog() const { return removeDialog_; }

    QPlainTextEdit *notesField() const { return notes_; }
    bool isStale() const { return stale_; }
    QLabel *profitBadge() const { return badge_; }
    OrderFavoriteButtonGroup *favorites() const { return favorites_; }
    OrderDetailsCard *detailsCard() const { return card_; }
    OrderPartialSells *partialSells() const { return partialSells_; }

private:
    void notesEdited();
    void saveNotes();
    void flushNotes();
    void remove();
    // The removal's request and everything after it; it outlives the page (self goes null then).
    static QCoro::Task<void> removeRun(QPointer<OrderDetails> self, std::shared_ptr<MainState> state, Order position,
                                       QPointer<AppDialog> dialog, PositionsInFlight::Claim claim);
    void refresh();
    void onPositionNotice(PositionChange change);

    std::shared_ptr<MainState> state_;
    std::shared_ptr<Order> order_;
    ScreenServices services_;
    std::optional<QString> pendingResult_;
    PositionRules::NotesDraft draft_;
    std::shared_ptr<PositionRules::NotesQueue> notesQueue_;
    bool deleted_ = false;
    // A sale of the position went unconfirmed elsewhere: no money action starts from this page.
    bool stale_ = false;
    // The notes as this page last loaded or sent them: a text equal to it is nothing the user changed.
    QString shownNotes_;

    QWidget *body_ = nullptr;
    QLabel *badge_ = nullptr;
    OrderFavoriteButtonGroup *favorites_ = nullptr;
    OrderDetailsCard *card_ = nullptr;
    QPushButton *sell_ = nullptr;
    QPushButton *remove_ = nullptr;
    QPushButton *realizeLoss_ = nullptr;
    QLabel *staleNote_ = nullptr;
    QWidget *notesPanel_ = nullptr;
    QPlainTextEdit *notes_ = nullptr;
    OrderPartialSells *partialSells_ = nullptr;
    QPointer<AppDialog> removeDialog_;
};
