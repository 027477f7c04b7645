/*
 * Runs the form that turns a surplus holding into a tracked position. The constructor builds the
 * widgets and starts lookupTradingPair(); its hit goes to foundPair(), which unlocks the form,
 * asks for the current price and adds the trade picker, while a failed lookup replaces the form
 * with a notice. The unit price is typed, taken from the candle of a picked day or taken from a
 * picked trade, and add() sends it with the purchase date. redraw() derives the visible state from
 * the members, and generation counters discard answers that a later step has overtaken.
 */
#include "ui/portfolio/add_selected_asset.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "core/pnl_format.h"
#include "model/ticker_price.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/portfolio/add_asset_rules.h"
#include "ui/portfolio/exchange_order_history.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/screen_openers.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/decimal_text_input_formatter.h"
#include "ui/widgets/no_connection_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

constexpr int kMaxWidth = 1100;
constexpr int kPriceDecimals = 12;

// The states of the current-price line. At most one of its three widgets is visible, and in "none"
// all of them are hidden.
enum QuoteState { waiting, none, failed, shown };

QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The field's clear mark, drawn rather than shipped as an image.
QIcon clearIcon(const QColor &colour)
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined content, so it must be cleared before the cross is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 9), QPointF(23, 23));
    painter.drawLine(QPointF(23, 9), QPointF(9, 23));
    return QIcon(pixmap);
}

// One text for both the label that replaces the form and the snack bar.
QString notAddableText()
{
    return pick(QStringLiteral("This asset cannot be added."), QStringLiteral("Dieses Asset kann nicht hinzugefügt werden"));
}

} // namespace

// purchaseDate_ starts as the moment the form opens. It is what add() sends if neither a day nor a
// trade is picked, although the date field is still empty then.
AddSelectedAsset::AddSelectedAsset(std::shared_ptr<MainState> mainState, QString asset, double amount,
                                   ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), asset_(std::move(asset)), amount_(amount),
      services_(std::move(services)), purchaseDate_(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("AddSelectedAsset"));
    debugLog(QStringLiteral("Page shown: AddSelectedAsset"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new PushedPageBar(services_.navigator, AddAssetRules::title(amount_, asset_, state_->userOverview.hideBalance),
                             false, this);
    PushedPageBar *bar = bar_;
    auto *chart = new QToolButton(bar);
    chart->setObjectName(QStringLiteral("addAssetChartButton"));
    chart->setText(QStringLiteral("Chart"));
    chart->setToolTip(QStringLiteral("Chart"));
    // The chart can be opened at any time; until a pair is found, the request carries an empty
    // foundTicker_.
    connect(chart, &QToolButton::clicked, this, [this] {
        if (!services_.navigator)
            return;
        ChartRequest request;
        request.tickerInfo = foundTicker_;
        request.mainState = state_;
        request.priceType = PriceType::ask;
        runFor(this, services_.opens().openChart(services_, request), [](const QVariant &) {});
    });
    bar->addAction(chart);
    column->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("addSelectedAssetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(16, 16, 16, 16);
    auto *body = new QWidget(page);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(14);

    notFound_ = new QLabel(notAddableText(), body);
    notFound_->setObjectName(QStringLiteral("assetNotAddable"));
    notFound_->setWordWrap(true);
    notFound_->hide();
    bodyColumn->addWidget(notFound_);

    form_ = new QWidget(body);
    auto *formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(14);

    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(8);
    price_ = new QLineEdit(form_);
    price_->setObjectName(QStringLiteral("unitPriceField"));
    price_->setPlaceholderText(pick(QStringLiteral("Unit Price/Buy Date"), QStringLiteral("Stückpreis Kaufdatum")));
    price_->setMinimumHeight(40);
    price_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    new DecimalInputFilter(price_, DecimalTextInputFormatter(kPriceDecimals));
    QAction *clear = price_->addAction(clearIcon(ColorNotifier::shared().textColorGrey()), QLineEdit::LeadingPosition);
    clear->setObjectName(QStringLiteral("clearUnitPrice"));
    clear->setToolTip(QStringLiteral("Clear"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, price_, &QLineEdit::clear);
    // Enter in the price field adds, as the button does.
    connect(price_, &QLineEdit::returnPressed, this, [this] { add(); });
    // textChanged also fires for setText(), so a price filled in from a candle or a trade updates
    // the total and the add button just as typing does.
    connect(price_, &QLineEdit::textChanged, this, [this, clear](const QString &text) {
        clear->setVisible(!text.isEmpty());
        redraw();
    });
    suffix_ = new QLabel(form_);
    suffix_->setObjectName(QStringLiteral("unitPriceSuffix"));
    priceRow->addWidget(price_, 1);
    priceRow->addWidget(suffix_);
    formColumn->addLayout(priceRow);

    date_ = new QLineEdit(form_);
    date_->setObjectName(QStringLiteral("purchaseDateField"));
    // The field takes no typing: its text comes from pickDate() or pickTrade(), which set
    // purchaseDate_ along with it.
    date_->setReadOnly(true);
    date_->setPlaceholderText(pick(QStringLiteral("Purchase Date"), QStringLiteral("Kaufdatum")));
    date_->setMinimumHeight(40);
    date_->setCursor(Qt::PointingHandCursor);
    // QLineEdit has no clicked signal, so the click that opens the calendar is caught in
    // eventFilter().
    date_->installEventFilter(this);
    formColumn->addWidget(date_);

    auto *quoteRow = new QHBoxLayout;
    quoteProgress_ = new QProgressBar(form_);
    quoteProgress_->setObjectName(QStringLiteral("currentPriceProgress"));
    // A range from 0 to 0 makes the bar a busy indicator without a percentage.
    quoteProgress_->setRange(0, 0);
    quoteProgress_->setMaximumWidth(160);
    quoteProgress_->setTextVisible(false);
    quoteText_ = new QLabel(form_);
    quoteText_->setObjectName(QStringLiteral("currentPriceText"));
    quoteFailed_ = new NoConnectionWidget(std::nullopt, form_);
    quoteFailed_->setObjectName(QStringLiteral("currentPriceFailed"));
    quoteRow->addWidget(quoteProgress_);
    quoteRow->addWidget(quoteText_);
    quoteRow->addWidget(quoteFailed_);
    quoteRow->addStretch(1);
    formColumn->addLayout(quoteRow);

    total_ = new QLabel(form_);
    total_->setObjectName(QStringLiteral("addAssetTotal"));
    formColumn->addWidget(total_);

    addButton_ = new QPushButton(pick(QStringLiteral("Add asset"), QStringLiteral("Asset hinzufügen")), form_);
    addButton_->setObjectName(QStringLiteral("addAssetSubmit"));
    addButton_->setMinimumHeight(44);
    addButton_->setCursor(Qt::PointingHandCursor);
    connect(addButton_, &QPushButton::clicked, this, [this] { add(); });
    formColumn->addWidget(addButton_);

    // The trade picker comes once the pair is known: only that pair's trades can price the position.
    pickerSlot_ = new QVBoxLayout;
    pickerSlot_->setContentsMargins(0, 0, 0, 0);
    formColumn->addLayout(pickerSlot_);

    bodyColumn->addWidget(form_);
    bodyColumn->addStretch(1);
    pageColumn->addLayout(cappedRow(body, kMaxWidth));
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    // Finds the scroll area by name and styles the stored widgets, so it has to come after all of
    // them are built.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AddSelectedAsset::applyColours);
    connect(&state_->userOverview, &UserOverview::hideBalanceChanged, this, &AddSelectedAsset::redraw);

    // Until the pair is known the price line spins for a second, then shows nothing.
    showQuote(waiting);
    // The timer remembers its number. If foundPair() has started a price request before the delay
    // is over, the number has moved on and the timer leaves that request's display alone.
    const int generation = ++quoteGeneration_;
    runFor(this, services_.wait(kFirstQuoteDelay), [this, generation] {
        if (generation == quoteGeneration_)
            showQuote(none);
    });
    // Started after the counter was raised for the timer, so that a found pair takes the later
    // number and wins.
    lookupTradingPair();
    redraw();
}

// Searches the backend for the asset on this exchange and lets AddAssetRules::pairFor() choose
// among the hits. An empty result, hits that do not fit and a failed request all end in notFound.
void AddSelectedAsset::lookupTradingPair()
{
    debugLog(QStringLiteral("Searching for: ") + asset_);
    // The names are read from the exchange now and copied into the callbacks, which run after this
    // method has returned.
    const std::shared_ptr<IExchangeAPI> connector = state_->exchangeAPI();
    const QString exchange = connector->getExchangeName();
    // The session's base currency by both of its names: the exchange's code and the readable one.
    const QStringList quoteNames{connector->getBaseCurrency(), connector->getBaseCurrencyTradingPairName()};
    auto notFound = [this](const QString &why) {
        debugLog(QStringLiteral("Error while looking for tradingPair: ") + why);
        showTopSnackbarMessage(notAddableText(), SnackBarType::info, this);
        // Clearing pairFound_ makes redraw() swap the form for the notice, and makes canAdd()
        // refuse, so Enter cannot send anything either.
        pairFound_ = false;
        redraw();
    };
    runFor(
        this, state_->backendAPI->searchTickerInfo(asset_, exchange),
        [this, notFound, quoteNames](QList<TickerInfo> hits) {
            const std::optional<TickerInfo> hit = AddAssetRules::pairFor(hits, asset_, quoteNames);
            if (!hit) {
                // The log tells an empty search from one whose hits were all of another coin or
                // currency, since the user sees the same notice for both.
                notFound(hits.isEmpty() ? QStringLiteral("no ticker found")
                                        : QStringLiteral("no pair of ") + asset_ + QStringLiteral(" in ")
                                              + quoteNames.join(QLatin1Char('/')) + QStringLiteral(" among ")
                                              + QString::number(hits.size()) + QStringLiteral(" hits"));
                return;
            }
            foundPair(*hit);
        },
        [notFound](const std::exception &e) { notFound(QString::fromUtf8(e.what())); });
}

// Stores the pair and starts what depends on it: the trade picker, the current price and, through
// redraw(), the add button.
void AddSelectedAsset::foundPair(const TickerInfo &ticker)
{
    debugLog(QStringLiteral("FoundTickerInfo: ") + ticker.tradingPair.toString());
    // pairName_ must not become empty here: add(), loadPriceForBuyDate() and the button all take
    // an empty name to mean that no pair is known yet.
    if (!ticker.tradingPair.altname || ticker.tradingPair.altname->isEmpty())
        return;
    quote_ = ticker.tradingPair.getHumanReadableQuoteName().value_or(QStringLiteral("N/A"));
    pairName_ = *ticker.tradingPair.altname;
    foundTicker_ = ticker;
    // Created once and bound to this pair's name. Its callback goes to pickTrade(), which checks
    // the trade's pair again.
    if (!picker_) {
        picker_ = new ExchangeOrderHistory(state_, pairName_, [this](const ClosedTrade &trade) { pickTrade(trade); },
                                           services_.delay, form_);
        pickerSlot_->addWidget(picker_);
    }
    // The price is what the user has to give next.
    price_->setFocus();
    // Raised before the request, so the one-second timer from the constructor can no longer hide
    // the spinner, and an answer is shown only while its number is the current one.
    const int generation = ++quoteGeneration_;
    showQuote(waiting);
    const QString pair = pairName_;
    runFor(
        this, state_->exchangeAPI()->getTicker(pair),
        [this, generation](TickerPrice price) {
            if (generation != quoteGeneration_)
                return;
            debugLog(QStringLiteral("ResultMapPrice: ") + price.toString());
            showQuote(shown, pick(QStringLiteral("Current price"), QStringLiteral("Aktueller Preis")) + QStringLiteral(": ")
                                 + NumberFormat::shortest(price.bid));
        },
        [this, generation, pair](const std::exception &e) {
            if (generation != quoteGeneration_)
                return;
            debugLog(QString::fromUtf8(e.what()) + QLatin1Char(' ') + pair);
            showQuote(failed);
        });
    // Shows the quote name in the suffix and enables the add button if a valid price has already
    // been typed; this does not wait for the current price.
    redraw();
}

// Shows the widget that belongs to the state and hides the others. The state is passed as an int
// because QuoteState is local to this source file.
void AddSelectedAsset::showQuote(int state, const QString &text)
{
    quoteProgress_->setVisible(state == waiting);
    quoteFailed_->setVisible(state == failed);
    quoteText_->setVisible(state == shown);
    quoteText_->setText(text);
}

// Opens the calendar without blocking and returns the dialog at once; the chosen day arrives later
// through the accepted signal.
QDialog *AddSelectedAsset::openDatePicker()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("purchaseDatePicker"));
    // Deleting the dialog on close is also what lets eventFilter() open the next one: it refuses
    // as long as a child of this name exists.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(pick(QStringLiteral("Purchase Date"), QStringLiteral("Kaufdatum")));
    auto *layout = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("purchaseDateCalendar"));
    const QDate today = QDate::currentDate();
    // Days after today cannot be chosen. The earliest one lies kPickableDays back from today, at
    // the time of opening.
    calendar->setDateRange(today.addDays(-AddAssetRules::kPickableDays), today);
    calendar->setGridVisible(true);
    layout->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // A double click or Enter on a day counts as OK and takes the same way to pickDate().
    connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    connect(dialog, &QDialog::accepted, this, [this, calendar] { pickDate(calendar->selectedDate()); });
    // Runs after Cancel as well as after OK, so that the form is not left with a field in editing.
    connect(dialog, &QDialog::finished, this, [this] {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
    });
    dialog->open();
    return dialog;
}

// Takes the day over as the purchase date and asks for its price. The date stands even if no price
// is found for it.
void AddSelectedAsset::pickDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // Must be set before loadPriceForBuyDate(), which takes the day to look for from this member.
    purchaseDate_ = AddAssetRules::startOfPickedDay(date);
    date_->setText(date.toString(ColorNotifier::dateFormat));
    loadPriceForBuyDate();
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

// Fills the price field with the close of the daily candle around the purchase date. Without a
// pair name there is nothing to ask for, and the price stays as it was.
void AddSelectedAsset::loadPriceForBuyDate()
{
    if (pairName_.isEmpty())
        return;
    // The latest pick wins: a slow candle answer of an earlier day (or one that comes after a picked
    // trade filled the price) must not overwrite the price.
    const int generation = ++dateGeneration_;
    // The day is copied so that the answer is matched against the date it was requested for, not
    // against what the member holds by then.
    const QDateTime day = purchaseDate_;
    runFor(
        this, state_->exchangeAPI()->getOHLC(pairName_, AddAssetRules::kDailyCandleMinutes),
        [this, generation, day](QList<OHLCData> candles) {
            if (generation != dateGeneration_)
                return;
            const std::optional<OHLCData> candle = AddAssetRules::candleFor(candles, day);
            // With no candle for the day, the price already in the field stays; the same holds
            // when the request fails, which is only logged.
            if (!candle)
                return;
            debugLog(QStringLiteral("Found OHLC Entry: ") + candle->toString());
            price_->setText(NumberFormat::shortest(candle->close));
        },
        [](const std::exception &e) { debugLog(QStringLiteral("Candles for the purchase date failed: ") + QString::fromUtf8(e.what())); });
}

// Takes date and price from an exchange trade. The pair check comes before any change, so a
// refused trade leaves the date, the price and a running candle request untouched. Returns whether
// the trade was taken.
bool AddSelectedAsset::pickTrade(const ClosedTrade &trade)
{
    debugLog(QStringLiteral("User pressed ") + trade.toString());
    // A trade of another pair is priced in another currency or coin: never the unit price here.
    if (!foundTicker_ || !AddAssetRules::tradeOfPair(trade, foundTicker_->tradingPair)) {
        debugLog(QStringLiteral("The trade is not of ") + pairName_ + QStringLiteral(": not taken"));
        return false;
    }
    // Makes a candle request that is still out stale; its answer would otherwise replace the
    // trade's price with a daily close.
    ++dateGeneration_;
    // A trade without a time keeps the former date. Otherwise the date is in UTC, and the field
    // shows the UTC day.
    purchaseDate_ = AddAssetRules::purchaseDateOf(trade, purchaseDate_);
    date_->setText(purchaseDate_.date().toString(ColorNotifier::dateFormat));
    price_->setText(NumberFormat::shortest(trade.price));
    return true;
}

// Sends the creation request; true means it was sent, not that it succeeded. Enter in the price
// field gets here even while the button is disabled, so the conditions behind the button's state
// are checked again.
bool AddSelectedAsset::add()
{
    if (added_ || !AddAssetRules::canAdd(price_->text(), busy_, pairFound_) || pairName_.isEmpty())
        return false;
    // canAdd() has just confirmed that this text reads as a price, so the optional holds a value.
    const double unitPrice = *AddAssetRules::unitPrice(price_->text());
    // Set before the request goes out: until an answer comes, a second Enter or click fails the
    // check above.
    busy_ = true;
    redraw();
    runFor(
        this,
        state_->backendAPI->addAsset(asset_, pairName_, purchaseDate_, state_->exchangeAPI()->getExchangeName(), amount_,
                                     unitPrice),
        [this](HttpResponse) {
            showTopSnackbarMessage(pick(QStringLiteral("Asset added successfully"), QStringLiteral("Adresse hinzugefügt")),
                                   SnackBarType::success, this);
            busy_ = false;
            // The position exists now: this form never sends it again. It closes itself, with any page
            // (the chart) opened above it meanwhile.
            added_ = true;
            // Comes after both flags: busy_ is cleared by now, and only added_ keeps the button
            // disabled. The "added" result passed on closing is what makes the AddAsset page below
            // close too.
            redraw();
            if (services_.navigator)
                services_.navigator->close(this, QStringLiteral("added"));
        },
        [this](const std::exception &e) {
            debugLog(QStringLiteral("Adding the asset failed: ") + QString::fromUtf8(e.what()));
            // Unlike after a success, the form opens up again with price and date unchanged, so
            // the same press can be repeated.
            busy_ = false;
            redraw();
            showTopSnackbarMessage(pick(QStringLiteral("The asset could not be added. Please try again."),
                                        QStringLiteral("Das Asset konnte nicht hinzugefügt werden. Bitte versuche es erneut.")),
                                   SnackBarType::error, this);
        });
    return true;
}

bool AddSelectedAsset::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the release on the date field, and only while no picker is open, so quick repeated
    // clicks do not stack dialogs. The handled event is consumed; all others go on to the base
    // class.
    if (watched == date_ && event->type() == QEvent::MouseButtonRelease && !findChild<QDialog *>(QStringLiteral("purchaseDatePicker"))) {
        openDatePicker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The input fields and buttons accept their own presses, so only those beside them travel up to
// this widget.
void AddSelectedAsset::mousePressEvent(QMouseEvent *event)
{
    // A click beside the fields ends the editing.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

// Brings the widgets in line with the members and the price text. It changes no state of its own,
// so each place that alters a flag, the pair or the price simply calls it afterwards.
void AddSelectedAsset::redraw()
{
    notFound_->setVisible(!pairFound_);
    form_->setVisible(pairFound_);
    suffix_->setText(asset_ + QStringLiteral(" / ") + quote_);
    // An empty or unreadable price counts as 0 for the total. With a price of 200 and an amount of
    // 0.5 the total is 100.
    const double unitPrice = AddAssetRules::unitPrice(price_->text()).value_or(0.0);
    const bool hidden = state_->userOverview.hideBalance;
    // Set again each time because the title contains the amount, which has to vanish or return
    // with the hide-balance switch.
    bar_->titleLabel()->setText(AddAssetRules::title(amount_, asset_, hidden));
    total_->setText(state_->exchangeAPI()->getBaseCurrencySymbol() + QLatin1Char(' ')
                    + (hidden ? PortfolioTexts::kHidden : PnlFormat::formatCurrency(unitPrice * amount_)));
    // The same conditions as at the start of add(); the two have to be changed together, or the
    // button would offer a press that does nothing.
    addButton_->setEnabled(!added_ && AddAssetRules::canAdd(price_->text(), busy_, pairFound_) && !pairName_.isEmpty());
    addButton_->setText(busy_ ? QStringLiteral("…") : pick(QStringLiteral("Add asset"), QStringLiteral("Asset hinzufügen")));
}

// Touches styles only. Visibility, texts and the enabled state belong to redraw(), so no redraw is
// needed after a colour change.
void AddSelectedAsset::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = hex(colors.textColor());
    findChild<QScrollArea *>(QStringLiteral("addSelectedAssetScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(hex(colors.background())));
    const QString field = QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 10px; font-size: 15px; }")
                              .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder()));
    price_->setStyleSheet(field);
    date_->setStyleSheet(field);
    for (QLabel *label : {suffix_, quoteText_, notFound_})
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(text));
    total_->setStyleSheet(QStringLiteral("color: %1; font-size: 32px; font-weight: bold;").arg(text));
    // A style sheet replaces the native look, so the disabled state needs its own rule to be
    // visible at all.
    addButton_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 15px; font-size: 15px; font-weight: bold; }"
                                             "QPushButton:disabled { background: %2; color: %3; }")
                                  .arg(hex(colors.primaryColor()), hex(colors.buttonBorder()), hex(colors.textColorGrey())));
}
