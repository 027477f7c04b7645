#pragma once
// The coloured foot of a position or closed-trade card: the date, the money result and the
// percentage in three equal, centred cells divided by thin light lines. The band paints its own colour
// and dividers (no style sheet per band: a card that changes colour only repaints); the card fills the
// labels. The object names let style sheets and tests find them.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class PnlBandWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRadius = 8;

    explicit PnlBandWidget(QWidget *parent = nullptr);

    QColor colour() const { return colour_; }
    // Repaints only when the colour is another one.
    void setColour(const QColor &colour);

    // The three cells (set by PnlBand::create); the dividers are drawn between them.
    QLabel *cells[3] = {nullptr, nullptr, nullptr};

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_ = Qt::transparent;
};

struct PnlBand
{
    PnlBandWidget *band = nullptr;
    QLabel *date = nullptr;
    QLabel *pnlEuro = nullptr;
    QLabel *pnl = nullptr;

    // Builds the band under parent and appends it to column.
    static PnlBand create(QWidget *parent, QVBoxLayout *column, const QString &bandName, const QString &pnlEuroName,
                          const QString &pnlName);

    // Paints a band of this colour with its dividers at the given cell boundaries (the card delegates of
    // list views paint the same foot without widgets).
    static void paint(QPainter &painter, const QRectF &band, const QColor &colour, const QList<qreal> &dividersX);
    static QColor dividerColour() { return QColor(255, 255, 255, 120); }
};
