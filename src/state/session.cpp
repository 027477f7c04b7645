/*
 * Updates the session's facts and id before emitting changed(), so listeners read the finished
 * state.
 */
#include "state/session.h"

quint64 Session::nextId()
{
    // Shared by all sessions; the first id is 1, which leaves 0 free to mean no session yet.
    static quint64 last = 0;
    return ++last;
}

Session::Session(Facts facts, QObject *parent) : QObject(parent), facts_(std::move(facts)), id_(nextId()) {}

void Session::replace(Facts next)
{
    facts_ = std::move(next);
    id_ = nextId();
    emit changed();
}

bool Session::renew(quint64 expected)
{
    if (!isCurrent(expected))
        return false;
    id_ = nextId();
    emit changed();
    return true;
}

void Session::describe(std::optional<Exchange> exchange)
{
    const auto same = [](const std::optional<Exchange> &a, const std::optional<Exchange> &b) {
        if (!a || !b)
            return !a && !b;
        // A difference in keyAvailable alone counts as the same entry and is neither stored nor
        // announced.
        return a->id == b->id && a->exchangeName == b->exchangeName && a->colorHex == b->colorHex;
    };
    if (same(facts_.exchange, exchange))
        return;
    facts_.exchange = std::move(exchange);
    emit changed();
}
