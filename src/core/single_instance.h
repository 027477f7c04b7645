#pragma once
// One running Tavolin per user session.
//
// The secure store keeps every secret of the user as one keyring item that a process reads, changes and
// writes back whole. Two running instances would each write their own copy and silently drop the other's
// changes (a key pair saved in one window vanishes when the other saves a sign-in). So a second start
// must not get as far as the store: it finds the lock held and ends.
#include <QLockFile>
#include <QString>

class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockPath);

    // True when this process now holds the lock (or already held it through this object). A lock left
    // behind by a process that died is taken over; a live holder keeps it however long it runs.
    bool tryAcquire();
    bool held() const { return lock_.isLocked(); }

    // "tavolin.lock" in the user's runtime folder (XDG_RUNTIME_DIR), else in the temporary folder.
    static QString defaultLockPath();

private:
    QLockFile lock_;
};
