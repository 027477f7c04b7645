#pragma once
// A coin's logo clipped to a circle, loaded through the network image cache and faded in. Without a
// logo address it shows the placeholder image under the loading highlight.
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class AppSkeletonizer;
class QVariantAnimation;

class CircularCoinImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeInMs = 500;
    // The key the placeholder image is shown under.
    static inline const QString kPlaceholderKey = QStringLiteral("alertCircleUrl");

    // The placeholder's address: the build-time setting unless replaced (tests point it at loopback).
    static QUrl placeholderUrl();
    static void setPlaceholderUrl(const QUrl &url);
    static void resetPlaceholderUrl();

    enum class State { loading, loaded, failed };

    CircularCoinImage(std::optional<QString> logoUrl, double width, double height, QWidget *parent = nullptr);

    // A new address replaces the image (a late answer for the old address is dropped).
    void setLogoUrl(std::optional<QString> logoUrl);
    std::optional<QString> logoUrl() const { return logoUrl_; }
    // The logo address, or "alertCircleUrl" for the placeholder.
    QString imageKey() const;
    // The address being shown.
    QUrl imageUrl() const;

    State state() const { return state_; }
    QImage image() const { return image_; }
    qreal imageOpacity() const;
    AppSkeletonizer *skeleton() const { return skeleton_; }

signals:
    void stateChanged(CircularCoinImage::State state);

private:
    friend class CoinImageView;
    void load();
    void setState(State state);

    std::optional<QString> logoUrl_;
    State state_ = State::loading;
    QImage image_;
    quint64 generation_ = 0;
    QWidget *view_ = nullptr;
    AppSkeletonizer *skeleton_ = nullptr;
    QVariantAnimation *fade_ = nullptr;
};
