/*
 * Builds the page for one closed trade and fills it in two stages. The constructor lays out every
 * widget from the entry it is given, calls refresh() to colour them and then starts two requests,
 * one for the trade's detail and one for the exchange's order record. The detail's answer lands in
 * stillActive_ and initialOrder_, and another refresh() shows or hides the dot accordingly. A
 * colour change runs the same refresh(), so colours are set there and not in the constructor.
 * Figures and row texts come from HistoryDetailsRules.
 */
#include "ui/history/history_details.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/history/history_details_rules.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_logo_and_amount.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/share_action.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/kit/screen_openers.h"
#include "ui/widgets/circular_progress_pulse.h"
#include "ui/widgets/snack_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using PortfolioTexts::pick;

// Keeps the alpha channel, so half-transparent white becomes "#80ffffff". A plain name() would
// drop it, and translucent theme colours would turn opaque in the style sheets.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The exchange's mark for "View on": its initial on a round badge, drawn here rather than taken from
// a logo file.
QIcon exchangeMark(const QString &exchangeName)
{
    // 44 device pixels at a ratio of 2 make 22 logical units, the size of the ellipse, the text
    // box and the button's icon. The ratio is set before the painter opens, so all drawing below
    // is in logical units.
    QPixmap pixmap(44, 44);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF5741D9));
    p.drawEllipse(QRectF(0, 0, 22, 22));
    p.setPen(Qt::white);
    QFont font = themeFont(QStringLiteral("Manrope-Bold"), 13);
    p.setFont(font);
    // An empty name gives an empty text, which leaves a plain badge.
    p.drawText(QRectF(0, 0, 22, 22), Qt::AlignCenter, exchangeName.left(1).toUpper());
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace

// The parameters are moved into the members, so the body must read state_, entry_ and services_
// and never the moved-from arguments. The widgets come first, then refresh(), then the requests,
// because refresh() uses the widgets without null checks.
HistoryDetails::HistoryDetails(std::shared_ptr<MainState> state, HistoryEntity entry, ScreenServices services,
                               QWidget *parent)
    : QWidget(parent), state_(std::move(state)), entry_(std::move(entry)), services_(std::move(services))
{
    setObjectName(QStringLiteral("HistoryDetails"));
    // The page fills itself with the palette's Window colour, which refresh() sets.
    setAutoFillBackground(true);
    debugLog(QStringLiteral("Page shown: HistoryDetails"));
    debugLog(QStringLiteral("Entry: ") + entry_.toString());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(services_.navigator, pick(QStringLiteral("Trade details"), QStringLiteral("Tradedetails")),
                                  true, this);
    column->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("historyDetailsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("historyDetailsBody"));
    auto *bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(0);
    // The action is given body_, so the body has to exist by now although its contents are added
    // further down.
    bar->addAction(new ShareAction(body_, nullptr, {}, bar));

    // Header with the realized badge overlapping its lower edge.
    auto *header = new AssetLogoAndAmount(std::nullopt, entry_, &state_->userOverview, body_);
    bodyColumn->addWidget(header);
    badge_ = new QWidget(body_);
    badge_->setObjectName(QStringLiteral("historyDetailsBadge"));
    // Lets a plain widget paint the background and border that its style sheet gives it. The same
    // holds for the card below.
    badge_->setAttribute(Qt::WA_StyledBackground);
    auto *badgeColumn = new QVBoxLayout(badge_);
    badgeColumn->setContentsMargins(18, 6, 18, 6);
    badgeColumn->setSpacing(0);
    badgeAmount_ = new QLabel(badge_);
    badgeAmount_->setObjectName(QStringLiteral("historyDetailsRealized"));
    badgeAmount_->setAlignment(Qt::AlignCenter);
    badgeLabel_ = new QLabel(badge_);
    badgeLabel_->setObjectName(QStringLiteral("historyDetailsRealizedLabel"));
    badgeLabel_->setAlignment(Qt::AlignCenter);
    badgeColumn->addWidget(badgeAmount_);
    badgeColumn->addWidget(badgeLabel_);
    auto *badgeRow = new QHBoxLayout;
    badgeRow->setContentsMargins(0, -30, 0, 0);
    // The stretches on both sides keep the badge centred at its own width.
    badgeRow->addStretch(1);
    badgeRow->addWidget(badge_);
    badgeRow->addStretch(1);
    bodyColumn->addLayout(badgeRow);
    bodyColumn->addSpacing(12);

    auto *block = new QWidget(body_);
    block->setMaximumWidth(1100);
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(16, 0, 16, 0);
    blockColumn->setSpacing(12);

    auto *buttons = new QHBoxLayout;
    buyAgain_ = new QPushButton(pick(QStringLiteral("Buy again"), QStringLiteral("Erneut kaufen")), block);
    buyAgain_->setObjectName(IntegrationKeys::getKey(IntegrationKey::buyAgain));
    buyAgain_->setMinimumHeight(36);
    connect(buyAgain_, &QPushButton::clicked, this, &HistoryDetails::buyAgain);
    viewOn_ = new QPushButton(pick(QStringLiteral("View on"), QStringLiteral("Anzeigen")) + QLatin1Char(' '), block);
    viewOn_->setObjectName(QStringLiteral("viewOnExchangeButton"));
    viewOn_->setMinimumHeight(36);
    viewOn_->setLayoutDirection(Qt::RightToLeft); // the mark after the text
    viewOn_->setIconSize(QSize(22, 22));
    // Without a connector there is no exchange name to draw, so the button stays without a mark.
    if (state_->exchangeAPI())
        viewOn_->setIcon(exchangeMark(state_->exchangeAPI()->getExchangeName()));
    connect(viewOn_, &QPushButton::clicked, this, &HistoryDetails::viewOnExchange);
    // The row shares out 1+2+1+2+1 = 7 parts, so each button gets about two sevenths of the width
    // and the gaps one seventh each.
    buttons->addStretch(1);
    buttons->addWidget(buyAgain_, 2);
    buttons->addStretch(1);
    buttons->addWidget(viewOn_, 2);
    buttons->addStretch(1);
    blockColumn->addLayout(buttons);

    // The "Details" card.
    card_ = new QWidget(block);
    card_->setObjectName(QStringLiteral("historyDetailsCard"));
    card_->setAttribute(Qt::WA_StyledBackground);
    auto *cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(16, 12, 16, 12);
    cardTitle_ = new QLabel(QStringLiteral("Details"), card_);
    cardTitle_->setObjectName(QStringLiteral("historyDetailsCardTitle"));
    cardColumn->addWidget(cardTitle_);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int r = 0;
    const bool german = PortfolioTexts::german();
    // Without a connector the symbol is empty and the amounts stand without a currency.
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    for (const HistoryDetailsRules::Row &row : HistoryDetailsRules::rows(entry_, symbol, german)) {
        if (row.dividerBefore) {
            auto *line = new QFrame(card_);
            line->setFixedHeight(1);
            grid->addWidget(line, r++, 0, 1, 2);
            dividers_.append(line);
        }
        auto *caption = new QLabel(row.label, card_);
        auto *value = new QLabel(row.value, card_);
        // The key becomes the object name, which is what rowValue() searches by and what the test
        // for the order id row below relies on.
        value->setObjectName(row.key);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Only the tone is stored here. refresh() reads it back to choose the colour, so a colour
        // change needs no new rows.
        value->setProperty("tone", int(row.tone));
        if (row.key == QLatin1String("detailOrderId")) {
            // The still-open dot stands before the order id while the position is open.
            auto *cell = new QWidget(card_);
            auto *cellRow = new QHBoxLayout(cell);
            cellRow->setContentsMargins(0, 0, 0, 0);
            // Pushes the dot and the id to the right edge, in line with the values of the other
            // rows.
            cellRow->addStretch(1);
            // This is the only place where dot_ is created, and refresh() uses it unconditionally.
            // The list of rows must therefore keep its "detailOrderId" row.
            dot_ = new CircularProgressPulse([this] { openPosition(); }, true, cell);
            dot_->setObjectName(QStringLiteral("initialOrderStillActiveDot"));
            dot_->setVisible(false);
            cellRow->addWidget(dot_);
            cellRow->addWidget(value);
            grid->addWidget(caption, r, 0);
            grid->addWidget(cell, r, 1);
        } else {
            grid->addWidget(caption, r, 0);
            grid->addWidget(value, r, 1);
        }
        captions_.append(caption);
        values_.append(value);
        ++r;
    }
    cardColumn->addLayout(grid);
    blockColumn->addWidget(card_);

    auto *blockRow = new QHBoxLayout;
    blockRow->addWidget(block, 1);
    bodyColumn->addLayout(blockRow);
    bodyColumn->addStretch(1);
    // The body already has its layout at this point. A scroll area needs that order, or the
    // contents may not show.
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);

    // The first pass runs with stillActive_ false, so the dot stays hidden until the detail has
    // arrived.
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &HistoryDetails::refresh);

    loadDetail();
    checkResyncOfOrder();
}

HistoryDetails::~HistoryDetails()
{
    debugLog(QStringLiteral("Page closed: HistoryDetails"));
}

// Searches the value labels by object name and returns null for a key that no row has, so a caller
// has to check the result.
QLabel *HistoryDetails::rowValue(const QString &key) const
{
    for (QLabel *label : values_)
        if (label->objectName() == key)
            return label;
    return nullptr;
}

// Runs once from the constructor and again after the position was sold or deleted on its own page.
// Success replaces both the flag and the order before refresh() reads the flag; a failure leaves
// both as they were.
void HistoryDetails::loadDetail()
{
    runFor(
        this, state_->backendAPI->getHistoryDetail(entry_.krakenOrderId),
        [this](const HistoryDetail &detail) {
            stillActive_ = detail.initialOrderStillActive;
            initialOrder_ = detail.initialOrder;
            debugLog(QStringLiteral("HistoryDetailsObject: ") + detail.toString());
            refresh();
        },
        [](const std::exception &e) {
            // Without the detail the dot simply stays away.
            debugLog(QStringLiteral("History detail not loaded: ") + QString::fromUtf8(e.what()));
        });
}

// Despite its name it changes nothing on the page: both outcomes end in the log at most. It asks
// by the sale's transaction id, while loadDetail() asks by the order id.
void HistoryDetails::checkResyncOfOrder()
{
    const auto connector = state_->exchangeAPI();
    if (!connector)
        return;
    // Only a look at the exchange's record for the log; a connector without order queries has nothing
    // to say here, and that is no failure worth a line.
    runFor(
        this, connector->getOrderInfo(entry_.krakenSellOrderTxid),
        [](const HttpResponse &answer) {
            debugLog(QStringLiteral("Fetched Order Info from exchange: ") + QString::fromUtf8(answer.body));
        },
        [](const std::exception &e) {
            // The cast to a pointer yields null for every other kind of exception, so only those
            // are logged.
            if (!dynamic_cast<const UnimplementedOperationException *>(&e))
                debugLog(QStringLiteral("Order info not fetched: ") + QString::fromUtf8(e.what()));
        });
}

// Opens the order that the last successful loadDetail() delivered. It does not check stillActive_
// itself; on the page it is reached through the dot, which shows only while that flag is set.
void HistoryDetails::openPosition()
{
    if (!services_.navigator)
        return;
    // One object for every opening, so notes stored there are what the next opening shows.
    if (!detailsOrder_ || detailsOrder_->id != initialOrder_.id)
        detailsOrder_ = std::make_shared<Order>(initialOrder_);
    runFor(this, services_.opens().openPositionDetails(services_, state_, detailsOrder_), [this](const QVariant &result) {
        // Sold or deleted there: whether the position is still open has changed, so has the dot.
        const QString word = result.toString();
        if (word == QLatin1String("sold") || word == QLatin1String("deleted"))
            loadDetail();
    });
}

// Works in two steps: a ticker search by pair name or asset, then the buy screen with the first
// hit. An empty result still opens the buy screen, only without a ticker.
void HistoryDetails::buyAgain()
{
    if (buyAgainPending_ || !services_.navigator)
        return;
    const auto connector = state_->exchangeAPI();
    const QString exchange = connector ? connector->getExchangeName() : QStringLiteral("Kraken");
    // Set before the search starts, so a second press while it runs does nothing. Both callbacks
    // clear it, otherwise the button would stay dead after the first answer.
    buyAgainPending_ = true;
    runFor(
        this, state_->backendAPI->searchTickerInfo(HistoryDetailsRules::buyAgainSearch(entry_), exchange),
        [this](const QList<TickerInfo> &tickers) {
            buyAgainPending_ = false;
            std::optional<TickerInfo> ticker;
            if (!tickers.isEmpty())
                ticker = tickers.first();
            runFor(this, services_.opens().openBuy(services_, state_, ticker), [](const QVariant &) {});
        },
        [this](const std::exception &e) {
            buyAgainPending_ = false;
            debugLog(QStringLiteral("Ticker search failed: ") + QString::fromUtf8(e.what()));
            // The press must not end in silence: the user would wait for a buy screen that never comes.
            showTopSnackbarMessage(pick(QStringLiteral("The asset could not be looked up, so the buy screen cannot open. Please try again."),
                                        QStringLiteral("Das Asset konnte nicht gesucht werden, daher öffnet sich der Kauf nicht. Bitte versuche es erneut.")),
                                   SnackBarType::error, this);
        });
}

// Passes on the same order id that loadDetail() uses, as text. Without a connector the press does
// nothing.
void HistoryDetails::viewOnExchange()
{
    if (const auto connector = state_->exchangeAPI())
        connector->openTxInBrowser(QString::number(entry_.krakenOrderId));
}

// May run any number of times, since it only sets texts, colours and visibility on existing
// widgets. The row texts are not rewritten here; they keep the language and currency symbol they
// were built with.
void HistoryDetails::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const HistoryDetailsRules::Figures f = HistoryDetailsRules::figures(entry_);
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    const bool german = PortfolioTexts::german();

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = hex(colors.background());
    const QString text = hex(colors.textColor());
    // The lookup is by the name given in the constructor and its result is used unchecked, so both
    // names must change together.
    findChild<QScrollArea *>(QStringLiteral("historyDetailsScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }").arg(bg));

    badgeAmount_->setText(HistoryDetailsRules::badgeAmount(f.realized, symbol));
    badgeAmount_->setStyleSheet(QStringLiteral("color: %1; font-size: 32px; font-weight: bold; background: transparent;")
                                    .arg(hex(colors.getPNLEuroColor(f.realized))));
    badgeLabel_->setText(HistoryDetailsRules::badgeLabel(f.realized, german));
    badgeLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(colors.textColorGrey())));
    // The selector names this one widget, which keeps the border and background off the labels
    // inside it. It has to match the object name set in the constructor, as does the card's below.
    badge_->setStyleSheet(QStringLiteral("QWidget#historyDetailsBadge { background: %1; border: 1px solid %2; border-radius: 14px; }")
                              .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder())));

    buyAgain_->setStyleSheet(colors.getSellButtonStyle());
    viewOn_->setStyleSheet(colors.getSellButtonStyle());
    card_->setStyleSheet(QStringLiteral("QWidget#historyDetailsCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                        "QLabel { background: transparent; color: %3; }")
                             .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()), text));
    cardTitle_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(text));
    for (QFrame *line : std::as_const(dividers_))
        line->setStyleSheet(QStringLiteral("background: %1;").arg(hex(colors.getContainerBorder())));
    for (QLabel *value : std::as_const(values_)) {
        // A plain row keeps this colour. The realized tone follows the amount and the ratio tone
        // the quotient: with a purchase of 100, a sale of 110 and fees of 1.1 these are 8.9 and
        // 1.089, both on the gain side.
        QColor colour = colors.textColor();
        switch (HistoryDetailsRules::Tone(value->property("tone").toInt())) {
        case HistoryDetailsRules::Tone::plain: break;
        case HistoryDetailsRules::Tone::realized: colour = colors.getPNLEuroColor(f.realized); break;
        case HistoryDetailsRules::Tone::ratio: colour = colors.getPNLColor(f.ratio); break;
        case HistoryDetailsRules::Tone::loss: colour = colors.colorLoss(); break;
        }
        value->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(hex(colour)));
    }
    dot_->setVisible(stillActive_);
}
