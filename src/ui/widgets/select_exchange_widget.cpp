#include "ui/widgets/select_exchange_widget.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/key_state_signal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Luminosity and saturation as the hue blend mode defines them (W3C compositing, non-separable modes).
double lum(double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; }

void clipColor(double &r, double &g, double &b)
{
    const double l = lum(r, g, b);
    const double n = std::min({r, g, b});
    const double x = std::max({r, g, b});
    if (n < 0.0) {
        r = l + (r - l) * l / (l - n);
        g = l + (g - l) * l / (l - n);
        b = l + (b - l) * l / (l - n);
    }
    if (x > 1.0) {
        r = l + (r - l) * (1.0 - l) / (x - l);
        g = l + (g - l) * (1.0 - l) / (x - l);
        b = l + (b - l) * (1.0 - l) / (x - l);
    }
}

void setLum(double &r, double &g, double &b, double l)
{
    const double d = l - lum(r, g, b);
    r += d;
    g += d;
    b += d;
    clipColor(r, g, b);
}

double sat(double r, double g, double b) { return std::max({r, g, b}) - std::min({r, g, b}); }

void setSat(double &r, double &g, double &b, double s)
{
    double *c[3] = {&r, &g, &b};
    std::sort(std::begin(c), std::end(c), [](const double *x, const double *y) { return *x < *y; });
    double &cmin = *c[0];
    double &cmid = *c[1];
    double &cmax = *c[2];
    if (cmax > cmin) {
        cmid = (cmid - cmin) * s / (cmax - cmin);
        cmax = s;
    } else {
        cmid = 0.0;
        cmax = 0.0;
    }
    cmin = 0.0;
}

// The header background drawn in place of an image file: a deep diagonal gradient with two soft glows,
// enough colour variation for the tint to show the exchange's hue across the box.
QImage baseBackground(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient diagonal(0, 0, size.width(), size.height());
    diagonal.setColorAt(0.0, QColor(0x2A, 0x3F, 0x8F));
    diagonal.setColorAt(0.55, QColor(0x1B, 0x4D, 0xB5));
    diagonal.setColorAt(1.0, QColor(0x0C, 0x1A, 0x4F));
    p.fillRect(image.rect(), diagonal);
    const qreal radius = std::max(size.width(), size.height()) * 0.45;
    QRadialGradient glowA(QPointF(size.width() * 0.85, size.height() * 0.1), radius);
    glowA.setColorAt(0.0, QColor(0x6F, 0x9B, 0xFF, 150));
    glowA.setColorAt(1.0, QColor(0x6F, 0x9B, 0xFF, 0));
    p.fillRect(image.rect(), glowA);
    QRadialGradient glowB(QPointF(size.width() * 0.1, size.height() * 0.95), radius * 0.8);
    glowB.setColorAt(0.0, QColor(0x9C, 0xC4, 0xFF, 110));
    glowB.setColorAt(1.0, QColor(0x9C, 0xC4, 0xFF, 0));
    p.fillRect(image.rect(), glowB);
    return image;
}

QColor selectedColour()
{
    const auto &selected = ExchangeSelectionState::shared().selectedExchange;
    if (!selected)
        return QColor(Qt::black);
    try {
        return selected->getColor();
    } catch (const std::exception &) {
        return QColor(Qt::black); // a colour text the backend got wrong tints like no selection
    }
}

} // namespace

QRgb hueBlend(QRgb backdrop, const QColor &source)
{
    const int alpha = qAlpha(backdrop);
    if (alpha == 0)
        return backdrop;
    // Work on the un-premultiplied backdrop.
    const double br = qRed(backdrop) / 255.0, bg = qGreen(backdrop) / 255.0, bb = qBlue(backdrop) / 255.0;
    double r = source.redF(), g = source.greenF(), b = source.blueF();
    setSat(r, g, b, sat(br, bg, bb));
    setLum(r, g, b, lum(br, bg, bb));
    auto channel = [](double v) { return std::clamp(int(std::lround(v * 255.0)), 0, 255); };
    return qRgba(channel(r), channel(g), channel(b), alpha);
}

QImage hueBlendedBackground(const QSize &size, const QColor &tint)
{
    QImage image = baseBackground(size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = hueBlend(line[x], tint);
    }
    return image;
}

SelectExchangeWidget::SelectExchangeWidget(std::shared_ptr<MainState> mainState, std::function<void()> onExchangeUpdate,
                                           QWidget *parent)
    : QWidget(parent), controller_(ExchangeSelectorController::create(std::move(mainState), std::move(onExchangeUpdate)))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    combo_ = new QComboBox(this);
    combo_->setObjectName(IntegrationKeys::getKey(IntegrationKey::selectExchangeWidget));
    combo_->setFrame(false);
    combo_->setIconSize(QSize(kBadgeSize, kBadgeSize));
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo_->setEnabled(false);
    row->addWidget(combo_);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SelectExchangeWidget::applyColours);

    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < exchangeItems_.size())
            controller_->choose(exchangeItems_.at(index));
    });

    controller_->setRedraw([this] {
        refresh();
        emit KeyStateSignal::shared().selectionChanged();
    });
    reload();
    // A key pair saved or deleted elsewhere changes which exchanges can be offered (and, for the first
    // pair, which one is selected).
    connect(&KeyStateSignal::shared(), &KeyStateSignal::changed, this, &SelectExchangeWidget::reload);
    connect(&controller_->mainState()->session, &Session::changed, this, [this] {
        refresh();
        emit KeyStateSignal::shared().selectionChanged();
    });
}

void SelectExchangeWidget::reload()
{
    const quint64 generation = ++loads_;
    runFor(
        this, controller_->start(),
        [this, generation](QList<Exchange> entries) {
            if (generation == loads_) // the newest key check wins
                setEntries(std::move(entries));
        },
        [](const std::exception &e) {
            debugLog(QStringLiteral("Loading the exchanges failed: ") + QString::fromUtf8(e.what()));
        });
}

SelectExchangeWidget::~SelectExchangeWidget()
{
    // The controller's tasks may still run; they must never reach this widget or its page again.
    controller_->detach();
}

void SelectExchangeWidget::applyColours()
{
    combo_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: transparent; border: none; padding: 2px; }")
                              .arg(QColor::fromRgba(kTextColor).name(QColor::HexArgb)));
}

void SelectExchangeWidget::setEntries(QList<Exchange> entries)
{
    exchangeItems_ = std::move(entries);
    refresh();
}

void SelectExchangeWidget::refresh()
{
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    int current = -1;
    // The session's exchange, never a copy: whatever replaced the session, this shows what trades.
    const auto &selected = controller_->mainState()->session.exchange();
    for (int i = 0; i < exchangeItems_.size(); ++i) {
        const Exchange &exchange = exchangeItems_.at(i);
        // No name text: the badge alone tells the exchanges apart.
        combo_->addItem(QIcon(exchangeBadge(exchange)), QString());
        combo_->setItemData(i, QStringLiteral("select_exchange_") + exchange.exchangeName.toLower(), kKeyRole);
        combo_->setItemData(i, exchange.exchangeName, Qt::ToolTipRole);
        if (selected && selected->id == exchange.id && selected->exchangeName == exchange.exchangeName)
            current = i;
    }
    combo_->setCurrentIndex(current);
    combo_->setEnabled(!exchangeItems_.isEmpty());
}

void SelectExchangeWidget::widgetUpdated()
{
    debugLog(QStringLiteral("Widget updated: "));
}

QCoro::Task<std::shared_ptr<IExchangeAPI>> SelectExchangeWidget::getFirstSupportedExchange(User user,
                                                                                           std::shared_ptr<BackendAPI> backend)
{
    return ExchangeSelection::getFirstSupportedExchange(std::move(user), std::move(backend));
}

void SelectExchangeWidget::resetExchangeList()
{
    ExchangeSelection::resetExchangeList();
}

QImage SelectExchangeWidget::getExchangeBoxDecoration(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    // The background is nothing but soft gradients, so blending it at a bounded resolution and scaling
    // the result up looks the same as blending every pixel, and a window resize no longer pays a
    // per-pixel hue blend at each new width.
    const QSize blended = size.width() <= kBlendedEdge && size.height() <= kBlendedEdge
                              ? size
                              : size.scaled(kBlendedEdge, kBlendedEdge, Qt::KeepAspectRatio).expandedTo(QSize(2, 2));
    QImage image = hueBlendedBackground(blended, selectedColour());
    if (blended == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage SelectExchangeWidget::cachedExchangeBoxDecoration(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    struct Entry
    {
        QSize size;
        QRgb tint;
        bool dark;
        QImage image;
    };
    // Few entries: the Assets header and the History band, each at the size of its window, and the
    // exchange or theme just left. Touched entries move to the front; the oldest falls out.
    static QList<Entry> cache;
    constexpr qsizetype kKept = 4;
    const QRgb tint = selectedColour().rgba();
    const bool dark = ColorNotifier::shared().isDark();
    for (qsizetype i = 0; i < cache.size(); ++i) {
        if (cache.at(i).size == size && cache.at(i).tint == tint && cache.at(i).dark == dark) {
            if (i > 0)
                cache.move(i, 0);
            return cache.first().image;
        }
    }
    // Premultiplied, the raster engine's own format: painting it needs no conversion.
    cache.prepend(Entry{size, tint, dark, getExchangeBoxDecoration(size).convertToFormat(QImage::Format_ARGB32_Premultiplied)});
    while (cache.size() > kKept)
        cache.removeLast();
    return cache.first().image;
}

void SelectExchangeWidget::paintExchangeBoxDecoration(QPainter &painter, const QRect &box)
{
    painter.drawImage(box.topLeft(), cachedExchangeBoxDecoration(box.size()));
}

QPixmap SelectExchangeWidget::exchangeBadge(const Exchange &exchange, int size)
{
    const qreal dpr = 2.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QColor colour;
    try {
        colour = exchange.getColor();
    } catch (const std::exception &) {
        colour = QColor(0xFF0E6A8E);
    }
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0, 0, size, size));
    // The initial in white, or in near-black on a light colour, so it stays readable.
    const bool light = colour.lightnessF() > 0.7;
    p.setPen(light ? QColor(0xFF0F172A) : QColor(Qt::white));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(int(size * 0.55));
    p.setFont(font);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, exchange.exchangeName.left(1).toUpper());
    return pixmap;
}
