#pragma once
// A label whose text carries a highlight sweeping from left to right, once every two seconds, inviting
// the slide. The sweep runs only while the label is shown.
#include <QColor>
#include <QLabel>

class QVariantAnimation;

class ShimmerLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 2000;

    explicit ShimmerLabel(QWidget *parent = nullptr);
    void setTextColor(const QColor &color);
    QColor textColor() const { return color_; }
    bool isSweeping() const;
    // Where the highlight is, 0 (left edge) to 1 (right edge).
    qreal sweepPosition() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor color_;
    QVariantAnimation *sweep_;
};
