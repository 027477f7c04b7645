/*
 * Shows one closed trade in widgets that are built once and then only refilled. Everything visible
 * passes through refresh(), which lets HistoryRules::cardText turn entry_ into strings and hands
 * the band its colour; update() and a theme change both lead there. Text colours come from the
 * style sheet set by applyTheme(), while the rounded background and border are drawn in
 * paintEvent(). Taps on the card and clicks on the button meet in open(), which pushes the details
 * page through the navigator.
 */
#include "ui/cards/history_card.h"

#include "state/main_state.h"
#include "ui/kit/screen_openers.h"
#include "ui/cards/history_card_text.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/pnl_band.h"
#include "ui/widgets/circular_coin_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Writes the colour as #AARRGGBB, a form style sheets accept; the default name() would drop the
// alpha.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

} // namespace

HistoryCard::HistoryCard(std::shared_ptr<MainState> state, ScreenServices services, HistoryEntity entry, QWidget *parent)
    : QFrame(parent), state_(std::move(state)), services_(std::move(services)), entry_(std::move(entry))
{
    setObjectName(QStringLiteral("historyCard"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(72);
    // Before any child exists: the children are styled once, when first shown.
    applyTheme();

    auto *column = new QVBoxLayout(this);
    // Inside the painted one-pixel border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *top = new QWidget(this);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    coin_ = new CircularCoinImage(entry_.assetMetadata.logo, 20, 20, top);
    row->addWidget(coin_);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    title_ = new QLabel(top);
    title_->setObjectName(QStringLiteral("historyCardTitle"));
    line_ = new QLabel(top);
    line_->setObjectName(QStringLiteral("historyCardLine"));
    lines->addWidget(title_);
    lines->addWidget(line_);
    row->addLayout(lines, 1);
    details_ = new QPushButton(QStringLiteral("Details"), top);
    details_->setObjectName(QStringLiteral("historyCardDetails"));
    details_->setFixedHeight(28);
    // The button accepts its own left click, so that release does not travel on to
    // mouseReleaseEvent() and open() runs once.
    connect(details_, &QPushButton::clicked, this, &HistoryCard::open);
    row->addWidget(details_);
    column->addWidget(top, 1);

    const PnlBand band = PnlBand::create(this, column, QStringLiteral("historyCardBand"), QStringLiteral("historyCardPnlEuro"),
                                         QStringLiteral("historyCardPnl"));
    band_ = band.band;
    date_ = band.date;
    pnlEuro_ = band.pnlEuro;
    pnl_ = band.pnl;

    // Must follow PnlBand::create, because refresh() writes through band_, date_, pnlEuro_ and
    // pnl_ without a null check.
    refresh();
    // Both calls are needed: the style sheet carries the text colours, but the band's profit or
    // loss colour is handed over only in refresh().
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, [this] {
        applyTheme();
        refresh();
    });
}

void HistoryCard::applyTheme()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QString button = colors.getSellButtonStyle();
    // Ties the shared button style to this one button by its object name. The sheet is set on the
    // card, so a bare QPushButton rule would reach every button below it.
    button.replace(QStringLiteral("QPushButton"), QStringLiteral("QPushButton#historyCardDetails"));
    setStyleSheet(QStringLiteral("HistoryCard { background: transparent; border: none; }"
                                 "QLabel { background: transparent; color: %1; }"
                                 "QLabel#historyCardTitle { font-weight: bold; }"
                                 "QLabel#historyCardLine { font-size: 12px; color: %2; }"
                                 "PnlBandWidget QLabel { color: white; font-size: 12px; }"
                                 "PnlBandWidget[darkText=\"true\"] QLabel { color: #0f172a; }")
                      .arg(hex(colors.textColor()), hex(colors.textColorGrey()))
                  + button);
    // Qualified because update(const HistoryEntity &) hides the base class's repaint request.
    QWidget::update();
}

void HistoryCard::paintEvent(QPaintEvent *)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors.getContainerBorder(), 1));
    p.setBrush(colors.assetCardColor());
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside: at a width of 200 the outline runs from 0.5 to 199.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void HistoryCard::update(const HistoryEntity &entry)
{
    entry_ = entry;
    // The logo is passed on here and not in refresh(), since a theme change leaves it as it is.
    coin_->setLogoUrl(entry_.assetMetadata.logo);
    refresh();
}

void HistoryCard::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // Without a connected exchange the symbol is empty and the amounts stand without a currency
    // sign.
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    const HistoryRules::CardText text = HistoryRules::cardText(entry_, symbol, PortfolioTexts::german());
    title_->setText(text.title);
    line_->setText(text.line);
    date_->setText(text.date);
    pnlEuro_->setText(text.pnlEuro);
    pnl_->setText(text.pnl);
    band_->setColour(text.profit ? colors.colorProfit() : colors.colorLoss());
}

void HistoryCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that was pressed also gets the release when the pointer has left it, so dragging
    // off the card before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QFrame::mouseReleaseEvent(event);
}

void HistoryCard::open()
{
    if (!services_.navigator || entry_.id < 0)
        return; // placeholders of a pending load lead nowhere
    runFor(this, services_.opens().openHistoryDetails(services_, state_, entry_), [](const QVariant &) {});
}
