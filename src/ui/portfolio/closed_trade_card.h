#pragma once
// One executed trade of the exchange as a card: its side, "<vol> <pair> @ <price>", over its date. Only a
// purchase can be picked (a click anywhere on the card hands it to the handler, when there is one): a
// sale's price taken as a purchase price would make a wrong position.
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

    // "Buy …" / "Sell …" after the trade's side; a trade of unknown side reads "Trade …".
    static QString title(const ClosedTrade &trade);
    static bool isBuy(const ClosedTrade &trade);
    // The trade's UTC date as stored, or today's date when the trade has none.
    static QString subtitle(const ClosedTrade &trade, const QDate &today);

    const ClosedTrade &closedTrade() const { return trade_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }
    bool hasHandler() const { return bool(onTap_); }
    // Whether a click picks the trade: a purchase, with a handler.
    bool pickable() const { return onTap_ && isBuy(trade_); }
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
