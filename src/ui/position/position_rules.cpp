/*
 * Turns orders, backend answers and edits into plain values that widgets can show or act on. The
 * free functions keep no state; NotesDraft decides when an edit is due for saving, and NotesQueue
 * puts the saves of one position in order. A sender gets its queue from of(), sends when offer()
 * answers true, and reports the end through finished(), whose returned text is already counted as
 * the next save in flight. The queues share a map by position id and one counter of running saves,
 * with no lock around either, so they belong on one thread.
 */
#include "ui/position/position_rules.h"

#include "core/debug_log.h"
#include "core/number_format.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

#include <QHash>
#include <QVariant>

using PortfolioTexts::pick;

namespace PositionRules {

QString nextTag(const QString &current, const QString &pressed)
{
    return current == pressed ? QString() : pressed;
}

QList<DetailRow> detailRows(const Order &order, const QString &symbol, const ColorNotifier &colors)
{
    const QColor plain = colors.textColor();
    const QColor euroColour = colors.getPNLEuroColor(order.pnlEuro);
    // An order without a valid purchase date keeps its row, with an empty value.
    const QString date = order.kaufdatum.isValid()
                             ? order.kaufdatum.toString(ColorNotifier::dateFormat) + QLatin1Char(' ')
                                   + order.kaufdatum.toString(ColorNotifier::timeFormat)
                             : QString();
    const QString colon = QStringLiteral(": ");
    return {
        {QStringLiteral("rowId"), QStringLiteral("ID") + colon, QString::number(order.id), plain, false},
        {QStringLiteral("rowPurchaseDate"), pick(QStringLiteral("Purchase Date"), QStringLiteral("Kaufdatum")) + colon,
         date, plain, false},
        {QStringLiteral("rowUnitPriceBuy"),
         pick(QStringLiteral("Unit Price/Buy Date"), QStringLiteral("Stückpreis Kaufdatum")) + colon,
         colors.numberFormat4to10().format(order.stueckpreisZumKauf) + symbol, plain, true},
        // The current unit price follows the ratio, the money rows below follow the money result.
        {QStringLiteral("rowUnitPriceNow"),
         pick(QStringLiteral("Current PricePerUnit"), QStringLiteral("Stückpreis Aktuell")) + colon,
         colors.numberFormat4to10().format(order.stueckpreisAktuell) + symbol, colors.getPNLColor(order.pnl), false},
        {QStringLiteral("rowTotalBuy"),
         pick(QStringLiteral("Total Value/Buy Date"), QStringLiteral("Gesamtwert zum Kaufdatum")) + colon,
         colors.numberFormat2().format(order.gesamtwertZumKaufdatum) + symbol, plain, true},
        {QStringLiteral("rowTotalNow"), pick(QStringLiteral("Total value (now)"), QStringLiteral("Gesamtwert Aktuell")) + colon,
         colors.numberFormat2().format(order.gesamtwertAktuell) + symbol, euroColour, false},
        {QStringLiteral("rowPnl"), QStringLiteral("PNL ") + colon, colors.getPNLEuroString(order.pnlEuro) + symbol,
         euroColour, true},
        // The percentage deliberately takes the money result's colour: a loss of a cent reads red even
        // when the percentage rounds to 0.00.
        {QStringLiteral("rowPercent"), pick(QStringLiteral("Percent"), QStringLiteral("Prozent")) + QLatin1Char(':'),
         colors.getPNLString(order.pnl) + QLatin1Char('%'), euroColour, false},
    };
}

QString profitBadge(double pnlEuro, const QString &symbol)
{
    // Only the plus is added here; a loss brings its minus from the formatter, and zero fails the
    // test and stays bare.
    const QString figure = NumberFormat::format2().format(pnlEuro);
    return (pnlEuro > 0 ? QStringLiteral("+") + figure : figure) + symbol;
}

QString deletedMessage(const Order &order)
{
    return NumberFormat::shortest(order.anzahl) + QLatin1Char(' ') + order.asset
           + pick(QStringLiteral(" was successfully deleted"), QStringLiteral(" wurde erfolgreich gelöscht"));
}

QList<HistoryEntity> partialSells(const Json &answer)
{
    QList<HistoryEntity> sells;
    // The checks run from the outside in, so at() is reached only for a key that exists and the
    // loop below only for an array.
    if (!answer.is_object() || !answer.contains("content") || !answer.at("content").is_array())
        return sells;
    for (const Json &entry : answer.at("content")) {
        // The try sits inside the loop: if the second of three entries throws, the first and third
        // are still returned, in their order.
        try {
            sells.append(HistoryEntity::fromJson(entry));
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Error with partial sell: ") + QString::fromUtf8(e.what()));
        }
    }
    return sells;
}

QString partialSellsTitle(qint64 orderId)
{
    return pick(QStringLiteral("Partial sells of Order"), QStringLiteral("Teilverkäufe von Order")) + QLatin1Char(' ')
           + QString::number(orderId) + QLatin1Char(' ');
}

QVariant pageResult(bool deleted, const std::optional<QString> &pending)
{
    if (deleted)
        return kDeleted;
    // A pending text that is empty still gives a valid QVariant; only a missing one gives an
    // invalid QVariant, meaning nothing to report.
    return pending ? QVariant(*pending) : QVariant();
}

int NotesDraft::edited()
{
    unsaved_ = true;
    // Raising the number makes every earlier pause stale, so their timers need not be stopped.
    return ++pause_;
}

bool NotesDraft::pauseEnded(int pause)
{
    // Two edits return 1 and 2. pauseEnded(1) is then false since pause_ is 2, pauseEnded(2) is
    // true, and a repeat of it is false because the flag was cleared.
    if (pause != pause_ || !unsaved_)
        return false;
    unsaved_ = false;
    return true;
}

bool NotesDraft::takeUnsaved()
{
    // Clearing the flag also silences a pause still running, so the same edit is not saved twice.
    const bool was = unsaved_;
    unsaved_ = false;
    return was;
}

void NotesDraft::discard()
{
    // pause_ stays as it is: a running pause finds nothing unsaved and answers false.
    unsaved_ = false;
}

namespace {
// Weak pointers let the map find a queue without keeping it alive; its lifetime belongs to the
// holders of the shared pointer.
QHash<qint64, std::weak_ptr<NotesQueue>> &notesQueues()
{
    static QHash<qint64, std::weak_ptr<NotesQueue>> queues;
    return queues;
}
int &runningSaves()
{
    static int running = 0;
    return running;
}
} // namespace

std::shared_ptr<NotesQueue> NotesQueue::of(qint64 positionId, const QString &storedNotes)
{
    auto &queues = notesQueues();
    // An unknown id yields an empty weak pointer, so it fails lock() just like an expired one.
    // When a queue is live, storedNotes is ignored in favour of the queue's own record.
    if (std::shared_ptr<NotesQueue> live = queues.value(positionId).lock())
        return live;
    auto made = std::make_shared<NotesQueue>(storedNotes);
    queues.insert(positionId, made);
    return made;
}

int NotesQueue::savesRunning()
{
    return runningSaves();
}

NotesQueue::NotesQueue(QString stored) : stored_(std::move(stored)) {}

NotesQueue::~NotesQueue()
{
    // A queue destroyed before finished() was called must give back its count, or savesRunning()
    // would stay above zero.
    if (inFlight_)
        --runningSaves();
    // Expired entries go with their queue (a new queue for the id replaces the entry first).
    auto &queues = notesQueues();
    for (auto it = queues.begin(); it != queues.end();) {
        if (it->expired())
            it = queues.erase(it);
        else
            ++it;
    }
}

bool NotesQueue::offer(const QString &text)
{
    // With "b" in flight, offering "c" makes it wait and offering "d" replaces it. Offering "b"
    // again drops the waiting text, since the save under way already carries it.
    if (inFlight_) {
        // Sent next only if it differs from what is on its way now.
        if (text == *inFlight_)
            queued_.reset();
        else
            queued_ = text;
        return false;
    }
    if (text == stored_)
        return false;
    inFlight_ = text;
    ++runningSaves();
    return true;
}

// On failure stored_ keeps its old value, so offering the failed text again sends it. Example: "a"
// is stored, "b" is in flight and "a" waits. Success makes "b" the stored text, and "a" differs
// from it and is sent; after a failure "a" is sent although it equals stored_.
std::optional<QString> NotesQueue::finished(bool stored)
{
    if (!inFlight_)
        return std::nullopt;
    if (stored)
        stored_ = *inFlight_;
    inFlight_.reset();
    --runningSaves();
    std::optional<QString> next = std::move(queued_);
    // A moved-from optional still holds a value, so it has to be emptied explicitly.
    queued_.reset();
    // After a failed save the backend may hold the failed text or the stored one: the waiting text is
    // sent whatever it is, so the backend ends with what the field shows.
    if (next && (!stored || *next != stored_)) {
        // The count dropped above rises again here, and the caller owes another finished() for
        // this text.
        inFlight_ = next;
        ++runningSaves();
        return next;
    }
    return std::nullopt;
}

} // namespace PositionRules
