#pragma once
// The status dot: green when active, orange otherwise, with a white glow pulsing around it.
#include <QColor>
#include <QWidget>

#include <functional>

class QVariantAnimation;

class CircularProgressPulse : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDotDiameter = 10;
    static constexpr int kSideSpace = 8;
    static constexpr int kCycleMs = 2000;
    static constexpr int kRings = 2;
    // How far the glow reaches beyond the dot, relative to the dot's size.
    static constexpr qreal kGlowFactor = 0.7;
    static constexpr QRgb kActiveColor = 0xFF34C759;
    static constexpr QRgb kInactiveColor = 0xFFFF9500;

    CircularProgressPulse(std::function<void()> onTap, bool active, QWidget *parent = nullptr);

    bool isActive() const { return active_; }
    void setActive(bool active);
    QColor dotColor() const;
    bool isPulsing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::function<void()> onTap_;
    bool active_;
    QVariantAnimation *pulse_;
};
