/*
 * Paints a translucent panel over two coloured circles and sizes itself around the panel's
 * content. The panel is a child widget with its own layout; this widget asks that layout for a
 * height and adds kPanelHeightInset, and panelRect() takes the inset off again when the panel is
 * placed and painted. Painting draws the circles sharp, then a blurred copy clipped to the panel,
 * then the tint and the border, so the order of these steps matters.
 */
#include "ui/widgets/app_glossy_container.h"

#include "ui/theme/color_notifier.h"
#include "ui/widgets/flow_layout.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// Drawing the circles this much smaller and scaling them back up smoothly gives the frosted blur.
constexpr int kBlurDownscale = 10;
} // namespace

AppGlossyContainer::AppGlossyContainer(const QList<QWidget *> &children, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appGlossyContainer"));
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("glossyPanel"));
    auto *column = new QVBoxLayout(panel_);
    column->setContentsMargins(16, 16, 16, 16);
    auto *rowHolder = new QWidget(panel_);
    auto *row = new FlowLayout(rowHolder, 8);
    for (QWidget *child : children)
        row->addWidget(child);
    // Equal stretches above and below keep the row in the vertical middle when the panel is higher
    // than the row needs.
    column->addStretch(1);
    column->addWidget(rowHolder);
    column->addStretch(1);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The panel is placed by hand, not by a layout of this widget: when what it holds changes size
    // (texts, a language, the theme's fonts), this widget's own size must be asked again.
    panel_->installEventFilter(this);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, qOverload<>(&QWidget::update));
}

int AppGlossyContainer::heightForWidth(int width) const
{
    // A layout that needs 80 pixels gives a height of 180; panelRect() then returns 80 pixels
    // starting at y = 50.
    return panel_->layout()->totalHeightForWidth(width) + kPanelHeightInset;
}

QSize AppGlossyContainer::sizeHint() const
{
    const int width = panel_->layout()->totalSizeHint().width();
    return {width, heightForWidth(width)};
}

QSize AppGlossyContainer::minimumSizeHint() const
{
    const int width = panel_->layout()->totalMinimumSize().width();
    return {width, heightForWidth(width)};
}

QRect AppGlossyContainer::panelRect() const
{
    const int h = qMax(0, height() - kPanelHeightInset);
    return QRect(0, (height() - h) / 2, width(), h);
}

void AppGlossyContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    panel_->setGeometry(panelRect());
}

bool AppGlossyContainer::eventFilter(QObject *watched, QEvent *event)
{
    // The event is observed, not consumed: the base filter returns false, so the panel still gets
    // it and redoes its own layout.
    if (watched == panel_ && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void AppGlossyContainer::paintCircles(QPainter &p, qreal scale) const
{
    // Positions are in this widget's coordinates and the painter is scaled, so the same code
    // serves the screen and the small image, where at a scale of 0.1 the 140-pixel circle covers
    // 14 pixels.
    const ColorNotifier &colors = ColorNotifier::shared();
    p.save();
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.colorLoss());
    p.drawEllipse(QRectF(0, 0, kLossCircle, kLossCircle));
    p.setBrush(colors.colorProfit());
    p.drawEllipse(QRectF(width() - kProfitCircle, height() - kProfitCircle, kProfitCircle, kProfitCircle));
    p.restore();
}

void AppGlossyContainer::paintEvent(QPaintEvent *)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), colors.background());
    paintCircles(p, 1.0);

    QPainterPath panel;
    panel.addRoundedRect(QRectF(panelRect()), kPanelRadius, kPanelRadius);
    p.setClipPath(panel);

    // Frosted glass: the circles behind the panel, blurred, then the surface tint over them.
    const QSize small(qMax(1, width() / kBlurDownscale), qMax(1, height() / kBlurDownscale));
    // The size is at least one pixel each way, since a painter cannot open on an empty image.
    QImage blurred(small, QImage::Format_ARGB32_Premultiplied);
    blurred.fill(colors.background());
    {
        QPainter bp(&blurred);
        bp.setRenderHint(QPainter::Antialiasing);
        paintCircles(bp, 1.0 / kBlurDownscale);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), blurred);
    QColor tint = colors.onboardBackgroundColor();
    tint.setAlpha(kTintAlpha);
    p.fillPath(panel, tint);
    // With the clip still on, the outer half of the border line would be cut away.
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 0x30), 1));
    p.drawPath(panel);
}
