/*
 * Draws a closed trade as a card straight onto a painter, either with its texts or as grey loading
 * shapes. Both looks take their rectangles from geometry(), so the shapes sit where the texts
 * appear later. That geometry measures the same fonts the painting uses, so a font or label change
 * has to reach both. The texts come ready made from the list model, and the delegate keeps no
 * state between calls.
 */
#include "ui/history/history_card_delegate.h"

#include "ui/history/history_list_model.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/coin_logo_cache.h"
#include "ui/cards/pnl_band.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Works on a copy, so the font passed in stays as it is; the pixel size replaces any point size.
QFont withPixelSize(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

QColor buttonTextColour()
{
    // The sell button's label: the text pair reversed, legible on the secondary colour.
    return ColorNotifier::shared().isDark() ? QColor(0xFF0F172A) : QColor(Qt::white);
}

// Measured by geometry() for the button width and drawn by paint(); two separate literals could
// drift apart and overflow the button.
QString detailsText() { return QStringLiteral("Details"); }

} // namespace

HistoryCardDelegate::HistoryCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QFont HistoryCardDelegate::titleFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

QFont HistoryCardDelegate::smallFont() { return withPixelSize(QApplication::font(), 12); }

// Splits the card from the outside in: a 1 px border, the result band at the bottom, the rest
// above it. QRect's right() and bottom() are the last pixels inside, hence the +1 and -1 terms.
// For a 360 by 110 card at 0,0 and a small font 14 px high, the band covers y 89 to 108 and the
// top part y 1 to 88.
HistoryCardDelegate::Geometry HistoryCardDelegate::geometry(const QRect &card)
{
    Geometry g;
    g.card = card;
    const QRect inner = card.adjusted(1, 1, -1, -1);
    const int bandHeight = QFontMetrics(smallFont()).height() + 6;
    g.band = QRect(inner.left(), inner.bottom() - bandHeight + 1, inner.width(), bandHeight);
    g.top = QRect(inner.topLeft(), QPoint(inner.right(), g.band.top() - 1));
    const QRect content = g.top.adjusted(10, 6, -10, -6);
    // center() rounds down and the +1 evens out the margins: with content from y 7 to 82 the
    // centre is 44 and the logo covers 35 to 54, leaving 28 px above and below.
    g.logo = QRect(content.left(), content.center().y() - kLogoSize / 2 + 1, kLogoSize, kLogoSize);
    const int buttonWidth = QFontMetrics(titleFont()).horizontalAdvance(detailsText()) + 32;
    g.button = QRect(content.right() - buttonWidth + 1, content.center().y() - kButtonHeight / 2 + 1, buttonWidth,
                     kButtonHeight);
    const int textLeft = g.logo.right() + 1 + 8;
    const int textRight = g.button.left() - 8;
    const int half = content.height() / 2;
    g.title = QRect(QPoint(textLeft, content.top()), QPoint(textRight, content.top() + half - 1));
    g.line = QRect(QPoint(textLeft, content.top() + half), QPoint(textRight, content.bottom()));
    const QRect cells = g.band.adjusted(8, 3, -8, -3);
    // A 1 px divider with 6 px on both sides. Cells sharing 342 px get (342 - 26) / 3 = 105 px
    // each; the pixel left over stays at the right.
    const int gap = 1 + 2 * 6;
    const int cellWidth = (cells.width() - 2 * gap) / 3;
    for (int i = 0; i < 3; ++i)
        g.cells[i] = QRect(cells.left() + i * (cellWidth + gap), cells.top(), cellWidth, cells.height());
    return g;
}

QSize HistoryCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A fixed size; HistoryCardView computes its cells from the column count and aspect ratio
    // instead.
    return QSize(360, 110);
}

void HistoryCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast gives access to text(); with another model, a proxy included, nothing is painted.
    const auto *model = qobject_cast<const HistoryListModel *>(index.model());
    if (!model)
        return;
    const ColorNotifier &colors = ColorNotifier::shared();
    const HistoryRules::CardText &text = model->text(index.row());
    const Geometry g = geometry(option.rect);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(colors.getContainerBorder(), 1));
    p->setBrush(colors.assetCardColor());
    // Half a pixel inwards puts the 1 px outline on whole pixels inside the card.
    p->drawRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // The keyboard's place: a ring in the theme's primary colour around the current card.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colors.primaryColor(), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(g.card).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }

    // The logo in its circle; a grey disc while it loads or when it cannot be had.
    CoinLogoCache::shared().paint(*p, QRectF(g.logo), model->data(index, HistoryListModel::LogoRole).toString());

    p->setPen(colors.textColor());
    p->setFont(titleFont());
    p->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont()).elidedText(text.title, Qt::ElideRight, g.title.width()));
    p->setPen(colors.textColorGrey());
    p->setFont(smallFont());
    p->drawText(g.line, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(smallFont()).elidedText(text.line, Qt::ElideRight, g.line.width()));

    // The "Details" button, lighter while the pointer is over the card.
    const bool hovered = option.state & QStyle::State_MouseOver;
    p->setPen(Qt::NoPen);
    p->setBrush(colors.secondaryColor());
    p->drawRoundedRect(QRectF(g.button), kButtonHeight / 2.0, kButtonHeight / 2.0);
    if (hovered) {
        p->setBrush(QColor(255, 255, 255, 40));
        p->drawRoundedRect(QRectF(g.button), kButtonHeight / 2.0, kButtonHeight / 2.0);
    }
    p->setPen(buttonTextColour());
    p->setFont(titleFont());
    p->drawText(g.button, Qt::AlignCenter, detailsText());

    QList<qreal> dividers;
    // The middle of the gap between two cells: one ending at 113 and the next starting at 127 give
    // 120.5.
    for (int i = 0; i < 2; ++i)
        dividers << (g.cells[i].right() + 1 + g.cells[i + 1].left()) / 2.0;
    const QColor band = text.profit ? colors.colorProfit() : colors.colorLoss();
    PnlBand::paint(*p, QRectF(g.band), band, dividers);
    // Derived from the band's colour, which changes with the result and the theme.
    p->setPen(ColorNotifier::textOn(band));
    p->setFont(smallFont());
    const QString cells[3] = {text.date, text.pnlEuro, text.pnl};
    for (int i = 0; i < 3; ++i)
        p->drawText(g.cells[i], Qt::AlignCenter, QFontMetrics(smallFont()).elidedText(cells[i], Qt::ElideRight, g.cells[i].width()));
    p->restore();
}

// Sets no text and needs no index, so it works from the rectangle alone. The brush is used in the
// painter's own coordinates, so one gradient runs on from card to card.
void HistoryCardDelegate::paintBones(QPainter *p, const QRect &card, const QBrush &bones) const
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const Geometry g = geometry(card);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(card), 12, 12);
    p->fillPath(box, colors.onboardBackgroundColor());
    auto bone = [&](const QRectF &r) {
        QPainterPath path;
        path.addRoundedRect(r, 4, 4);
        p->fillPath(path, bones);
    };
    QPainterPath circle;
    circle.addEllipse(QRectF(g.logo));
    p->fillPath(circle, bones);
    const int titleHeight = QFontMetrics(titleFont()).height();
    const int lineHeight = QFontMetrics(smallFont()).height();
    bone(QRectF(g.title.left(), g.title.center().y() - titleHeight / 2.0, g.title.width() * 0.35, titleHeight));
    bone(QRectF(g.line.left(), g.line.center().y() - lineHeight / 2.0, g.line.width() * 0.7, lineHeight));
    bone(QRectF(g.button));
    // Starting 30% of the width left of the centre and 60% wide keeps the bar centred: a 105 px
    // cell gets one of 63 px.
    for (const QRect &cell : g.cells)
        bone(QRectF(cell.center().x() - cell.width() * 0.3, cell.center().y() - lineHeight / 2.0, cell.width() * 0.6, lineHeight));
    p->restore();
}
