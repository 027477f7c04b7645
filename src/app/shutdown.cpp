#include "app/shutdown.h"

#include "core/debug_log.h"
#include "ui/position/position_rules.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>

namespace Shutdown {

void deleteNetworkManagers()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        qDeleteAll(app->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly));
}

void finish(std::function<void()> closeWindow, std::chrono::milliseconds grace, std::function<void()> deleteManagers)
{
    if (closeWindow)
        closeWindow();
    QElapsedTimer waited;
    waited.start();
    while (PositionRules::NotesQueue::savesRunning() > 0 && waited.elapsed() < grace.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (const int left = PositionRules::NotesQueue::savesRunning(); left > 0)
        debugLog(QStringLiteral("Closing with %1 notes save(s) unanswered").arg(left));
    if (deleteManagers)
        deleteManagers();
    else
        deleteNetworkManagers();
}

} // namespace Shutdown
