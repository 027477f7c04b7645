/*
 * Keeps the process-wide list of running money actions, an id and a deadline for each, and the
 * last outcomes told. A guard enters its action when built and takes it out by id when destroyed;
 * changed() tells listeners to read the list again.
 */
#include "ui/widgets/money_action_guard.h"

#include <algorithm>
#include <utility>

namespace {

// Outcomes kept for a waiting quit; older ones beyond this are dropped.
constexpr qsizetype kToldKept = 10;

} // namespace

MoneyActions &MoneyActions::shared()
{
    static MoneyActions actions;
    return actions;
}

std::optional<QDeadlineTimer> MoneyActions::deadline() const
{
    if (deadlines_.isEmpty())
        return std::nullopt;
    QDeadlineTimer latest = deadlines_.front().second;
    for (const auto &entry : deadlines_) {
        if (latest < entry.second)
            latest = entry.second;
    }
    return latest;
}

void MoneyActions::noteTold(const QString &text)
{
    told_.append(text);
    // An eleventh text pushes out the oldest, so the latest ten stay in order.
    while (told_.size() > kToldKept)
        told_.removeFirst();
}

QStringList MoneyActions::takeTold()
{
    return std::exchange(told_, {});
}

void MoneyActions::reset()
{
    // nextId_ runs on, so a guard that outlives the reset finds no entry in leave() and cannot
    // remove a later action's.
    deadlines_.clear();
    told_.clear();
    emit changed();
}

quint64 MoneyActions::enter(QDeadlineTimer deadline)
{
    const quint64 id = nextId_++;
    deadlines_.append({id, deadline});
    emit changed();
    return id;
}

void MoneyActions::leave(quint64 id)
{
    const auto it = std::find_if(deadlines_.begin(), deadlines_.end(), [id](const auto &entry) { return entry.first == id; });
    if (it == deadlines_.end())
        return;
    deadlines_.erase(it);
    emit changed();
}

MoneyActionGuard::MoneyActionGuard(std::chrono::milliseconds deadline)
    : id_(MoneyActions::shared().enter(QDeadlineTimer(deadline)))
{
}

MoneyActionGuard::~MoneyActionGuard()
{
    MoneyActions::shared().leave(id_);
}
