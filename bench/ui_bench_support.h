#pragma once
// What the screen benchmarks share: a QApplication on the offscreen platform, a signed-in state over the
// loopback fake backend (never the internet; it answers from a thread of its own, as a remote service
// would, so its work is not counted as the window's), and meters that stay meaningful on a loaded machine:
// style recomputations and widgets counted, heap bytes taken from the allocator's own books, and the
// longest single pass of the event loop (the longest time the window could not react).
#include "core/debug_log.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_connector.h"
#include "state/connector_registry.h"
#include "state/exchange_selection.h"
#include "state/main_state.h"
#include "storage/secure_store.h"
#include "ui/kit/screen_services.h"
#include "ui/shell/shell_openers.h"
#include "ui/widgets/circular_coin_image.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace UiBench {

// Counts the style recomputations of every widget (each setStyleSheet sends one to the widget and one
// to each child it restyles).
class StyleChangeCounter : public QObject
{
public:
    StyleChangeCounter() { qApp->installEventFilter(this); }
    ~StyleChangeCounter() override { qApp->removeEventFilter(this); }
    qint64 count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

// Heap bytes in use, from glibc's accounting (both the arena and the large mapped blocks).
inline qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// CPU time this thread has used, in milliseconds: what a screen costs whatever else the machine runs.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the event loop until done() holds, one non-blocking pass at a time. The longest pass is the
// longest time the window could not react to input. Gives up after `limitMs` of real time.
struct SpinResult
{
    double longestPassMs = 0;
    double totalMs = 0;
    bool reached = false;
};

inline SpinResult spinUntil(const std::function<bool()> &done, int limitMs = 20000)
{
    SpinResult result;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < limitMs) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        result.longestPassMs = std::max(result.longestPassMs, pass.nsecsElapsed() / 1e6);
        if (done()) {
            result.reached = true;
            break;
        }
        // Nothing to do on this thread: let the fake backend's thread and the parse worker move on.
        QThread::usleep(100);
    }
    result.totalMs = total.nsecsElapsed() / 1e6;
    return result;
}

// A few more passes so that paint requests posted by the last change are carried out.
inline double settlePaint(int passes = 3)
{
    double longest = 0;
    for (int i = 0; i < passes; ++i) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, pass.nsecsElapsed() / 1e6);
    }
    return longest;
}

// A delay source that never ends: the periodic reloads and first-reload waits of a screen stay pending,
// so only the loads a benchmark starts itself run.
inline Delay neverEndingDelay()
{
    struct Never
    {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    return [](std::chrono::milliseconds) -> QCoro::Task<void> { co_await Never{}; };
}

// A signed-in Kraken state over the fake backend, with `positions` tracked positions and `closed`
// closed trades.
class FakeWorld
{
public:
    FakeWorld(int positions, int closed)
    {
        world_ = std::make_shared<FakeConnectorWorld>();
        ConnectorRegistry::setShared(FakeConnector::registry(world_));
        ExchangeSelectionState::reset();
        backend.requireAuth = false;
        Json open = Json::array();
        for (int i = 0; i < positions; ++i) {
            const QString symbol = QStringLiteral("C%1").arg(i);
            const Json ticker = FakeBackend::tickerRecord(1000 + i, symbol, QStringLiteral("Coin %1").arg(i), 100.0 + i);
            open.push_back(FakeBackend::positionRecord(50000 + i, ticker, 0.5 + i, 90.0 + (i % 20)));
        }
        backend.positions[QStringLiteral("Kraken")] = open;
        Json history = Json::array();
        for (int i = 0; i < closed; ++i)
            history.push_back(FakeBackend::historyRecord(70000 + i, QStringLiteral("C%1").arg(i % 300),
                                                         QStringLiteral("2024-%1-15T12:00:00Z").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                                                         1.0 + i % 7, 100.0, 90.0 + i % 25));
        backend.history[QStringLiteral("Kraken")] = history;
        // From here on the fake's data belongs to its thread: this one only reads the server's address.
        serving_.setObjectName(QStringLiteral("fake backend"));
        serving_.start();
        backend.server().moveToThread(&serving_);
    }
    ~FakeWorld()
    {
        // The server (with its listening socket and open connections) comes back to this thread before
        // its own ends, so that the fake deletes it where it lives.
        FakeHttpServer *server = &backend.server();
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(server, [server, home] { server->moveToThread(home); }, Qt::BlockingQueuedConnection);
        serving_.quit();
        serving_.wait();
        ExchangeSelectionState::reset();
        ConnectorRegistry::resetShared();
    }

    User user() const { return User(QString::fromLatin1(FakeBackend::kDemoEmail), QString::fromLatin1(FakeBackend::kDemoPassword)); }

    MainStateOptions options()
    {
        MainStateOptions o;
        o.appPrefs = AppPrefs(dir_.filePath(QStringLiteral("prefs.json")));
        o.keyStorage = KeyStorage(store_);
        return o;
    }

    std::shared_ptr<MainState> state()
    {
        BackendOptions client;
        client.baseUrl = backend.baseUrl();
        auto connector = std::make_shared<FakeConnector>(QStringLiteral("Kraken"), user(), world_);
        return std::make_shared<MainState>(connector, BackendAPI::create(user(), client), user(), options());
    }

    ScreenServices services()
    {
        ScreenServices s;
        s.backendOptions.baseUrl = backend.baseUrl();
        s.keyStorage = KeyStorage(store_);
        s.prefsPath = dir_.filePath(QStringLiteral("prefs.json"));
        s.delay = neverEndingDelay();
        s.openUrl = [](const QUrl &) {};
        s.openers = ShellOpeners::make();
        return s;
    }

    FakeBackend backend;

private:
    QTemporaryDir dir_;
    std::shared_ptr<FakeConnectorWorld> world_;
    std::shared_ptr<MemorySecureStore> store_ = std::make_shared<MemorySecureStore>();
    QThread serving_;
};

inline int run(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TavolinBench"));
    QApplication::setApplicationName(QStringLiteral("tavolin-bench"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The screens' debug lines would only slow the figures down.
    DebugLog::setSink([](const QString &) {});
    // Coin logos fall back to the placeholder's address: nothing listens on the loopback discard port.
    CircularCoinImage::setPlaceholderUrl(QUrl(QStringLiteral("http://127.0.0.1:9/placeholder.png")));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qDeleteAll(app.findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly));
    return 0;
}

} // namespace UiBench

#define TAVOLIN_UI_BENCH_MAIN()                                                                                         \
    int main(int argc, char **argv) { return UiBench::run(argc, argv); }
