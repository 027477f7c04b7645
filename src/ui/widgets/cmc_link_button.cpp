/*
 * A flat button that shows a logo tinted to the theme's text colour and opens a coin's page. The
 * order and ticker are fixed at construction; press() builds the address from them through
 * urlFor() and hands it to services_. applyColours() runs once in the constructor and again on
 * each ColorNotifier change, redrawing icon and border together.
 */
#include "ui/widgets/cmc_link_button.h"

#include "app_config.h"
#include "core/debug_log.h"
#include "ui/theme/color_notifier.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {
constexpr int kLogoHeight = 20;

// The logo in the theme's text colour: its own colours would vanish on one of the two themes.
QIcon tintedLogo(const QColor &colour)
{
    QSvgRenderer renderer(QStringLiteral(":/images/cmc.svg"));
    const QSize base = renderer.defaultSize().isValid() ? renderer.defaultSize() : QSize(60, 20);
    // Rendered at twice the shown height for sharp edges on dense screens, keeping the
    // proportions: a 60 x 20 logo gives 60 * 40 / 20 = 120, so 120 x 40 pixels.
    const QSize size(base.width() * kLogoHeight * 2 / base.height(), kLogoHeight * 2);
    QPixmap out(size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    renderer.render(&p);
    // SourceIn keeps the logo's alpha and replaces its colour, so only the shape survives.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    p.end();
    out.setDevicePixelRatio(2.0);
    return QIcon(out);
}
} // namespace

QUrl CMCLinkButton::urlFor(const std::optional<Order> &order, const TickerInfo &ticker)
{
    QString slug;
    // An order with an empty slug falls through to the ticker as well.
    if (order && !order->assetMetadata.slug.isEmpty())
        slug = order->assetMetadata.slug;
    else if (ticker.assetMetadata)
        slug = ticker.assetMetadata->slug;
    return QUrl(QString::fromUtf8(AppConfig::marketDataUrl) + QStringLiteral("/currencies/") + slug + QLatin1Char('/'));
}

CMCLinkButton::CMCLinkButton(std::optional<Order> order, TickerInfo ticker, ScreenServices services, QWidget *parent)
    : QPushButton(parent), order_(std::move(order)), ticker_(std::move(ticker)), services_(std::move(services))
{
    setObjectName(QStringLiteral("cmcLinkButton"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &CMCLinkButton::press);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &CMCLinkButton::applyColours);
}

void CMCLinkButton::press()
{
    const QUrl url = urlFor(order_, ticker_);
    debugLog(QStringLiteral("Opening URL: ") + url.toString());
    // Whether the browser came up is not the user's concern here.
    services_.open(url);
}

void CMCLinkButton::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QIcon icon = tintedLogo(colors.textColor());
    setIcon(icon);
    // Halved because the pixmap was drawn at twice the logical size.
    const QSize logical = icon.availableSizes().value(0) / 2;
    setIconSize(logical.isValid() ? logical : QSize(60, kLogoHeight));
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 8px; padding: 6px 10px; }")
                      .arg(colors.textColor().name(QColor::HexArgb)));
}
