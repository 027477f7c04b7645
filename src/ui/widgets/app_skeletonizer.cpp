/*
 * Covers a content widget with an overlay that draws grey shapes where the content's parts lie,
 * lit by a moving gradient. The content stays laid out beneath, because the overlay walks its
 * widget tree at each paint to learn positions and sizes. A looping animation supplies the
 * gradient's position and has the overlay repaint as it advances; it runs while the placeholder is
 * both on and visible. The overlay is outside the layout, so the resize and show handlers size it
 * by hand.
 */
#include "ui/widgets/app_skeletonizer.h"

#include "ui/theme/color_notifier.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr QRgb kHighlightDark = 0xFF0F172A;
constexpr QRgb kHighlightStandard = 0xFFFFFFFF;
constexpr qreal kBoneRadius = 4.0;

// The widgets that become bones: visible ones without visible child widgets of their own.
bool isLeaf(const QWidget *w)
{
    for (const QObject *child : w->children()) {
        const auto *cw = qobject_cast<const QWidget *>(child);
        // isVisibleTo(w) does not ask whether w itself is on screen. Hidden children and separate
        // windows do not count, so a container whose children are hidden is drawn as one bone.
        if (cw && !cw->isWindow() && cw->isVisibleTo(w))
            return false;
    }
    return true;
}

} // namespace

// Paints the bones over the content and swallows input meant for it while loading.
class SkeletonOverlay : public QWidget
{
public:
    explicit SkeletonOverlay(AppSkeletonizer *owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("skeletonOverlay"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ColorNotifier &colors = ColorNotifier::shared();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), colors.background());

        // The highlight: a band sweeping from the start edge to the end edge, tilted slightly.
        const qreal t = owner_->shimmerPosition();
        // At a width of 300, x runs from -300 to 600: the band lies left of the edge at t = 0, has
        // its brightest line near the middle at t = 1/3, and is past the right edge from about t =
        // 2/3. Outside the band the gradient keeps the base grey.
        const qreal span = qMax(1, width());
        const qreal x = -span + t * 3 * span;
        QLinearGradient shimmer(QPointF(x, 0), QPointF(x + span, height() * 0.3));
        const QColor base = colors.textColorGrey();
        const QColor high = QColor::fromRgba(colors.isDark() ? kHighlightDark : kHighlightStandard);
        shimmer.setColorAt(0.0, base);
        shimmer.setColorAt(0.5, high);
        shimmer.setColorAt(1.0, base);

        QWidget *content = owner_->content();
        paintBones(p, content, content, shimmer, colors.onboardBackgroundColor());
    }

private:
    void paintBones(QPainter &p, QWidget *root, QWidget *w, const QLinearGradient &shimmer, const QColor &surface)
    {
        if (!w->isVisibleTo(owner_))
            return;
        const QRect r(w->mapTo(owner_, QPoint(0, 0)), w->size());
        // SkeletonBones does not derive from QWidget, so a dynamic_cast has to find it in the
        // concrete widget. The return below skips the widget's children, as its own list of bones
        // replaces them.
        if (const auto *shaped = dynamic_cast<const SkeletonBones *>(w)) {
            QPainterPath box;
            box.addRoundedRect(r, 12, 12);
            p.fillPath(box, surface);
            for (const SkeletonBones::Bone &bone : shaped->bones()) {
                const QRectF at = bone.rect.translated(r.topLeft());
                QPainterPath path;
                if (bone.round)
                    path.addEllipse(at);
                else
                    path.addRoundedRect(at, kBoneRadius, kBoneRadius);
                p.fillPath(path, shimmer);
            }
            return;
        }
        // Containers with a filled background or a frame get a surface box first, so their
        // children's bones lie on top of it; the root is left out and stays on the plain
        // background.
        if (w != root && !isLeaf(w) && (w->autoFillBackground() || qobject_cast<QFrame *>(w))) {
            QPainterPath box;
            box.addRoundedRect(r, 12, 12);
            p.fillPath(box, surface);
        }
        if (isLeaf(w)) {
            QRectF bone = r;
            // A label's bone shrinks to one line of its text. In a label 200 by 40 at y = 0, with
            // text 60 wide and 16 high, the bone is 60 wide and runs from y = 11 to 27. setTop()
            // keeps the bottom edge and so changes the height, which is why the height is set
            // after it.
            if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty()) {
                const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
                const int lineHeight = label->fontMetrics().height();
                bone.setWidth(qMin<qreal>(bone.width(), textWidth));
                bone.setTop(r.center().y() - lineHeight / 2.0);
                bone.setHeight(qMin<qreal>(r.height(), lineHeight));
            }
            QPainterPath path;
            // Sides less than a pixel apart give an ellipse, so a 40 by 40 icon becomes a disc.
            if (qAbs(bone.width() - bone.height()) < 1.0)
                path.addEllipse(bone);
            else
                path.addRoundedRect(bone, kBoneRadius, kBoneRadius);
            p.fillPath(path, shimmer);
            return;
        }
        for (QObject *child : w->children())
            if (auto *cw = qobject_cast<QWidget *>(child); cw && !cw->isWindow())
                paintBones(p, root, cw, shimmer, surface);
    }

    AppSkeletonizer *owner_;
};

AppSkeletonizer::AppSkeletonizer(QWidget *content, bool on, QWidget *parent)
    : QWidget(parent), content_(content), on_(on)
{
    setObjectName(QStringLiteral("appSkeletonizer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);

    overlay_ = new SkeletonOverlay(this);
    overlay_->setVisible(on_);
    overlay_->raise();

    // Owned here, so closing the placeholder stops it.
    shimmer_ = new QVariantAnimation(this);
    shimmer_->setStartValue(0.0);
    shimmer_->setEndValue(1.0);
    shimmer_->setDuration(kShimmerPeriodMs);
    shimmer_->setLoopCount(-1);
    connect(shimmer_, &QVariantAnimation::valueChanged, overlay_, qOverload<>(&QWidget::update));
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, overlay_, qOverload<>(&QWidget::update));
}

void AppSkeletonizer::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    overlay_->setVisible(on_);
    overlay_->raise();
    updateAnimation();
}

bool AppSkeletonizer::isShimmering() const { return shimmer_->state() == QAbstractAnimation::Running; }

qreal AppSkeletonizer::shimmerPosition() const { return shimmer_->currentValue().toReal(); }

void AppSkeletonizer::updateAnimation()
{
    // Reached when on_ changes and on show and hide events, so a hidden placeholder causes no
    // repaints. start() does nothing if the animation already runs.
    if (on_ && isVisible())
        shimmer_->start();
    else
        shimmer_->stop();
}

void AppSkeletonizer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
}

void AppSkeletonizer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    overlay_->setGeometry(rect());
    updateAnimation();
}

void AppSkeletonizer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}
