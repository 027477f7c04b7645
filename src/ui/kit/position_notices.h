#pragma once
// The one notice by position id: whoever sells, changes or deletes a position (a sell page, a batch
// sale, a realize-losses run, the details' removal, a notes save) announces it here, and every page that
// holds the position obeys: a page that would act on a position that is gone closes itself by name, a
// page that shows it reloads, and none keeps acting on the copy it was opened with.
//
// Pages listen with follow(), which connects for as long as the page lives and never hands a page its
// own announcement.
#include <QObject>

#include <functional>

enum class PositionChange {
    Sold,    // a sale (or a limit sale) of it was placed: the held amount is not what the pages show
    Deleted, // it was removed from the tracked positions
    Changed, // a money action on it has an unknown outcome: it may or may not have been sold
    Edited,  // its notes or tag were stored: only what the pages show of them is stale
};

class PositionNotices : public QObject
{
    Q_OBJECT
public:
    static PositionNotices &shared();

    // The page word a notice closes a page with ("sold", "deleted", "changed", "edited"), as the pages
    // hand their results down.
    static QString word(PositionChange change);

    // Tells every follower of positionId except source (the page that did it, or nullptr).
    void announce(qint64 positionId, PositionChange change, const QObject *source = nullptr);

    // Calls onNotice for every announcement that concerns page (concerns(id), asked when the notice
    // arrives) and that page did not make, for as long as page lives. Delivered from the event loop,
    // never inside the announcer's step.
    static void follow(QObject *page, std::function<bool(qint64)> concerns,
                       std::function<void(qint64, PositionChange)> onNotice);

signals:
    void announced(qint64 positionId, PositionChange change, const QObject *source);
};
