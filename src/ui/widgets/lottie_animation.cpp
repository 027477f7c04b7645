/*
 * Plays a Lottie animation frame by frame. The constructor loads it and sets the timer's interval;
 * showing the widget rewinds and starts it, hiding stops it. A tick picks the next frame, renders
 * it into an image and asks for a repaint, so painting only copies a finished picture. If loading
 * fails, the widget stays blank.
 */
#include "ui/widgets/lottie_animation.h"

#include "core/debug_log.h"
#include "ui/kit/ui_assets.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

#include <rlottie.h>

#include <cmath>

LottieAnimation::LottieAnimation(const QString &assetPath, bool repeat, QWidget *parent)
    : QWidget(parent), repeat_(repeat)
{
    setObjectName(QStringLiteral("lottieAnimation"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Created before the early returns below, because hideEvent and isPlaying use the timer even
    // when no animation was loaded.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("lottieFrameTimer"));
    connect(timer_, &QTimer::timeout, this, &LottieAnimation::advance);

    ensureUiAssets();
    const QString resource = resourcePathFor(assetPath);
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        debugLog(QStringLiteral("Animation not found: ") + assetPath);
        return;
    }
    const QByteArray json = file.readAll();
    animation_ = rlottie::Animation::loadFromData(json.toStdString(), resource.toStdString());
    // An animation without frames counts as unreadable, so a set animation_ has at least one
    // frame.
    if (!animation_ || animation_->totalFrame() == 0) {
        animation_.reset();
        debugLog(QStringLiteral("Animation could not be read: ") + assetPath);
        return;
    }
    const double fps = animation_->frameRate() > 0 ? animation_->frameRate() : 30.0;
    // 25 frames a second give 40 ms and 60 give 17; the lower bound of 1 keeps the interval from
    // becoming 0.
    timer_->setInterval(qMax(1, int(std::lround(1000.0 / fps))));
}

LottieAnimation::~LottieAnimation() = default;

// Turns "assets/a/b.json" into ":/a/b.json", dropping the 7 characters of the prefix; a path that
// already starts with a colon is returned as it is.
QString LottieAnimation::resourcePathFor(const QString &assetPath)
{
    if (assetPath.startsWith(u':'))
        return assetPath;
    QString path = assetPath;
    if (path.startsWith(QStringLiteral("assets/")))
        path.remove(0, 7);
    return QStringLiteral(":/") + path;
}

int LottieAnimation::totalFrames() const { return animation_ ? int(animation_->totalFrame()) : 0; }

double LottieAnimation::frameRate() const { return animation_ ? animation_->frameRate() : 0.0; }

bool LottieAnimation::isPlaying() const { return timer_->isActive(); }

QSize LottieAnimation::sizeHint() const { return QSize(50, 50); }

void LottieAnimation::advance()
{
    if (!animation_)
        return;
    const int last = totalFrames() - 1;
    if (frame_ >= last) {
        // Without repeat, this is where an animation of a single frame stops, as its first frame
        // is also its last.
        if (!repeat_) {
            timer_->stop();
            return;
        }
        frame_ = 0;
    } else {
        ++frame_;
    }
    // Stops on the tick that reaches the last frame, which is still rendered below and stays
    // visible.
    if (frame_ == last && !repeat_)
        timer_->stop();
    render();
    update();
}

void LottieAnimation::render()
{
    if (!animation_ || width() <= 0 || height() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
    // The image is reused between frames and replaced only when the widget's size or the screen's
    // ratio changes its pixel size.
    if (image_.size() != pixels)
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    // The surface draws straight into the image's memory, so its size and line length must be
    // those of the image.
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(image_.bits()), size_t(pixels.width()),
                             size_t(pixels.height()), size_t(image_.bytesPerLine()));
    animation_->renderSync(size_t(frame_), surface);
    image_.setDevicePixelRatio(dpr);
}

void LottieAnimation::paintEvent(QPaintEvent *)
{
    if (image_.isNull())
        return;
    QPainter p(this);
    p.drawImage(rect(), image_);
}

void LottieAnimation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rendered at once, since a finished animation gets no further tick and would stay stretched
    // from its old size.
    render();
}

void LottieAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Plays from the start each time it comes into view.
    frame_ = 0;
    render();
    if (animation_)
        timer_->start();
}

void LottieAnimation::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // No frames are rendered while hidden.
    timer_->stop();
}
