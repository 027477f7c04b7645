#pragma once
// The candle chart's drawing surface: one candle series on a date-time and a price axis, the price label
// and purchase marker drawn over it, a crosshair that a click places and that then stays, and zoom and
// pan along the time axis only (wheel, pinch, double click, a drawn selection with Shift or the right
// button, dragging to pan). The price axis always fits the candles in view. The arithmetic lives in
// ChartRules; this class only maps it onto Qt Charts.
#include "model/ohlc_data.h"
#include "ui/trading/chart_rules.h"

#include <QChartView>
#include <QColor>
#include <QList>

#include <optional>

class QCandlestickSeries;
class QDateTimeAxis;
class QGraphicsEllipseItem;
class QGraphicsLineItem;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QValueAxis;

class CandleChartView : public QChartView
{
    Q_OBJECT
public:
    explicit CandleChartView(QWidget *parent = nullptr);

    struct Content
    {
        QList<OHLCData> candles;
        int intervalMinutes = 60;
        std::optional<ChartRules::PriceLabel> label;
        std::optional<ChartRules::PurchaseMarker> marker;
        QString currencySymbol = QStringLiteral("€"); // of the exchange's base currency, for the price axis
    };
    // Redraws candles and annotations; the zoom stays as the user left it.
    void setContent(Content content);
    void setDark(bool dark);

    ChartRules::Zoom zoom() const { return zoom_; }
    void setZoom(ChartRules::Zoom zoom);
    void resetZoom() { setZoom({}); }

    // Places the crosshair at a point of the view (as a click does).
    void showCrosshairAt(const QPointF &viewPoint);
    bool crosshairVisible() const;
    QString crosshairTimeText() const;
    QString crosshairPriceText() const;

    QCandlestickSeries *series() const { return series_; }
    QDateTimeAxis *timeAxis() const { return timeAxis_; }
    QValueAxis *priceAxis() const { return priceAxis_; }
    bool priceLabelVisible() const;
    QString priceLabelText() const;
    bool markerVisible() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyRange();
    void applyPriceFormat(double low, double high);
    void placeOverlays();
    double shareOfPlot(double viewX) const;
    QPointF viewToScene(const QPointF &p) const;

    Content content_;
    ChartRules::Zoom zoom_;
    bool dark_ = false;
    QCandlestickSeries *series_;
    QDateTimeAxis *timeAxis_;
    QValueAxis *priceAxis_;
    int priceDecimals_ = 2;

    QGraphicsRectItem *labelBox_;
    QGraphicsSimpleTextItem *labelText_;
    QGraphicsEllipseItem *markerCircle_;
    QGraphicsPathItem *markerArrow_;
    QGraphicsLineItem *crossV_;
    QGraphicsLineItem *crossH_;
    QGraphicsRectItem *crossTimeBox_;
    QGraphicsSimpleTextItem *crossTimeText_;
    QGraphicsRectItem *crossPriceBox_;
    QGraphicsSimpleTextItem *crossPriceText_;
    QGraphicsRectItem *selection_;
    std::optional<QPointF> crosshairValue_; // time in ms, price

    enum class Drag { none, pan, select };
    Drag drag_ = Drag::none;
    QPointF pressPos_;
    QPointF lastPos_;
    bool moved_ = false;
};
