/*
 * Fills a scrolling page with one card per executed trade, from a single request sent at
 * construction. The constructor builds an info box, an empty list and a hidden "No connection"
 * text, then asks the exchange; the answer and the failure both end in show(), which adds the
 * cards and decides whether the text is seen. The records come parsed and sorted from
 * OpenOrdersRules::trades(), so the cards simply follow the list. applyColours() styles the page
 * once at the start and again on each colour change.
 */
#include "ui/orders/trade_history.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/kit_icons.h"
#include "ui/widgets/no_connection_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

// Fixed colours that do not come from ColorNotifier: a card's side text keeps them when the theme
// changes.
const QColor kBuyGreen(0x8E, 0xAA, 0x1D);
const QColor kSellRed(0xEB, 0x73, 0x73);

} // namespace

TradeHistory::TradeHistory(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), services_(std::move(services)), prefs_(services_.prefs())
{
    setObjectName(QStringLiteral("TradeHistory"));
    setAutoFillBackground(true);
    runFor(this, prefs_.init(), [](AppPrefs *) {});
    debugLog(QStringLiteral("Page shown: TradeHistory"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(services_.navigator, QStringLiteral("Trade History"), true, this));

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("tradeHistoryScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 16);
    auto *content = new QWidget(body);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    info_ = new QWidget(content);
    info_->setObjectName(QStringLiteral("tradeHistoryInfo"));
    // Has the style sheet's background, border and rounded corners painted on this plain widget.
    info_->setAttribute(Qt::WA_StyledBackground);
    auto *infoRow = new QHBoxLayout(info_);
    infoRow->setContentsMargins(16, 12, 16, 12);
    infoRow->setSpacing(12);
    infoIcon_ = new QLabel(info_);
    infoIcon_->setFixedSize(24, 24);
    infoRow->addWidget(infoIcon_, 0, Qt::AlignTop);
    auto *infoColumn = new QVBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Trade History"), info_);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *infoText = new QLabel(pick(QStringLiteral("Here are the trades which have already been executed. (historical)"),
                                     QStringLiteral("Hier sind die Trades welche bereits ausgeführt worden sind. (historisch)")),
                                info_);
    infoText->setObjectName(QStringLiteral("tradeHistoryInfoText"));
    infoText->setWordWrap(true);
    infoColumn->addWidget(heading);
    infoColumn->addWidget(infoText);
    infoRow->addLayout(infoColumn, 1);
    col->addWidget(info_);

    // Stays empty until show() fills it. It must be added to the content's column, because card()
    // takes the parent of its boxes from this layout.
    list_ = new QVBoxLayout;
    list_->setSpacing(10);
    col->addLayout(list_);
    noConnection_ = new NoConnectionWidget(std::nullopt, content);
    noConnection_->setObjectName(QStringLiteral("tradeHistoryNoConnection"));
    noConnection_->hide();
    col->addWidget(noConnection_);
    // Takes up the spare height, so a short list stays at the top instead of being spread over the
    // page.
    col->addStretch(1);

    bodyColumn->addLayout(cappedRow(content, 1100));
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Runs after the info icon exists, since it sets that label's picture. The page is the
    // receiver of the connection below, so Qt drops it when the page is destroyed.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &TradeHistory::applyColours);

    std::shared_ptr<IExchangeAPI> connector = state_->exchangeAPI();
    // Sent last, because both callbacks end in show(), which uses list_ and noConnection_.
    runFor(this, connector->getTradeHistory(),
           [this](Json reply) {
               // Stored before show(), which builds the cards from trades_.
               trades_ = OpenOrdersRules::trades(reply);
               show(Phase::loaded);
           },
           [this](const std::exception &e) {
               debugLog(QStringLiteral("Trade history failed: ") + QString::fromUtf8(e.what()));
               show(Phase::failed);
           });
}

// Appends to list_ and cards_ without clearing them, so it relies on running once per page, as the
// single request does. After a failure trades_ is still empty: no card is built and only the "No
// connection" text appears. A loaded but empty history shows neither cards nor that text.
void TradeHistory::show(Phase phase)
{
    phase_ = phase;
    for (const OpenOrdersRules::Trade &trade : std::as_const(trades_)) {
        QWidget *entry = card(trade);
        list_->addWidget(entry);
        cards_.append(entry);
    }
    noConnection_->setVisible(phase == Phase::failed);
}

QWidget *TradeHistory::card(const OpenOrdersRules::Trade &trade)
{
    // A layout's parentWidget() is the widget it is installed on, also through nested layouts, so
    // the box becomes a child of the content widget, which then owns it.
    auto *box = new QWidget(list_->parentWidget());
    box->setObjectName(QStringLiteral("tradeCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    // Places a named label in the grid, with column 1 aligned to the right edge, and returns it so
    // that the caller can style it further.
    auto add = [box, grid](const QString &name, const QString &text, int row, int col) {
        auto *label = new QLabel(text, box);
        label->setObjectName(name);
        grid->addWidget(label, row, col, col == 1 ? Qt::AlignRight : Qt::AlignLeft);
        return label;
    };
    add(QStringLiteral("tradePair"), trade.pair, 0, 0)->setStyleSheet(QStringLiteral("font-weight: bold;"));
    add(QStringLiteral("tradeTime"), OpenOrdersRules::timeText(trade.time), 0, 1);
    QLabel *id = add(QStringLiteral("tradeId"), trade.id, 1, 0);
    // Matched by the [muted="true"] selector in applyColours(), which gives the id the grey text
    // colour.
    id->setProperty("muted", true);
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel *side = add(QStringLiteral("tradeSide"), trade.type + QStringLiteral(" @ ") + trade.ordertype, 1, 1);
    // Set on the label itself, because a widget's own sheet wins over the page's "#tradeCard
    // QLabel" colour. Only the exact text "buy" is green; any other type, an empty one included,
    // is red.
    side->setStyleSheet(QStringLiteral("color: %1;").arg((trade.type == QStringLiteral("buy") ? kBuyGreen : kSellRed).name()));
    add(QStringLiteral("tradeVolume"), QStringLiteral("Volume: ") + NumberFormat::shortest(trade.vol), 2, 0);
    add(QStringLiteral("tradePrice"), QStringLiteral("Avg Price: ") + NumberFormat::shortest(trade.price), 3, 0);
    // The exchange reports the cost in the pair's quote currency; the page labels it EUR whatever it is.
    add(QStringLiteral("tradeCost"), NumberFormat::shortest(trade.cost) + QStringLiteral(" EUR"), 3, 1);
    // Column 0 gets the spare width, which keeps the right-hand texts at the card's edge.
    grid->setColumnStretch(0, 1);
    return box;
}

// The sheet is set on the page and selects by object name, so it also reaches cards that show()
// adds later; they need no styling pass of their own.
void TradeHistory::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.background());
    setPalette(pal);
    // HexArgb keeps the alpha channel, which the default name() would leave out.
    const QString card = colors.assetCardColor().name(QColor::HexArgb);
    const QString text = colors.textColor().name(QColor::HexArgb);
    setStyleSheet(QStringLiteral("#tradeHistoryInfo { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "#tradeCard { background: %1; border-radius: 12px; }"
                                 "#tradeHistoryInfo QLabel, #tradeCard QLabel { color: %3; background: transparent; }"
                                 "#tradeCard QLabel[muted=\"true\"] { color: %4; }")
                      .arg(card, colors.getContainerBorder().name(QColor::HexArgb), text,
                           colors.textColorGrey().name(QColor::HexArgb)));
    // A pixmap does not follow the style sheet, so the icon is drawn again in the current text
    // colour.
    infoIcon_->setPixmap(KitIcons::info(colors.textColor(), 24).pixmap(24, 24));
}
