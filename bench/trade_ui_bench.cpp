// The Trade tab over the loopback fake backend with the service's default list of 250 tickers:
//  - FirstVisit: the tab built and shown as after sign-in, until its list is on screen and the cards
//    near the view are made: the longest event-loop pass (the longest time the window could not
//    react), the UI thread's CPU time, and the widgets and heap bytes the tab holds.
//  - Switch: the filled tab shown again after another tab (a later visit) and left again: the longest
//    pass of each.
//  - FirstVisitLogos: the first visit with real coin logos, logos failing (a baseline), downloaded
//    into a cold disk cache, or read from a warm one: the longest pass, and the longest pass that
//    brought a logo to a card.
//  - TickerCardPaint: one ticker card painted, the cost that grows with the cards in view.
#include "ui_bench_support.h"

#include "ui/trading/ticker_info_card.h"
#include "ui/trading/ticker_info_card_grid.h"
#include "ui/trading/trade.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

namespace {

constexpr int kTickers = 250;

// The service's default list for the fake Kraken: `count` coins, set on the fake's own thread; with
// `logos`, their logos are real images from its server.
void serveTickers(UiBench::FakeWorld &world, int count, const UiBench::RealLogos *logos = nullptr)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(FakeBackend::tickerRecord(1000 + i, QStringLiteral("C%1").arg(i), QStringLiteral("Coin %1").arg(i),
                                                 10.0 + i * 1.5));
    FakeBackend *backend = &world.backend;
    QMetaObject::invokeMethod(
        &backend->server(),
        [backend, list, logos] {
            backend->tickers[QStringLiteral("Kraken")] = list;
            if (logos)
                logos->pointLogosAt(*backend);
        },
        Qt::BlockingQueuedConnection);
}

// Runs the event loop for `ms` without polling, and answers its longest pass.
double runEventLoopFor(int ms)
{
    double longest = 0;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < ms) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, pass.nsecsElapsed() / 1e6);
        QThread::usleep(200);
    }
    return longest;
}

// Shows `page` and runs the loop until the list is in and the grid has made what it makes after the
// first frame; answers the longest pass (building and showing included).
double showUntilFilled(QMainWindow &window, Trade *page)
{
    QElapsedTimer build;
    build.start();
    window.show();
    double longest = build.nsecsElapsed() / 1e6;
    const UiBench::SpinResult r = UiBench::spinUntil([&] { return !page->grid()->isLoading(); });
    if (!r.reached)
        qFatal("the Trade tab did not show its list");
    longest = std::max({longest, r.longestPassMs, runEventLoopFor(300)});
    return longest;
}

void BM_TradeFirstVisit(benchmark::State &state)
{
    const int width = int(state.range(0));
    UiBench::FakeWorld world(0, 0);
    serveTickers(world, kTickers);
    // Once untimed: the first window of the process pays for fonts, styles and caches that a signed-in
    // user's window has long paid for.
    {
        QMainWindow warm;
        warm.resize(width, 900);
        auto *page = new Trade(world.state(), world.services(), nullptr);
        warm.setCentralWidget(page);
        showUntilFilled(warm, page);
    }
    UiBench::settlePaint();
    double longest = 0;
    double cpuMs = 0;
    double heapKiB = 0;
    double widgets = 0;
    for (auto _ : state) {
        const double cpuBefore = UiBench::threadCpuMs();
        const qint64 heapBefore = UiBench::heapInUse();
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        QElapsedTimer timer;
        timer.start();
        auto *window = new QMainWindow;
        window->resize(width, 900);
        QElapsedTimer build;
        build.start();
        auto *page = new Trade(world.state(), world.services(), nullptr);
        window->setCentralWidget(page);
        const double buildMs = build.nsecsElapsed() / 1e6;
        longest = std::max({longest, buildMs, showUntilFilled(*window, page)});
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpuMs += UiBench::threadCpuMs() - cpuBefore;
        heapKiB = double(UiBench::heapInUse() - heapBefore) / 1024.0;
        widgets = double(QApplication::allWidgets().size() - widgetsBefore);
        state.PauseTiming();
        delete window;
        UiBench::settlePaint();
        state.ResumeTiming();
    }
    state.counters["longest_pass_ms"] = longest;
    // The UI thread's CPU time per visit (the waiting loop of the benchmark itself adds a little).
    state.counters["ui_cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["heap_KiB"] = heapKiB;
    state.counters["widgets"] = widgets;
}

void BM_TradeFirstVisitLogos(benchmark::State &state)
{
    const auto mode = UiBench::LogoMode(state.range(0));
    UiBench::RealLogos logos;
    UiBench::FakeWorld world(0, 0);
    serveTickers(world, kTickers, mode == UiBench::LogoMode::none ? nullptr : &logos);
    UiBench::firstVisitsWithLogos(state, logos, mode, [&](const std::function<void(double)> &onPass) {
        auto *window = new QMainWindow;
        window->resize(1600, 900);
        QElapsedTimer build;
        build.start();
        auto *page = new Trade(world.state(), world.services(), nullptr);
        window->setCentralWidget(page);
        window->show();
        const double pass = build.nsecsElapsed() / 1e6;
        const UiBench::SpinResult r = UiBench::spinUntil([&] { return !page->grid()->isLoading(); }, 20000, onPass);
        if (!r.reached)
            qFatal("the Trade tab did not show its list");
        return UiBench::OpenedScreen{window, std::max(pass, r.longestPassMs)};
    });
}

void BM_TradeSwitch(benchmark::State &state)
{
    const int width = int(state.range(0));
    UiBench::FakeWorld world(0, 0);
    serveTickers(world, kTickers);
    QMainWindow window;
    window.resize(width, 900);
    auto *tabs = new QStackedWidget;
    auto *other = new QWidget;
    tabs->addWidget(other);
    auto *page = new Trade(world.state(), world.services(), nullptr);
    tabs->addWidget(page);
    tabs->setCurrentWidget(page);
    window.setCentralWidget(tabs);
    showUntilFilled(window, page);
    tabs->setCurrentWidget(other);
    runEventLoopFor(100);

    double longestShow = 0;
    double longestLeave = 0;
    double showCpuMs = 0;
    double leaveCpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer pass;
        pass.start();
        double cpu = UiBench::threadCpuMs();
        tabs->setCurrentWidget(page);
        double show = pass.nsecsElapsed() / 1e6;
        show = std::max(show, UiBench::settlePaint());
        showCpuMs += UiBench::threadCpuMs() - cpu;
        pass.restart();
        cpu = UiBench::threadCpuMs();
        tabs->setCurrentWidget(other);
        double leave = pass.nsecsElapsed() / 1e6;
        leave = std::max(leave, UiBench::settlePaint());
        leaveCpuMs += UiBench::threadCpuMs() - cpu;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        longestShow = std::max(longestShow, show);
        longestLeave = std::max(longestLeave, leave);
    }
    state.counters["longest_show_ms"] = longestShow;
    state.counters["longest_leave_ms"] = longestLeave;
    // The UI thread's CPU time per switch: what a loaded machine does not distort.
    state.counters["show_cpu_ms"] = showCpuMs / double(state.iterations());
    state.counters["leave_cpu_ms"] = leaveCpuMs / double(state.iterations());
}

// One card painted into an image of its size, as the window paints it: the part of every frame of the
// tab that grows with the number of cards in view.
void BM_TickerCardPaint(benchmark::State &state)
{
    UiBench::FakeWorld world(0, 0);
    TickerInfo ticker = TickerInfo::empty();
    ticker.altname = QStringLiteral("SOLEUR");
    ticker.tradingPair.wsname = QStringLiteral("SOL/EUR");
    ticker.price = 95.75;
    ticker.change = 1.02;
    AssetMetadata meta = AssetMetadata::empty();
    meta.name = QStringLiteral("Solana");
    meta.logo = QStringLiteral("http://127.0.0.1:9/coins/sol.png");
    ticker.assetMetadata = meta;
    TickerInfoCard card(ticker, world.state(), world.services(), nullptr, nullptr);
    card.resize(340, 121);
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    card.render(&image);
    UiBench::settlePaint();
    for (auto _ : state) {
        image.fill(Qt::transparent);
        card.render(&image);
    }
}

} // namespace

BENCHMARK(BM_TickerCardPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TradeFirstVisit)->Arg(900)->Arg(1600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TradeFirstVisitLogos)
    ->ArgName("logos")
    ->Arg(int(UiBench::LogoMode::none))
    ->Arg(int(UiBench::LogoMode::cold))
    ->Arg(int(UiBench::LogoMode::warm))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK(BM_TradeSwitch)->Arg(900)->Arg(1600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

TAVOLIN_UI_BENCH_MAIN()
