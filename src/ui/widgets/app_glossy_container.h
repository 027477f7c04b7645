#pragma once
// The frosted-glass panel of the sign-in screens: two coloured circles behind a tinted, blurred panel
// that holds the given children in a centred row that wraps when space is short.
#include <QList>
#include <QWidget>

class AppGlossyContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLossCircle = 140;
    static constexpr int kProfitCircle = 100;
    static constexpr int kPanelHeightInset = 100;
    static constexpr int kPanelRadius = 12;
    // How strongly the surface colour covers the blurred circles.
    static constexpr int kTintAlpha = 0xC0;

    explicit AppGlossyContainer(const QList<QWidget *> &children, QWidget *parent = nullptr);

    // The panel: as wide as the element, 100 less high, centred.
    QRect panelRect() const;
    QWidget *panel() const { return panel_; }

    // The element is as high as its panel needs at a width (wrapped texts included), plus the inset:
    // its content is never cut, whatever the language or the window's width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintCircles(QPainter &p, qreal scale) const;

    QWidget *panel_;
};
