#pragma once
// The decisions of the position details screen and its cards, free of any widget: which tag a press
// leaves on the position, what the figures card shows and in which colour, what the header badge and
// the removal message say, and when the notes field has an edit that still has to reach the backend.
#include "core/json.h"
#include "model/history_entity.h"
#include "model/order.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ColorNotifier;

namespace PositionRules {

// The tags a position can carry; the empty text is "no tag".
inline const QString kEye = QStringLiteral("eye");
inline const QString kStar = QStringLiteral("star");
inline const QString kFlag = QStringLiteral("flag");

// The page results the pusher acts on.
inline const QString kDeleted = QStringLiteral("deleted");
inline const QString kTagged = QStringLiteral("tagged");

// Pressing the button of the tag already set removes it; any other button replaces it, since a
// position carries one tag at most.
QString nextTag(const QString &current, const QString &pressed);

// One line of the figures card. dividerBefore: a thin line separates it from the row above.
struct DetailRow
{
    QString key; // object name of the value label
    QString label;
    QString value;
    QColor colour;
    bool dividerBefore = false;
};

// The eight rows of the figures card, labels in the current language. symbol: the connector's
// base-currency symbol, appended without a blank.
QList<DetailRow> detailRows(const Order &order, const QString &symbol, const ColorNotifier &colors);

// The money result under the header: "+1,234.56€" for a profit, "-1,234.50€" for a loss, "0.00€" for
// break-even (no sign).
QString profitBadge(double pnlEuro, const QString &symbol);

// The snackbar after a removal: "0.5 BTC was successfully deleted".
QString deletedMessage(const Order &order);

// The partial sales of an answer, read from its "content". An entry that cannot be read is left out
// with a debug line, so one odd record does not hide the others; an answer without a list gives none.
QList<HistoryEntity> partialSells(const Json &answer);

// The heading over a non-empty partial-sales list: "Partial sells of Order 42 ".
QString partialSellsTitle(qint64 orderId);

// The page's answer to its pusher: "deleted" after a removal wins over a tag change.
QVariant pageResult(bool deleted, const std::optional<QString> &pending);

// The notes field's unsaved edit. Every edit starts a new pause; only the pause of the newest edit may
// save, and whatever is still unsaved when the page closes is saved then, so nothing typed is lost.
class NotesDraft
{
public:
    // An edit (typed text or a cursor move): answers the number of the pause it starts.
    int edited();
    // The pause number has run out: answers whether to save now (it is the newest and still unsaved).
    bool pauseEnded(int pause);
    // The page is closing: answers whether an edit is still unsaved (and forgets it).
    bool takeUnsaved();
    // The position is gone: nothing more is saved.
    void discard();
    bool unsaved() const { return unsaved_; }

private:
    int pause_ = 0;
    bool unsaved_ = false;
};

// The saves of one position's notes, shared by every page that edits that position (several copies of
// one position can be open at once). Saves are independent requests, so two in flight could arrive in
// either order and an older text win: here one save runs at a time, a text offered meanwhile waits, and
// only the newest waiting text is sent after it. A text equal to the last stored one is not sent.
class NotesQueue
{
public:
    // The queue of the position with this id while any page or save holds it; a new one starts from
    // the notes the caller last read for the position.
    static std::shared_ptr<NotesQueue> of(qint64 positionId, const QString &storedNotes);
    // Saves still on their way, over every position (the application waits for them when it closes).
    static int savesRunning();

    explicit NotesQueue(QString stored);
    ~NotesQueue();

    // A text to store: answers whether to send it now. Otherwise it is either already stored or sent,
    // or it waits for the save in flight.
    bool offer(const QString &text);
    // The save in flight ended (stored: the backend took it): answers the text to send next, if any.
    std::optional<QString> finished(bool stored);

    const QString &stored() const { return stored_; }
    bool saving() const { return inFlight_.has_value(); }

private:
    QString stored_;
    std::optional<QString> inFlight_;
    std::optional<QString> queued_;
};

} // namespace PositionRules
