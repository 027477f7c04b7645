/*
 * Shows a coin logo clipped to a circle, or requests a placeholder picture when no address is set.
 * load() moves the state from loading to loaded or failed as the answer arrives, and CoinImageView
 * paints according to that state, with its opacity taken from the fade animation. A generation
 * counter ties each answer to the request that asked for it. The skeleton depends on whether an
 * address is set, not on the load state.
 */
#include "ui/widgets/circular_coin_image.h"

#include "api/http_client.h"
#include "api/network_image_cache.h"
#include "app_config.h"
#include "core/debug_log.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_skeletonizer.h"

#include <QPainter>
#include <QtMath>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// While this is empty, the configured address is used. The value is shared by the whole process
// and read when an image starts loading, so changing it does not touch images already loaded.
std::optional<QUrl> &placeholderOverride()
{
    static std::optional<QUrl> url;
    return url;
}

} // namespace

// Draws the image (or the failure mark) inside the circle.
class CoinImageView : public QWidget
{
public:
    explicit CoinImageView(CircularCoinImage *owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("coinImage"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        p.setClipPath(circle);
        switch (owner_->state()) {
        case CircularCoinImage::State::loading:
            break;
        case CircularCoinImage::State::loaded:
            p.setOpacity(owner_->imageOpacity());
            p.drawImage(QRectF(rect()), owner_->image());
            break;
        case CircularCoinImage::State::failed: {
            // The failure mark: a grey disc with an exclamation mark.
            const ColorNotifier &colors = ColorNotifier::shared();
            p.fillPath(circle, colors.textColorGrey());
            QFont font = p.font();
            font.setBold(true);
            // Two thirds of the height, so 20 pixels in a disc 30 high, but not under 6.
            font.setPixelSize(qMax(6, height() * 2 / 3));
            p.setFont(font);
            p.setPen(colors.background());
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("!"));
            break;
        }
        }
    }

private:
    CircularCoinImage *owner_;
};

QUrl CircularCoinImage::placeholderUrl()
{
    if (placeholderOverride())
        return *placeholderOverride();
    return QUrl(QString::fromUtf8(AppConfig::placeholderImageUrl));
}

void CircularCoinImage::setPlaceholderUrl(const QUrl &url) { placeholderOverride() = url; }
void CircularCoinImage::resetPlaceholderUrl() { placeholderOverride().reset(); }

CircularCoinImage::CircularCoinImage(std::optional<QString> logoUrl, double width, double height, QWidget *parent)
    : QWidget(parent), logoUrl_(std::move(logoUrl))
{
    setObjectName(QStringLiteral("circularCoinImage"));
    setFixedSize(qRound(width), qRound(height));
    view_ = new CoinImageView(this);
    // The skeletonizer becomes the view's parent. The view has no child widgets, so it is drawn as
    // a single bone, a disc when width and height are equal.
    skeleton_ = new AppSkeletonizer(view_, !logoUrl_.has_value(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(skeleton_);

    fade_ = new QVariantAnimation(this);
    fade_->setObjectName(QStringLiteral("coinFadeIn"));
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setDuration(kFadeInMs);
    connect(fade_, &QVariantAnimation::valueChanged, view_, qOverload<>(&QWidget::update));
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, view_, qOverload<>(&QWidget::update));

    // Comes last because load() uses view_ and fade_.
    load();
}

void CircularCoinImage::setLogoUrl(std::optional<QString> logoUrl)
{
    // Setting the same address does not load it again, even after a failure.
    if (logoUrl == logoUrl_)
        return;
    logoUrl_ = std::move(logoUrl);
    skeleton_->setOn(!logoUrl_.has_value());
    load();
}

QString CircularCoinImage::imageKey() const { return logoUrl_ ? *logoUrl_ : kPlaceholderKey; }

QUrl CircularCoinImage::imageUrl() const { return logoUrl_ ? QUrl(*logoUrl_) : placeholderUrl(); }

qreal CircularCoinImage::imageOpacity() const
{
    return fade_->state() == QAbstractAnimation::Running ? fade_->currentValue().toReal() : 1.0;
}

void CircularCoinImage::setState(State state)
{
    // Stored before the signal, so a slot that calls state() sees the new value. The signal is
    // sent even when the state is unchanged, as when a new address arrives during loading.
    state_ = state;
    view_->update();
    emit stateChanged(state);
}

void CircularCoinImage::load()
{
    // If address A starts as generation 1 and B as 2, A's late answer still carries 1 and is
    // dropped, whichever finishes first.
    const quint64 generation = ++generation_;
    image_ = QImage();
    fade_->stop();
    setState(State::loading);
    const QUrl url = imageUrl();
    // Decoded and scaled down on a worker (kept at twice the size, or at the screen's pixel ratio when
    // that is more, so it stays sharp); until it is there the loading state shows.
    const int side = qCeil(qMax(width(), height()) * qMax(2.0, devicePixelRatioF()));
    // For a 24-pixel image the side is 48 at a pixel ratio of 1 and 72 at a ratio of 3.
    runFor(
        this, NetworkImageCache::instance().loadImage(url, side),
        [this, generation](QImage image) {
            if (generation != generation_)
                return; // an answer for an address shown before
            // An answer with a null image ends as an exception does, with the failure mark.
            if (image.isNull()) {
                setState(State::failed);
                return;
            }
            // The image is in place before the state says loaded, so slots and the painter find
            // it.
            image_ = std::move(image);
            setState(State::loaded);
            fade_->start();
        },
        [this, generation, url](const std::exception &e) {
            if (generation != generation_)
                return;
            debugLog(QStringLiteral("Image could not be loaded: ") + HttpClient::loggableAddress(url) + QStringLiteral(" ")
                     + QString::fromUtf8(e.what()));
            setState(State::failed);
        });
}
