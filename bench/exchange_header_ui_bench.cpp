// The exchange-tinted header band of the Assets and History tabs, painted as its paint event does:
// the whole band (first show, resize) and a small repaint inside it (a label or the shimmer above it
// changing), at the sizes of a 1280 px and a 1600 px window.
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

void BM_HeaderWholeBand(benchmark::State &state) { paintHeader(state, QRect()); }
void BM_HeaderSmallRepaint(benchmark::State &state) { paintHeader(state, QRect(40, 40, 120, 24)); }

} // namespace

BENCHMARK(BM_HeaderWholeBand)->Arg(1280)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSmallRepaint)->Arg(1280)->Arg(1600)->Unit(benchmark::kMillisecond);

TAVOLIN_UI_BENCH_MAIN()
