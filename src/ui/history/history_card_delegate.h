#pragma once
// Paints one closed trade of the History list as its card, with no widgets: the coin logo, amount and
// pair, the sale value beside the purchase value, the "Details" button and the coloured result band
// with the sale date, the realized amount and the percentage. Logos come from the shared coin logo
// cache, asked for only by cards that are painted; a card whose logo is still on its way shows a grey
// disc until it arrives.
#include <QStyledItemDelegate>

class HistoryCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRadius = 8;
    static constexpr int kLogoSize = 20;
    static constexpr int kButtonHeight = 28;

    explicit HistoryCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The placeholder look of a card while a load is pending: grey shapes where its texts go, in the
    // given brush (the moving highlight).
    void paintBones(QPainter *painter, const QRect &card, const QBrush &bones) const;

    // Where the parts of a card lie (tests and the bones use them too).
    struct Geometry
    {
        QRect card;
        QRect top;
        QRect logo;
        QRect title;
        QRect line;
        QRect button;
        QRect band;
        QRect cells[3];
    };
    static Geometry geometry(const QRect &card);
    static QFont titleFont();
    static QFont smallFont();

};
