#include "app/shutdown.h"

#include "core/debug_log.h"
#include "ui/position/position_rules.h"
#include "ui/widgets/money_action_guard.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include <algorithm>

namespace Shutdown {

void deleteNetworkManagers()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        qDeleteAll(app->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly));
}

bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit, std::chrono::milliseconds step)
{
    if (done())
        return true;
    if (limit.count() <= 0)
        return false;
    // A timed processEvents() drops WaitForMoreEvents and would spin a core for the whole limit; an
    // event loop with timers sleeps until the next event or step.
    QEventLoop loop;
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer stepTimer;
    QObject::connect(&stepTimer, &QTimer::timeout, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    limitTimer.start(limit);
    stepTimer.start(std::max(step, std::chrono::milliseconds(1)));
    loop.exec();
    return done();
}

void finish(std::function<void()> closeWindow, std::chrono::milliseconds grace, std::function<void()> deleteManagers)
{
    if (closeWindow)
        closeWindow();
    // Money actions first: an order that left must get its answer before the network goes, for as long
    // as its own deadline allows. Notes saves then get their grace (they have run meanwhile too).
    if (const std::optional<QDeadlineTimer> deadline = MoneyActions::shared().deadline()) {
        const auto left = std::chrono::milliseconds(std::max<qint64>(0, deadline->remainingTime()));
        waitUntil([] { return MoneyActions::shared().running() == 0; }, left);
        if (const int running = MoneyActions::shared().running(); running > 0)
            debugLog(QStringLiteral("Closing with %1 money action(s) unanswered").arg(running));
    }
    waitUntil([] { return PositionRules::NotesQueue::savesRunning() == 0; }, grace);
    if (const int left = PositionRules::NotesQueue::savesRunning(); left > 0)
        debugLog(QStringLiteral("Closing with %1 notes save(s) unanswered").arg(left));
    if (deleteManagers)
        deleteManagers();
    else
        deleteNetworkManagers();
}

} // namespace Shutdown
