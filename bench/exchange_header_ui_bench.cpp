// The exchange-tinted header band of the Assets and History tabs, painted as its paint event does: a
// window resize (every step a width not painted before, so the decoration is made anew), the whole band
// again at an unchanged size (the kept decoration), and a small repaint inside it (a label or the
// shimmer above it changing), at the sizes of a 1280 px and a 1600 px window.
#include "ui_bench_support.h"

#include "ui/widgets/select_exchange_widget.h"

#include <QImage>
#include <QPainter>

namespace {

void paintHeader(benchmark::State &state, const QRect &clip)
{
    const QSize band(int(state.range(0)), 230);
    QImage target(band, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        p.setClipRect(clip.isNull() ? QRect(QPoint(0, 0), band) : clip);
        SelectExchangeWidget::paintExchangeBoxDecoration(p, QRect(QPoint(0, 0), band));
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

// Each step of a resize drag is one pixel wider than the last, over more widths than the decoration
// cache keeps, so every iteration pays for a new decoration as a user dragging the window edge does.
void BM_HeaderResizeStep(benchmark::State &state)
{
    constexpr int kSteps = 64;
    const int width = int(state.range(0));
    QImage target(QSize(width + kSteps, 230), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const QSize band(width + step, 230);
        step = (step + 1) % kSteps;
        QPainter p(&target);
        p.setClipRect(QRect(QPoint(0, 0), band));
        SelectExchangeWidget::paintExchangeBoxDecoration(p, QRect(QPoint(0, 0), band));
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_HeaderWholeBand(benchmark::State &state) { paintHeader(state, QRect()); }
void BM_HeaderSmallRepaint(benchmark::State &state) { paintHeader(state, QRect(40, 40, 120, 24)); }

} // namespace

BENCHMARK(BM_HeaderResizeStep)->Arg(900)->Arg(1280)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderWholeBand)->Arg(1280)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSmallRepaint)->Arg(1280)->Arg(1600)->Unit(benchmark::kMillisecond);

TAVOLIN_UI_BENCH_MAIN()
