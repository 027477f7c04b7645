#include "ui/kit/position_notices.h"

#include "core/debug_log.h"

PositionNotices &PositionNotices::shared()
{
    static PositionNotices notices;
    return notices;
}

QString PositionNotices::word(PositionChange change)
{
    switch (change) {
    case PositionChange::Sold:
        return QStringLiteral("sold");
    case PositionChange::Deleted:
        return QStringLiteral("deleted");
    case PositionChange::Changed:
        return QStringLiteral("changed");
    case PositionChange::Edited:
        break;
    }
    return QStringLiteral("edited");
}

void PositionNotices::announce(qint64 positionId, PositionChange change, const QObject *source)
{
    if (positionId == -1)
        return;
    debugLog(QStringLiteral("Position ") + QString::number(positionId) + QLatin1Char(' ') + word(change));
    emit announced(positionId, change, source);
}

void PositionNotices::follow(QObject *page, std::function<bool(qint64)> concerns,
                             std::function<void(qint64, PositionChange)> onNotice)
{
    // Queued: a page that closes on a notice removes pages from the stack, and the announcer (a sale
    // ending, a removal) is still in the middle of its own step when it announces.
    connect(&shared(), &PositionNotices::announced, page,
            [page, concerns = std::move(concerns), onNotice = std::move(onNotice)](qint64 id, PositionChange change,
                                                                                   const QObject *source) {
                if (source == page || !concerns(id))
                    return;
                onNotice(id, change);
            },
            Qt::QueuedConnection);
}
