#pragma once
// What the screen benchmarks share: a QApplication on the offscreen platform, a signed-in state over the
// loopback fake backend (never the internet; it answers from a thread of its own, as a remote service
// would, so its work is not counted as the window's), and meters that stay meaningful on a loaded machine:
// style recomputations and widgets counted, heap bytes taken from the allocator's own books, and the
// longest single pass of the event loop (the longest time the window could not react).
//
// Coin logos: by default every logo points at the loopback discard port and fails at once, and the
// disk cache is off. A bench that wants real logos (decoded and stored as the application does) makes a
// RealLogos before its FakeWorld and passes it in; see RealLogos below.
#include "api/network_image_cache.h"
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
#include "ui/widgets/coin_logo_cache.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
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

// `onPass`, when given, hears the length of each pass in milliseconds.
inline SpinResult spinUntil(const std::function<bool()> &done, int limitMs = 20000,
                            const std::function<void(double)> &onPass = {})
{
    SpinResult result;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < limitMs) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        result.longestPassMs = std::max(result.longestPassMs, pass.nsecsElapsed() / 1e6);
        if (onPass)
            onPass(pass.nsecsElapsed() / 1e6);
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

// Real coin logos for a screen bench: a loopback server on a thread of its own that answers every
// path with a PNG of its own (128 px square, drawn here, different for each path, with its declared
// length so the cache keeps it), and the process-wide image cache on a temporary folder.
//
// Use (also for a Trade-tab bench):
//     UiBench::RealLogos logos;                 // before the FakeWorld
//     UiBench::FakeWorld world(10, 0, &logos);  // the fake records' logos now point at the server
//     // or, for records set up by hand: logos.pointLogosAt(world.backend) before the backend moves to
//     // its thread (FakeWorld's constructor does this)
//     logos.startCold();   // before a first visit: memory and disk cache empty
//     UiBench::LogoPassMeter meter(logos); // the longest pass that delivered a logo
//     ... open the screen (spinUntil(..., meter.callback())), then spinUntilLogosSettle(logos, &meter)
//     logos.startWarm();   // before a visit of a restarted app: memory empty, the files kept
class RealLogos : public QObject
{
public:
    RealLogos()
    {
        server_.setFallback([this](const RecordedRequest &request) {
            served_.fetch_add(1);
            return FakeResponse::bytes(pngFor(request.path), "image/png");
        });
        serving_.setObjectName(QStringLiteral("logo server"));
        serving_.start();
        server_.moveToThread(&serving_);
        CircularCoinImage::setPlaceholderUrl(QUrl(baseUrl() + QStringLiteral("/placeholder.png")));
        // Painted lists tell when a logo is there (or failed); the bench waits for them to stop.
        connect(&CoinLogoCache::shared(), &CoinLogoCache::ready, this, [this](const QString &url) {
            sinceLastLogo_.start();
            ++logosReady_;
            if (!CoinLogoCache::shared().hasFailed(url))
                ++logosShown_;
        });
    }
    ~RealLogos() override
    {
        QObject::disconnect(&CoinLogoCache::shared(), nullptr, this, nullptr);
        NetworkImageCache::instance().resetForTests();
        CoinLogoCache::shared().clear();
        CircularCoinImage::setPlaceholderUrl(QUrl(QStringLiteral("http://127.0.0.1:9/placeholder.png")));
        FakeHttpServer *server = &server_;
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(server, [server, home] { server->moveToThread(home); }, Qt::BlockingQueuedConnection);
        serving_.quit();
        serving_.wait();
    }

    QString baseUrl() const { return server_.baseUrl(); }

    // Every logo address of the fake records (the discard port's) is pointed at this server.
    void pointLogosAt(FakeBackend &backend) const
    {
        for (auto *map : {&backend.positions, &backend.history, &backend.accountInfo, &backend.tickers,
                          &backend.searchOnlyTickers})
            for (Json &records : *map)
                repoint(records);
        for (Json &records : backend.historyDetails)
            repoint(records);
        for (Json &records : backend.partialSells)
            repoint(records);
        repoint(backend.packages);
        repoint(backend.marketData);
        repoint(backend.wallets);
    }

    // A first visit: no logo in memory, none on disk.
    void startCold()
    {
        resetCaches();
        QDir dir(cacheDir_.path());
        for (const QString &name : dir.entryList(QDir::Files))
            dir.remove(name);
        NetworkImageCache::instance().init(cacheDir_.path());
    }
    // A visit after a restart: no logo in memory, the files of earlier visits on disk.
    void startWarm()
    {
        resetCaches();
        NetworkImageCache::instance().init(cacheDir_.path());
    }

    int served() const { return served_.load(); }
    int filesStored() const { return int(QDir(cacheDir_.path()).entryList(QDir::Files).size()); }
    // Logos a painted list has shown since the last start (failures not counted).
    int logosShown() const { return logosShown_; }
    // Logos (or failures) a painted list has been told of, ever.
    int logosReady() const { return logosReady_; }
    // Milliseconds since a painted list was last told a logo was ready.
    qint64 msSinceLastLogo() const { return sinceLastLogo_.isValid() ? sinceLastLogo_.elapsed() : -1; }

private:
    void resetCaches()
    {
        NetworkImageCache::instance().resetForTests();
        CoinLogoCache::shared().clear();
        logosShown_ = 0;
        sinceLastLogo_.invalidate();
    }

    static void repoint(Json &value, const QString &base)
    {
        static const std::string discard = "http://127.0.0.1:9/";
        if (value.is_array()) {
            for (Json &item : value)
                repoint(item, base);
        } else if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (it.key() == "logo" && it->is_string() && it->get<std::string>().rfind(discard, 0) == 0)
                    *it = base.toStdString() + "/" + it->get<std::string>().substr(discard.size());
                else
                    repoint(*it, base);
            }
        }
    }
    void repoint(Json &value) const { repoint(value, baseUrl()); }

    // Drawn on the server's thread: a disc in a colour of the path's own, a ring and a mark, so the
    // PNG is about as large as a real logo of that size.
    static QByteArray pngFor(const QString &path)
    {
        const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1);
        const auto byte = [&](int i) { return int(quint8(hash.at(i))); };
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QRadialGradient fill(QPointF(48, 40), 90);
            fill.setColorAt(0, QColor::fromHsv(byte(0) * 359 / 255, 120, 255));
            fill.setColorAt(1, QColor::fromHsv(byte(0) * 359 / 255, 230, 150));
            p.setBrush(fill);
            p.setPen(QPen(QColor::fromHsv(byte(1) * 359 / 255, 200, 200), 6));
            p.drawEllipse(QRectF(4, 4, 120, 120));
            QPainterPath mark;
            mark.moveTo(64, 24);
            for (int i = 0; i < 5; ++i)
                mark.lineTo(30 + byte(2 + i) % 68, 30 + byte(8 + i) % 68);
            mark.closeSubpath();
            p.setBrush(QColor::fromHsv(byte(14) * 359 / 255, 60, 255, 220));
            p.setPen(Qt::NoPen);
            p.drawPath(mark);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    FakeHttpServer server_;
    QThread serving_;
    QTemporaryDir cacheDir_;
    std::atomic<int> served_{0};
    int logosShown_ = 0;
    int logosReady_ = 0;
    QElapsedTimer sinceLastLogo_;
};

// The logos of a first-visit bench: none (every logo fails at once: what the screen costs without
// them), cold (downloaded, decoded, stored) or warm (read from the disk cache, decoded).
enum class LogoMode { none = 0, cold = 1, warm = 2 };

// The longest event-loop pass in which a painted list was told a logo is there: the pass that read,
// decoded or stored it when that happens on the UI thread. Give it to spinUntil as `onPass`.
class LogoPassMeter
{
public:
    explicit LogoPassMeter(const RealLogos &logos) : logos_(logos), seen_(logos.logosReady()) {}
    void operator()(double passMs)
    {
        if (logos_.logosReady() == seen_)
            return;
        seen_ = logos_.logosReady();
        longestMs = std::max(longestMs, passMs);
    }
    std::function<void(double)> callback()
    {
        return [this](double passMs) { (*this)(passMs); };
    }
    double longestMs = 0;

private:
    const RealLogos &logos_;
    int seen_;
};

// Runs the event loop, after a screen has shown, until its painted lists have had no logo for
// `quietMs` (or `limitMs` passed).
inline SpinResult spinUntilLogosSettle(const RealLogos &logos, LogoPassMeter *meter = nullptr, int quietMs = 300,
                                       int limitMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    return spinUntil(
        [&] {
            const qint64 since = logos.msSinceLastLogo();
            return since >= 0 ? since >= quietMs : waited.elapsed() >= 3 * quietMs;
        },
        limitMs, meter ? meter->callback() : std::function<void(double)>());
}

// A screen opened by a first-visit bench: its window (the bench deletes it) and the longest pass from
// building it until it showed its list.
struct OpenedScreen
{
    QWidget *window = nullptr;
    double longestPassMs = 0;
};
// Builds the screen in a new window, shows it and runs the loop until its list is on screen, giving
// `onPass` to its spins.
using OpenScreen = std::function<OpenedScreen(const std::function<void(double)> &onPass)>;

// The first visits with real logos, the same for every screen: once untimed (fonts and styles paid
// for, and the disk cache filled for the warm visits), then per iteration a visit from a cold or a warm
// cache until its logos have settled. Reports the longest pass, the longest pass that brought a logo,
// the logos shown and the files stored.
inline void firstVisitsWithLogos(benchmark::State &state, RealLogos &logos, LogoMode mode, const OpenScreen &open)
{
    const bool warm = mode == LogoMode::warm;
    logos.startCold();
    {
        const OpenedScreen o = open({});
        spinUntilLogosSettle(logos);
        delete o.window;
        settlePaint();
    }
    double longest = 0;
    double longestLogoPass = 0;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (warm)
            logos.startWarm();
        else
            logos.startCold();
        const int servedBefore = logos.served();
        LogoPassMeter meter(logos);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const OpenedScreen o = open(meter.callback());
        const SpinResult l = spinUntilLogosSettle(logos, &meter);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        longest = std::max({longest, o.longestPassMs, l.longestPassMs});
        longestLogoPass = std::max(longestLogoPass, meter.longestMs);
        shown = logos.logosShown();
        if ((mode != LogoMode::none && shown == 0) || (warm && logos.served() != servedBefore))
            qFatal("the logos were not shown from the disk cache");
        state.PauseTiming();
        delete o.window;
        settlePaint();
        state.ResumeTiming();
    }
    state.counters["longest_pass_ms"] = longest;
    state.counters["longest_logo_pass_ms"] = longestLogoPass;
    state.counters["logos_shown"] = shown;
    state.counters["files_stored"] = logos.filesStored();
}

// A signed-in Kraken state over the fake backend, with `positions` tracked positions and `closed`
// closed trades; with `logos`, their coin logos are real images from its server.
class FakeWorld
{
public:
    FakeWorld(int positions, int closed, const RealLogos *logos = nullptr)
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
        if (logos)
            logos->pointLogosAt(backend);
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
