/*
 * Keeps two sets of keys, position ids and package names, that runs have claimed, and hands out a
 * move-only Claim for each successful request. A Claim remembers its own keys and passes them to
 * give() when it is released, overwritten by a move or destroyed. Both claiming and giving back
 * emit changed(), after the sets have been updated.
 */
#include "ui/kit/positions_in_flight.h"

#include "ui/kit/portfolio_texts.h"

#include <algorithm>
#include <utility>

using PortfolioTexts::pick;

// held_ is taken over and cleared in the source, so the source's destructor gives nothing back.
PositionsInFlight::Claim::Claim(Claim &&other) noexcept
    : positions_(std::move(other.positions_)), package_(std::move(other.package_)), held_(std::exchange(other.held_, false))
{
}

PositionsInFlight::Claim &PositionsInFlight::Claim::operator=(Claim &&other) noexcept
{
    if (this != &other) {
        // The keys held so far go back first; overwriting them would leave them in the registry
        // with no claim to free them.
        release();
        positions_ = std::move(other.positions_);
        package_ = std::move(other.package_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

PositionsInFlight::Claim::~Claim()
{
    release();
}

void PositionsInFlight::Claim::release()
{
    if (!held_)
        return;
    // Cleared before give() emits changed(), so a slot that reaches this claim again returns
    // early.
    held_ = false;
    PositionsInFlight::shared().give(std::exchange(positions_, {}), std::exchange(package_, {}));
}

PositionsInFlight &PositionsInFlight::shared()
{
    static PositionsInFlight registry;
    return registry;
}

PositionsInFlight::Claim PositionsInFlight::claim(const QList<qint64> &positionIds)
{
    Claim made;
    QList<qint64> ids;
    for (qint64 id : positionIds) {
        if (id == -1 || ids.contains(id))
            continue;
        // Nothing has been inserted yet, so refusing here leaves the registry as it was: with 7
        // held, a request for 5 and 7 claims neither.
        if (positions_.contains(id))
            return made;
        ids.append(id);
    }
    for (qint64 id : std::as_const(ids))
        positions_.insert(id);
    made.positions_ = ids;
    // Held even when no id remained, as for an empty list or one of only -1; a request for 5, -1,
    // 5 holds just 5.
    made.held_ = true;
    emit changed();
    return made;
}

PositionsInFlight::Claim PositionsInFlight::claim(const QList<Order> &positions)
{
    QList<qint64> ids;
    for (const Order &position : positions)
        ids.append(position.id);
    return claim(ids);
}

PositionsInFlight::Claim PositionsInFlight::claimPackage(const QString &packageKey)
{
    Claim made;
    if (packages_.contains(packageKey))
        return made;
    packages_.insert(packageKey);
    made.package_ = packageKey;
    made.held_ = true;
    emit changed();
    return made;
}

bool PositionsInFlight::holds(qint64 positionId) const
{
    return positionId != -1 && positions_.contains(positionId);
}

bool PositionsInFlight::holdsAny(const QList<Order> &positions) const
{
    // Positions without a number never match, and an empty list answers false.
    return std::any_of(positions.begin(), positions.end(), [this](const Order &position) { return holds(position.id); });
}

bool PositionsInFlight::holdsPackage(const QString &packageKey) const
{
    return packages_.contains(packageKey);
}

QString PositionsInFlight::refusalText()
{
    return pick(QStringLiteral("This position is being sold already. Wait until that sale has ended, then check the "
                               "Assets list."),
                QStringLiteral("Diese Position wird bereits verkauft. Warte, bis dieser Verkauf beendet ist, und prüfe "
                               "dann die Assets-Liste."));
}

QString PositionsInFlight::packageRefusalText()
{
    return pick(QStringLiteral("This package is being bought already"), QStringLiteral("Dieses Paket wird bereits gekauft"));
}

void PositionsInFlight::reset()
{
    positions_.clear();
    packages_.clear();
    emit changed();
}

void PositionsInFlight::give(const QList<qint64> &positions, const QString &package)
{
    for (qint64 id : positions)
        positions_.remove(id);
    if (!package.isEmpty())
        packages_.remove(package);
    emit changed();
}
