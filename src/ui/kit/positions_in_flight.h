#pragma once
// The positions that a money run holds right now, by id, for the whole application: a sale, a batch
// sale, a realize-losses run and a removal claim their positions before the first request leaves and
// give them back when the run has ended (whatever its outcome, and whether or not its screen still
// exists). Every money screen asks here before it acts on a position and refuses one that another run
// holds: selling a position that a batch or a rebuy is selling would sell its coins twice.
//
// Asset packages hold no position; a package run claims its package here instead, so that two pages of
// one package never buy it at once.
//
// Claims live in the run's coroutine frame (Claim is move-only and gives its keys back when destroyed),
// so a run that ends by an exception or after its screen closed still releases them.
#include "model/order.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class PositionsInFlight : public QObject
{
    Q_OBJECT
public:
    // What one run holds; empty (held() false) when the claim was refused.
    class Claim
    {
    public:
        Claim() = default;
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&other) noexcept;
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        ~Claim();

        bool held() const { return held_; }
        explicit operator bool() const { return held_; }
        // Gives the keys back before the claim goes out of scope.
        void release();

    private:
        friend class PositionsInFlight;
        QList<qint64> positions_;
        QString package_;
        bool held_ = false;
    };

    static PositionsInFlight &shared();

    // Claims every position (ids of -1, positions the backend has not numbered, are left out), or none
    // of them when any is held already.
    Claim claim(const QList<qint64> &positionIds);
    Claim claim(const QList<Order> &positions);
    Claim claimPackage(const QString &packageKey);

    bool holds(qint64 positionId) const;
    bool holdsAny(const QList<Order> &positions) const;
    bool holdsPackage(const QString &packageKey) const;

    // What a money screen shows when it refuses a position that another run holds.
    static QString refusalText();
    // The same for a package that another page is buying.
    static QString packageRefusalText();

    // Forgets every claim (tests only, between stories: a claim of the story before that is released
    // later frees its keys again).
    void reset();

signals:
    // A claim was made or given back.
    void changed();

private:
    void give(const QList<qint64> &positions, const QString &package);

    QSet<qint64> positions_;
    QSet<QString> packages_;
};
