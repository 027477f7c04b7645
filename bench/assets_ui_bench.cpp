// The Assets tab over the loopback fake backend, at 10 and 200 tracked positions:
//  - Reload: one load of the list whose answer equals the list on screen (what the 40-second reload
//    does almost every time): the longest event-loop pass, the style recomputations it caused and the
//    total time from the start of the load until the answer is shown.
//  - GridRedraw: the grid alone, given "a load started" and then the same positions as fresh objects:
//    the redraw work without the network.
//  - Idle: the filled tab left alone: the UI thread's CPU share of its timers and animations.
//  - Opening: the tab built, shown and filled until its cards are on screen (what follows sign-in),
//    with the UI thread's CPU time and the widgets and heap bytes each card costs.
//  - FirstVisitLogos: the opening with real coin logos through the image cache, its disk cache empty
//    (cold: downloaded, decoded, stored) or filled by an earlier visit of a restarted app (warm: read
//    from disk, decoded), beside the same visit with every logo failing at once (none): the longest
//    event-loop pass of the visit, and the longest one that brought a logo to the cards.
#include "ui_bench_support.h"

#include "ui/cards/asset_card.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/portfolio/meine_assets.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

#include <memory>

namespace {

using UiBench::LogoMode;

void settleLoad(MeineAssets &page, int count)
{
    const UiBench::SpinResult r = UiBench::spinUntil([&] { return !page.isLoading() && page.grid()->cards().size() == count; });
    if (!r.reached)
        qFatal("the Assets tab did not show its cards");
    UiBench::settlePaint();
}

// The tab in a window of its own, shown and filled with its `count` cards.
std::unique_ptr<QMainWindow> openTab(UiBench::FakeWorld &world, int count, MeineAssets **page = nullptr)
{
    auto window = std::make_unique<QMainWindow>();
    window->resize(1600, 900);
    auto *tab = new MeineAssets(world.state(), world.services());
    window->setCentralWidget(tab);
    window->show();
    settleLoad(*tab, count);
    if (page)
        *page = tab;
    return window;
}

// Runs the event loop for `ms` without polling (cards near the view are built a few per pass after
// the first frame; an idle window waits like this).
void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_AssetsReload(benchmark::State &state)
{
    const int count = int(state.range(0));
    UiBench::FakeWorld world(count, 0);
    MeineAssets *page = nullptr;
    const auto window = openTab(world, count, &page);
    runEventLoopFor(500);

    double longest = 0;
    qint64 styleChanges = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        UiBench::StyleChangeCounter styles;
        const double cpuBefore = UiBench::threadCpuMs();
        page->loadDataForWidget();
        UiBench::SpinResult r = UiBench::spinUntil([&] { return !page->isLoading(); });
        r.longestPassMs = std::max(r.longestPassMs, UiBench::settlePaint());
        longest = std::max(longest, r.longestPassMs);
        styleChanges += styles.count;
        cpuMs += UiBench::threadCpuMs() - cpuBefore;
        state.SetIterationTime(r.totalMs / 1000.0);
    }
    state.counters["longest_pass_ms"] = longest;
    // The UI thread's CPU time per reload, and what it means for the idle tab that reloads every 40 s
    // (the waiting loop of the benchmark itself adds a little).
    state.counters["ui_cpu_ms_per_reload"] = cpuMs / double(state.iterations());
    state.counters["idle_cpu_percent"] = cpuMs / double(state.iterations()) / 40000.0 * 100.0;
    state.counters["style_changes_per_reload"] = benchmark::Counter(double(styleChanges) / double(state.iterations()));
}

QList<Order> positions(int count)
{
    QList<Order> list;
    for (int i = 0; i < count; ++i) {
        Order order = Order::empty();
        order.id = 50000 + i;
        order.asset = QStringLiteral("C%1").arg(i);
        order.anzahl = 0.5 + i;
        order.stueckpreisZumKauf = 90.0 + (i % 20);
        order.stueckpreisAktuell = 100.0 + i;
        order.gesamtwertAktuell = order.anzahl * order.stueckpreisAktuell;
        order.pnl = order.stueckpreisAktuell / order.stueckpreisZumKauf;
        order.pnlEuro = order.anzahl * (order.stueckpreisAktuell - order.stueckpreisZumKauf);
        order.kaufdatum = QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::UTC);
        order.assetMetadata.logo = QStringLiteral("http://127.0.0.1:9/coins/c%1.png").arg(i);
        list.append(order);
    }
    return list;
}

void BM_AssetsGridRedraw(benchmark::State &state)
{
    const int count = int(state.range(0));
    UiBench::FakeWorld world(0, 0);
    QWidget window;
    window.resize(1600, 900);
    QList<Order> selection;
    AssetCardGrid::Options options;
    options.selection = &selection;
    auto *grid = new AssetCardGrid(world.state(), world.services(), options, &window);
    grid->setWindowSize(QSize(1600, 900));
    grid->resize(1600, 900);
    window.show();
    grid->update(AssetCardGrid::LoadState::done, positions(count));
    UiBench::settlePaint();
    runEventLoopFor(500);

    qint64 styleChanges = 0;
    for (auto _ : state) {
        const QList<Order> again = positions(count); // an answer equal to the one shown
        UiBench::StyleChangeCounter styles;
        QElapsedTimer timer;
        timer.start();
        grid->update(AssetCardGrid::LoadState::pending);
        grid->update(AssetCardGrid::LoadState::done, again);
        UiBench::settlePaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        styleChanges += styles.count;
    }
    state.counters["style_changes_per_redraw"] = benchmark::Counter(double(styleChanges) / double(state.iterations()));
}

void BM_AssetsOpening(benchmark::State &state)
{
    const int count = int(state.range(0));
    UiBench::FakeWorld world(count, 0);
    double longest = 0;
    double bytesPerCard = 0;
    double widgetsPerCard = 0;
    double cpuMs = 0;
    // Once untimed: the first window of the process pays for fonts, styles and caches that a signed-in
    // user's window has long paid for.
    openTab(world, count).reset();
    UiBench::settlePaint();
    for (auto _ : state) {
        const double cpuBefore = UiBench::threadCpuMs();
        const qint64 heapBefore = UiBench::heapInUse();
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        QElapsedTimer timer;
        timer.start();
        auto *window = new QMainWindow;
        window->resize(1600, 900);
        QElapsedTimer build;
        build.start();
        auto *page = new MeineAssets(world.state(), world.services());
        window->setCentralWidget(page);
        window->show();
        double pass = build.nsecsElapsed() / 1e6;
        UiBench::SpinResult r = UiBench::spinUntil([&] { return !page->isLoading() && page->grid()->cards().size() == count; });
        pass = std::max({pass, r.longestPassMs, UiBench::settlePaint()});
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpuMs += UiBench::threadCpuMs() - cpuBefore;
        longest = std::max(longest, pass);
        bytesPerCard = double(UiBench::heapInUse() - heapBefore) / std::max(1, count);
        widgetsPerCard = double(QApplication::allWidgets().size() - widgetsBefore) / std::max(1, count);
        state.PauseTiming();
        delete window;
        UiBench::settlePaint();
        state.ResumeTiming();
    }
    state.counters["longest_pass_ms"] = longest;
    // The UI thread's CPU time per opening (the waiting loop of the benchmark itself adds a little).
    state.counters["ui_cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["heap_KiB_per_card"] = bytesPerCard / 1024.0;
    state.counters["widgets_per_card"] = widgetsPerCard;
}

void BM_AssetsFirstVisitLogos(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto mode = LogoMode(state.range(1));
    UiBench::RealLogos logos;
    UiBench::FakeWorld world(count, 0, mode == LogoMode::none ? nullptr : &logos);
    UiBench::firstVisitsWithLogos(state, logos, mode, [&](const std::function<void(double)> &onPass) {
        auto *window = new QMainWindow;
        window->resize(1600, 900);
        QElapsedTimer build;
        build.start();
        auto *page = new MeineAssets(world.state(), world.services());
        window->setCentralWidget(page);
        window->show();
        const double pass = build.nsecsElapsed() / 1e6;
        const UiBench::SpinResult r = UiBench::spinUntil(
            [&] { return !page->isLoading() && page->grid()->cards().size() == count; }, 20000, onPass);
        if (!r.reached)
            qFatal("the Assets tab did not show its cards");
        return UiBench::OpenedScreen{window, std::max(pass, r.longestPassMs)};
    });
}

// The tab left alone after it has shown its cards: what its timers and animations cost the UI thread
// while nothing happens (the 40-second reload is BM_AssetsReload's; the bench's delay never ends, so
// it does not run here). The loop waits without polling, as the application's does.
void BM_AssetsIdle(benchmark::State &state)
{
    const int count = int(state.range(0));
    UiBench::FakeWorld world(count, 0);
    const auto window = openTab(world, count);
    constexpr int kIdleMs = 3000;
    runEventLoopFor(1000);
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = UiBench::threadCpuMs();
        runEventLoopFor(kIdleMs);
        cpuMs += UiBench::threadCpuMs() - cpuBefore;
        state.SetIterationTime(kIdleMs / 1000.0);
    }
    state.counters["idle_cpu_percent"] = cpuMs / double(state.iterations()) / kIdleMs * 100.0;
}

} // namespace

BENCHMARK(BM_AssetsIdle)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AssetsReload)->Arg(10)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_AssetsGridRedraw)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_AssetsOpening)->Arg(10)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_AssetsFirstVisitLogos)
    ->ArgNames({"positions", "logos"})
    ->Args({200, int(LogoMode::none)})
    ->Args({200, int(LogoMode::cold)})
    ->Args({200, int(LogoMode::warm)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

TAVOLIN_UI_BENCH_MAIN()
