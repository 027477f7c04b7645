/*
 * Draws the coloured foot of a card and builds its three label cells. PnlBand::create wires the
 * labels into PnlBandWidget::cells, from which setColour() restyles the text and paintEvent()
 * derives the divider positions. The drawing itself is in the static PnlBand::paint, which needs
 * only a painter, a rectangle and positions.
 */
#include "ui/cards/pnl_band.h"

#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

PnlBandWidget::PnlBandWidget(QWidget *parent) : QWidget(parent) {}

void PnlBandWidget::setColour(const QColor &colour)
{
    if (colour_ == colour)
        return;
    colour_ = colour;
    // The cells' text takes white or dark, whichever reads on the band; the style sheets of the cards
    // pick it by this property, so the cells are restyled only when the choice flips.
    const bool darkText = ColorNotifier::textOn(colour) != QColor(Qt::white);
    // A property never set reads as false, so the first colour that takes white text causes no
    // restyling.
    if (property("darkText").toBool() != darkText) {
        setProperty("darkText", darkText);
        for (QLabel *cell : cells) {
            if (cell) {
                // Qt does not re-evaluate property selectors when a property changes; removing and
                // reapplying the style makes the cells match the other rule.
                style()->unpolish(cell);
                style()->polish(cell);
            }
        }
    }
    update();
}

void PnlBandWidget::paintEvent(QPaintEvent *)
{
    QList<qreal> dividers;
    for (int i = 0; i + 1 < 3; ++i) {
        if (!cells[i] || !cells[i + 1])
            continue;
        // right() is the last pixel inside the cell, hence the + 1 for its true edge. If one cell
        // ends at pixel 107 and the next starts at 109, the middle is (108 + 109) / 2 = 108.5,
        // which paint() floors to pixel 108.
        dividers << (cells[i]->geometry().right() + 1 + cells[i + 1]->geometry().left()) / 2.0;
    }
    QPainter p(this);
    PnlBand::paint(p, QRectF(rect()), colour_, dividers);
}

void PnlBand::paint(QPainter &p, const QRectF &band, const QColor &colour, const QList<qreal> &dividersX)
{
    // The painter may belong to a caller that goes on drawing, so its render hints are restored at
    // the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Square top, rounded bottom: the band closes the card.
    const qreal r = PnlBandWidget::kRadius;
    QPainterPath path;
    path.moveTo(band.topLeft());
    path.lineTo(band.topRight());
    path.lineTo(band.right(), band.bottom() - r);
    // Angles start at three o'clock and negative sweeps run clockwise: this arc goes from the
    // right edge to the bottom, the second from the bottom to the left edge.
    path.arcTo(QRectF(band.right() - 2 * r, band.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(band.left() + r, band.bottom());
    path.arcTo(QRectF(band.left(), band.bottom() - 2 * r, 2 * r, 2 * r), -90, -90);
    path.closeSubpath();
    p.fillPath(path, colour);
    // Smoothing is needed for the corners only; without it each divider fills exactly one pixel
    // column.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (qreal x : dividersX)
        p.fillRect(QRectF(std::floor(x), band.top() + 3, 1, band.height() - 6), dividerColour());
    p.restore();
}

PnlBand PnlBand::create(QWidget *parent, QVBoxLayout *column, const QString &bandName, const QString &pnlEuroName,
                        const QString &pnlName)
{
    PnlBand b;
    b.band = new PnlBandWidget(parent);
    b.band->setObjectName(bandName);
    auto *row = new QHBoxLayout(b.band);
    row->setContentsMargins(8, 3, 8, 3);
    b.date = new QLabel(b.band);
    b.pnlEuro = new QLabel(b.band);
    b.pnlEuro->setObjectName(pnlEuroName);
    b.pnl = new QLabel(b.band);
    b.pnl->setObjectName(pnlName);
    for (QLabel *label : {b.date, b.pnlEuro, b.pnl})
        label->setAlignment(Qt::AlignCenter);
    // One pixel between the cells where the divider is painted.
    row->addWidget(b.date, 1);
    row->addSpacing(1);
    row->addWidget(b.pnlEuro, 1);
    row->addSpacing(1);
    row->addWidget(b.pnl, 1);
    // The order must be left to right, because dividers are computed between neighbouring entries.
    // A null entry is skipped there.
    b.band->cells[0] = b.date;
    b.band->cells[1] = b.pnlEuro;
    b.band->cells[2] = b.pnl;
    column->addWidget(b.band);
    return b;
}
