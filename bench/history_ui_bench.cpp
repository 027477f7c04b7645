// The History tab over the loopback fake backend at 1000 closed trades (and 100 beside it):
//  - Opening: the tab built, shown and filled until the list is on screen: the longest event-loop
//    pass (the freeze the user feels), the UI thread's CPU time, and the widgets and heap bytes the
//    list keeps per entry.
//  - Leaving: the filled tab taken down.
//  - FirstVisitLogos: the opening with real coin logos through the image cache, its disk cache empty
//    (cold: downloaded, decoded, stored) or filled by an earlier visit of a restarted app (warm: read
//    from disk, decoded), beside the same visit with every logo failing at once (none): the longest
//    event-loop pass of the visit, and the longest one that brought a logo to the list.
#include "ui_bench_support.h"

#include "ui/history/history.h"

#include <QMainWindow>

namespace {

using UiBench::LogoMode;

struct Opened
{
    QMainWindow *window = nullptr;
    History *page = nullptr;
    double longestPassMs = 0;
};

Opened open(UiBench::FakeWorld &world, const std::function<void(double)> &onPass = {})
{
    Opened o;
    o.window = new QMainWindow;
    o.window->resize(1600, 900);
    QElapsedTimer build;
    build.start();
    o.page = new History(world.state(), world.services());
    o.window->setCentralWidget(o.page);
    o.window->show();
    o.longestPassMs = build.nsecsElapsed() / 1e6;
    History *page = o.page;
    const UiBench::SpinResult r =
        UiBench::spinUntil([page] { return !page->isLoading() && page->sums().has_value(); }, 20000, onPass);
    if (!r.reached)
        qFatal("the History tab did not show its list");
    o.longestPassMs = std::max({o.longestPassMs, r.longestPassMs, UiBench::settlePaint()});
    return o;
}

void BM_HistoryOpening(benchmark::State &state)
{
    const int count = int(state.range(0));
    UiBench::FakeWorld world(0, count);
    double longest = 0;
    double bytesPerEntry = 0;
    double widgetsPerEntry = 0;
    double cpuMs = 0;
    {
        // Once untimed: the first window of the process pays for fonts, styles and caches.
        Opened o = open(world);
        delete o.window;
        UiBench::settlePaint();
    }
    for (auto _ : state) {
        const double cpuBefore = UiBench::threadCpuMs();
        const qint64 heapBefore = UiBench::heapInUse();
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        QElapsedTimer timer;
        timer.start();
        Opened o = open(world);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpuMs += UiBench::threadCpuMs() - cpuBefore;
        longest = std::max(longest, o.longestPassMs);
        bytesPerEntry = double(UiBench::heapInUse() - heapBefore) / count;
        widgetsPerEntry = double(QApplication::allWidgets().size() - widgetsBefore) / count;
        state.PauseTiming();
        delete o.window;
        UiBench::settlePaint();
        state.ResumeTiming();
    }
    state.counters["longest_pass_ms"] = longest;
    // The UI thread's CPU time per opening (the waiting loop of the benchmark itself adds a little).
    state.counters["ui_cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["heap_KiB_per_entry"] = bytesPerEntry / 1024.0;
    state.counters["widgets_per_entry"] = widgetsPerEntry;
}

void BM_HistoryLeaving(benchmark::State &state)
{
    const int count = int(state.range(0));
    UiBench::FakeWorld world(0, count);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Opened o = open(world);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        delete o.window;
        const double pass = timer.nsecsElapsed() / 1e6;
        const double settle = UiBench::settlePaint();
        longest = std::max({longest, pass, settle});
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["longest_pass_ms"] = longest;
}

void BM_HistoryFirstVisitLogos(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto mode = LogoMode(state.range(1));
    UiBench::RealLogos logos;
    UiBench::FakeWorld world(0, count, mode == LogoMode::none ? nullptr : &logos);
    UiBench::firstVisitsWithLogos(state, logos, mode, [&](const std::function<void(double)> &onPass) {
        const Opened o = open(world, onPass);
        return UiBench::OpenedScreen{o.window, o.longestPassMs};
    });
}

} // namespace

BENCHMARK(BM_HistoryOpening)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_HistoryLeaving)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_HistoryFirstVisitLogos)
    ->ArgNames({"closed", "logos"})
    ->Args({1000, int(LogoMode::none)})
    ->Args({1000, int(LogoMode::cold)})
    ->Args({1000, int(LogoMode::warm)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

TAVOLIN_UI_BENCH_MAIN()
