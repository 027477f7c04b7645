#pragma once
// Plays one of the application's vector animations (.json) from the start, looping when asked. Frames
// are rendered into an image on a timer that the element owns: it runs while the element is shown and
// stops when it is hidden or closed.
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;
namespace rlottie {
class Animation;
}

class LottieAnimation : public QWidget
{
    Q_OBJECT
public:
    LottieAnimation(const QString &assetPath, bool repeat, QWidget *parent = nullptr);
    ~LottieAnimation() override;

    // Where an asset path ("assets/animations/x.json") lives in the resources (":/animations/x.json").
    static QString resourcePathFor(const QString &assetPath);

    bool isLoaded() const { return animation_ != nullptr; }
    bool repeats() const { return repeat_; }
    int totalFrames() const;
    double frameRate() const;
    int currentFrame() const { return frame_; }
    // The frame drawn now, at the element's size.
    QImage currentImage() const { return image_; }
    bool isPlaying() const;
    QTimer *frameTimer() const { return timer_; }

    QSize sizeHint() const override;

public slots:
    // One tick of the frame timer: the next frame, back to the first when repeating, else it stops at
    // the last.
    void advance();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void render();

    std::unique_ptr<rlottie::Animation> animation_;
    bool repeat_;
    int frame_ = 0;
    QImage image_;
    QTimer *timer_;
};
