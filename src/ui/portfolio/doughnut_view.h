#pragma once
// The holdings ring, painted by hand: Qt Charts' pie series can neither leave gaps between slices nor
// put a coloured background behind a slice label, and the ring needs both. Slices keep their list order
// clockwise from the top; their labels sit outside the ring on the slice's colour, joined by a line; a
// tap moves a slice outwards; the total and "Portfolio" sit in the hole.
#include "ui/portfolio/doughnut_rules.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

class DoughnutView : public QWidget
{
    Q_OBJECT
public:
    // Radius of the ring in the available square, inner radius in the radius, gap in the ring's thickness,
    // and how far a tapped slice moves out, in the radius.
    static constexpr double kRadius = 0.75;
    static constexpr double kInnerRadius = 0.80;
    static constexpr double kGap = 0.01;
    static constexpr double kExplode = 0.10;
    static constexpr int kGrowMs = 1500;

    explicit DoughnutView(QWidget *parent = nullptr);

    // New slices grow in from nothing; a moved-out slice goes back into the ring.
    void setSlices(const QList<DoughnutRules::ChartData> &slices);
    // The hole's text is asked for at each drawing (the hide-balances flag may have changed meanwhile).
    void setCentreSource(std::function<QString()> source);

    const QList<DoughnutRules::ChartData> &slices() const { return slices_; }
    QString centreText() const { return centre_ ? centre_() : QString(); }
    // The slice moved out of the ring, -1 for none.
    int explodedIndex() const { return exploded_; }
    // The slice under a point of the widget, -1 for none (the hole, the outside, an empty ring).
    int sliceAt(const QPointF &point) const;
    // Where the slice's middle lies in the widget (for taps in tests); a null point for no such slice.
    QPointF sliceCentre(int index) const;
    // The share of the ring drawn so far, 0 to 1.
    double growth() const { return growth_; }

    QSize sizeHint() const override { return {360, 300}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Geometry
    {
        QPointF centre;
        double radius = 0;
        double inner = 0;
    };
    Geometry geometry() const;
    double total() const;
    // Start and sweep in degrees, clockwise from the top, at full growth.
    QPair<double, double> span(int index) const;

    QList<DoughnutRules::ChartData> slices_;
    std::function<QString()> centre_;
    int exploded_ = -1;
    double growth_ = 1.0;
    QVariantAnimation *grow_;
};
