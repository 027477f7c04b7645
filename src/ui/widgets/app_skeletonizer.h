#pragma once
// The loading placeholder: while on, the content is drawn as grey shapes under a highlight that sweeps
// across once every two seconds; while off, the content shows as it is.
#include <QList>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

// A widget that paints its own parts (a card of a long list) names them, so that the placeholder draws
// a bone for each part instead of one block the size of the widget.
class SkeletonBones
{
public:
    struct Bone
    {
        QRectF rect; // in the widget's coordinates
        bool round = false;
    };
    virtual ~SkeletonBones() = default;
    virtual QList<Bone> bones() const = 0;
};

class AppSkeletonizer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShimmerPeriodMs = 2000;

    // Takes ownership of content.
    explicit AppSkeletonizer(QWidget *content, bool on = true, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    bool isOn() const { return on_; }
    void setOn(bool on);
    // Whether the highlight is moving now (only while on and shown).
    bool isShimmering() const;
    // Where the highlight is, from 0 (start edge) to 1 (end edge).
    qreal shimmerPosition() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class SkeletonOverlay;
    void updateAnimation();

    QWidget *content_;
    QWidget *overlay_;
    QVariantAnimation *shimmer_;
    bool on_;
};
