/*
 * Presents one executed trade as a clickable card. The constructor computes both texts once and
 * keeps them, while the colours are set again at each theme signal. A left-button release on the
 * card goes through tap(), which hands the stored trade to the handler when pickable() holds. The
 * same condition drives the cursor, the tooltip and the title's shade, so the look of a card and
 * its reaction to a click stay in step.
 */
#include "ui/portfolio/closed_trade_card.h"

#include "core/debug_log.h"
#include "core/number_format.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using PortfolioTexts::pick;

// The trade and the handler are moved into the members, so the body has to read trade_ and onTap_;
// the parameter closedTrade is already emptied by then.
ClosedTradeCard::ClosedTradeCard(ClosedTrade closedTrade, Handler onTap, QWidget *parent)
    : QFrame(parent), trade_(std::move(closedTrade)), onTap_(std::move(onTap)), title_(new QLabel(this)),
      subtitle_(new QLabel(this))
{
    setObjectName(QStringLiteral("closedTradeCard"));
    debugLog(QStringLiteral("ClosedTrade: ") + trade_.toString());
    title_->setObjectName(QStringLiteral("closedTradeTitle"));
    subtitle_->setObjectName(QStringLiteral("closedTradeSubtitle"));
    title_->setText(title(trade_));
    title_->setWordWrap(true);
    subtitle_->setText(subtitle(trade_, QDate::currentDate()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(4);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    // Three cases: a purchase with a handler gets the hand cursor, another trade with a handler
    // gets a tooltip saying why clicking does nothing, and a card without a handler gets neither.
    if (pickable())
        setCursor(Qt::PointingHandCursor);
    else if (onTap_)
        setToolTip(pick(QStringLiteral("Only purchases can be taken as the purchase price."),
                        QStringLiteral("Nur Käufe können als Kaufpreis übernommen werden.")));
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ClosedTradeCard::applyColours);
}

bool ClosedTradeCard::isBuy(const ClosedTrade &trade)
{
    // The whole text must match in any case: "BUY" counts as a purchase, while an empty type does
    // not.
    return trade.type.compare(QLatin1String("buy"), Qt::CaseInsensitive) == 0;
}

QString ClosedTradeCard::title(const ClosedTrade &trade)
{
    QString side;
    if (isBuy(trade))
        side = pick(QStringLiteral("Buy"), QStringLiteral("Kaufen"));
    else if (trade.type.compare(QLatin1String("sell"), Qt::CaseInsensitive) == 0)
        side = pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen"));
    else
        side = QStringLiteral("Trade");
    return side + QLatin1Char(' ') + NumberFormat::shortest(trade.vol)
           + QLatin1Char(' ') + trade.pair + QStringLiteral(" @ ") + NumberFormat::shortest(trade.price);
}

QString ClosedTradeCard::subtitle(const ClosedTrade &trade, const QDate &today)
{
    // The current date comes in as a parameter, so the result depends on the arguments and not on
    // the clock.
    const QDate date = trade.dateTime ? trade.dateTime->date() : today;
    return date.toString(ColorNotifier::dateFormat);
}

void ClosedTradeCard::tap()
{
    if (pickable())
        onTap_(trade_);
}

void ClosedTradeCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press even if the pointer has left it, so
    // the position check lets the user cancel a click by dragging off the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
    QFrame::mouseReleaseEvent(event);
}

void ClosedTradeCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The selector names the card because QLabel derives from QFrame: a bare QFrame rule would
    // also draw a border round both labels. HexArgb keeps the alpha channel, which the default
    // colour name drops.
    setStyleSheet(QStringLiteral("QFrame#closedTradeCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb)));
    // A trade that cannot be picked reads in the quieter grey.
    const QColor titleColour = onTap_ && !pickable() ? colors.textColorGrey() : colors.textColor();
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: bold; background: transparent; border: none;")
                              .arg(titleColour.name(QColor::HexArgb)));
    subtitle_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent; border: none;")
                                 .arg(colors.textColorGrey().name(QColor::HexArgb)));
}
