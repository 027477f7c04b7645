#pragma once
// One executed trade of the exchange as a card: "Buy <vol> <pair> @ <price>" over its date. A click
// anywhere on the card hands the trade to the handler, when there is one.
#include "model/closed_trade.h"

#include <QDate>
#include <QFrame>

#include <functional>

class QLabel;

class ClosedTradeCard : public QFrame
{
    Q_OBJECT
public:
    using Handler = std::function<void(const ClosedTrade &)>;

    explicit ClosedTradeCard(ClosedTrade closedTrade, Handler onTap = {}, QWidget *parent = nullptr);

    // Every trade reads "Buy", whatever its side: the picker offers trades as purchase prices.
    static QString title(const ClosedTrade &trade);
    // The trade's UTC date as stored, or today's date when the trade has none.
    static QString subtitle(const ClosedTrade &trade, const QDate &today);

    const ClosedTrade &closedTrade() const { return trade_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }
    bool hasHandler() const { return bool(onTap_); }
    // What a click does.
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyColours();

    ClosedTrade trade_;
    Handler onTap_;
    QLabel *title_;
    QLabel *subtitle_;
};
