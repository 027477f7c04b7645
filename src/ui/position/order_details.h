#pragma once
// One tracked position in full: the coin and amount with the money result, the tag buttons, the card
// of figures, buy again / sell / remove, realize loss, a notes field that saves itself and the partial
// sales. It works on the pusher's own position object, so tag and notes changes show there as well.
//
// Page result: "deleted" after a removal, "tagged" once a tag change was stored, else nothing.
// Notes are saved after a pause in typing and, whatever is still unsaved, when the page closes.
#include "model/order.h"
#include "ui/position/position_rules.h"
#include "ui/kit/screen_services.h"
#include "ui/widgets/dialogs.h"

#include <QPointer>
#include <QWidget>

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
    // Opens the removal question; its "Remove" deletes the position and closes the page.
    void askRemove();
    AppDialog *removeDialog() const { return removeDialog_; }

    QPlainTextEdit *notesField() const { return notes_; }
    QLabel *profitBadge() const { return badge_; }
    OrderFavoriteButtonGroup *favorites() const { return favorites_; }
    OrderDetailsCard *detailsCard() const { return card_; }
    OrderPartialSells *partialSells() const { return partialSells_; }

private:
    void notesEdited();
    void saveNotes();
    void flushNotes();
    void remove();
    void refresh();

    std::shared_ptr<MainState> state_;
    std::shared_ptr<Order> order_;
    ScreenServices services_;
    std::optional<QString> pendingResult_;
    PositionRules::NotesDraft draft_;
    std::shared_ptr<PositionRules::NotesQueue> notesQueue_;
    bool deleted_ = false;

    QWidget *body_ = nullptr;
    QLabel *badge_ = nullptr;
    OrderFavoriteButtonGroup *favorites_ = nullptr;
    OrderDetailsCard *card_ = nullptr;
    QPushButton *sell_ = nullptr;
    QPushButton *remove_ = nullptr;
    QPushButton *realizeLoss_ = nullptr;
    QWidget *notesPanel_ = nullptr;
    QPlainTextEdit *notes_ = nullptr;
    OrderPartialSells *partialSells_ = nullptr;
    QPointer<AppDialog> removeDialog_;
};
