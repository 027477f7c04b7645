/*
 * Builds the sell page for one position and carries the sale through to its outcome. The live
 * price, the amount field, the limit field and the order type each store their own value and then
 * call validateInput, which puts the whole state through SellCheck and ends in redraw, the step
 * that pushes state into the widgets. The slide control calls submit, a coroutine that claims the
 * position, copies what it needs and awaits the exchange. Because the page may be destroyed during
 * that wait, the code after it works on the copies and reaches the page through a QPointer only.
 */
#include "ui/trading/sell_crypto.h"

#include "ui/kit/scroll_body.h"
#include "ui/trading/order_type_row.h"

#include "core/debug_log.h"
#include "core/decimal_text.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "l10n/app_localizations.h"
#include "model/crypto_amount_object.h"
#include "model/price_change_event.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_live_pricing_crypto_stats.h"
#include "ui/trading/verify_balance_warning_widget.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/screen_openers.h"
#include "ui/kit/run_for.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/widgets/stub_page.h"
#include "ui/trading/crypto_detail.h"
#include "ui/theme/color_notifier.h"
#include "ui/trading/amount_entry.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/widgets/decimal_text_input_formatter.h"
#include "ui/trading/limit_price_precision.h"
#include "ui/trading/order_summary_card.h"
#include "ui/trading/percentage_button_group.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

// HexArgb puts the alpha first (#AARRGGBB), the form in which Qt style sheets read a colour with
// transparency.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

} // namespace

SellCrypto::SellCrypto(std::shared_ptr<MainState> mainState, Order order, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), order_(std::move(order)), services_(std::move(services))
{
    setObjectName(QStringLiteral("SellCrypto"));
    setAutoFillBackground(true);
    // The price stored with the position serves until the first live event replaces it in
    // priceChanged.
    price_ = order_.stueckpreisAktuell;

    // The balance is looked up by the pair's base name and the first match is copied. Without a
    // match balanceInfo_ stays empty, and the code that reads it below has to test for that.
    const QString pairBase = order_.tickerInfo.tradingPair.base.value_or(QString());
    for (const auto &[asset, entry] : state_->userOverview.balances) {
        if (asset == pairBase) {
            balanceInfo_ = entry;
            break;
        }
    }
    if (balanceInfo_) {
        debugLog(QStringLiteral("BalanceObject ") + pairBase + QStringLiteral(": ") + balanceInfo_->toString());
        debugLog(QStringLiteral("AvailableToTrade: ") + NumberFormat::shortest(balanceInfo_->balance - balanceInfo_->holdTrade));
    }
    debugLog(QStringLiteral("Check if open limit orders"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(services_.navigator, baseName(), true, this);
    bar_ = bar;
    auto addBarButton = [this, bar](const QString &name, const QString &text, const QString &tip, const QString &className) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(tip);
        // The captured strings are copies, because the click comes long after the constructor's
        // locals are gone. The class name selects the page: two names have a real screen, and
        // anything else opens a StubPage.
        connect(button, &QToolButton::clicked, this, [this, className, tip] {
            if (className == QLatin1String("CryptoDetail")) {
                CryptoDetail::Params params;
                params.order = order_;
                params.mainState = state_;
                params.priceType = PriceType::bid;
                openFromBar([this, params] { return services_.navigator->push(new CryptoDetail(params, services_)); });
                return;
            }
            if (className == QLatin1String("OpenOrders")) {
                openFromBar([this] { return services_.opens().openOpenOrders(services_, state_, order_.tickerInfo, balanceInfo_); });
                return;
            }
            openFromBar([this, className, tip] {
                return services_.navigator->push(new StubPage(className, tip, state_, services_.navigator));
            });
        });
        bar->addAction(button);
    };
    addBarButton(QStringLiteral("chartButton"), QStringLiteral("Chart"), QStringLiteral("Chart"), QStringLiteral("CryptoDetail"));
    auto *detailsButton = new QToolButton(bar);
    detailsButton->setObjectName(QStringLiteral("orderDetailsButton"));
    detailsButton->setText(QStringLiteral("Details"));
    detailsButton->setToolTip(pick(QStringLiteral("Orderdetails"), QStringLiteral("Bestelldetails")));
    // The details page works on a shared copy, not on order_ itself. Edits made there therefore do
    // not alter the order that this page checks and sells.
    connect(detailsButton, &QToolButton::clicked, this, [this] {
        // One object for every opening, so a note or tag set there is still shown when reopened.
        if (!detailsOrder_)
            detailsOrder_ = std::make_shared<Order>(order_);
        openFromBar([this] { return services_.opens().openPositionDetails(services_, state_, detailsOrder_); });
    });
    bar->addAction(detailsButton);
    addBarButton(QStringLiteral("openOrdersButton"), QStringLiteral("Orders"), QStringLiteral("Open Orders"), QStringLiteral("OpenOrders"));
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("sellScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyRow = new QHBoxLayout(body);
    auto *content = new QWidget(body);
    content->setMaximumWidth(1100);
    bodyRow->addWidget(content, 1);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(12);

    const OrderTypeRow typeRow = OrderTypeRow::create(content, [this](const QString &type) { setOrderType(type); });
    market_ = typeRow.market;
    limitButton_ = typeRow.limit;
    col->addLayout(typeRow.row);

    AssetLivePricingCryptoStats::Params live;
    live.mainState = state_;
    live.tickerInfo = order_.tickerInfo;
    live.order = order_;
    live.onPriceChange = [this](const PriceChangeEvent &event) { priceChanged(event); };
    live.delay = services_.delay;
    col->addWidget(new AssetLivePricingCryptoStats(live, content));

    availableToTrade_ = new QLabel(content);
    availableToTrade_->setObjectName(QStringLiteral("availableToTrade"));
    availableToTrade_->setWordWrap(true);
    if (balanceInfo_)
        availableToTrade_->setText(QStringLiteral("Tatsächlich Verfügbar (Ein Teil ist in LimitOrders): ")
                                   + NumberFormat::shortest(balanceInfo_->balance - balanceInfo_->holdTrade));
    // Without a balance of the asset the line says nothing and takes no room.
    availableToTrade_->setVisible(balanceInfo_.has_value());
    col->addWidget(availableToTrade_);

    // The held quantity is cut to 8 decimals, not rounded, so the label cannot promise more than
    // there is: 0.123456789 is shown as 0.12345678.
    auto *label = new QLabel(pick(QStringLiteral("Available"), QStringLiteral("Verfügbar")) + QStringLiteral(": ")
                                 + DecimalText::plainFloor(order_.anzahl, 8) + QLatin1Char(' ') + baseName());
    label->setObjectName(QStringLiteral("heldLabel"));
    AnzahlTextField::Params amount;
    amount.mainState = state_;
    amount.order = order_;
    amount.price = price_;
    amount.label = label;
    amount.onChange = [this](const CryptoAmountObject &change) { onAmountChanged(change); };
    // Counts typed edits. redraw hands the number to the percentage buttons, so they can see from
    // a changed count that the user has typed since the last update.
    amount.onTyping = [this](const QString &) { ++editCounter_; };
    amountField_ = new AnzahlTextField(amount, content);
    col->addWidget(amountField_);

    limit_ = new QLineEdit(content);
    limit_->setObjectName(QStringLiteral("limitPriceField"));
    limit_->setPlaceholderText(QStringLiteral("Limit price"));
    limit_->setMinimumHeight(36);
    // The filter starts with the default number of decimals held by priceDecimals_. The follow
    // call below reports the pair's own number later, and its callback keeps priceDecimals_ in
    // step.
    new DecimalInputFilter(limit_, DecimalTextInputFormatter(priceDecimals()));
    LimitPricePrecision::follow(this, state_->exchangeAPI(), order_.tradingPairName.value_or(QString()), limit_,
                                [this](int decimals) { priceDecimals_ = decimals; });
    // The conversion price is passed on before the check, so a fiat amount is judged at the limit
    // price now in the field and not at the one before the keystroke.
    connect(limit_, &QLineEdit::textChanged, this, [this] {
        // A fiat amount is worth a quantity at the limit price once one is entered.
        amountField_->setConversionPrice(conversionPrice());
        validateInput();
    });
    col->addWidget(limit_);

    percentages_ = new PercentageButtonGroup([this](double p) { onPercentage(p); }, editCounter_, content);
    col->addWidget(percentages_);

    // Total, amount and limit price are left at the defaults of Values, since nothing has been
    // entered yet. redraw fills in the full set.
    OrderSummaryCard::Values values;
    values.tickerInfo = order_.tickerInfo;
    values.order = order_;
    values.orderType = orderType_;
    values.price = price_;
    values.orderMode = OrderMode::sell;
    summary_ = new OrderSummaryCard(state_, values, content);
    col->addWidget(summary_);
    balanceWarning_ = new VerifyBalanceWarningWidget(order_, state_, content);
    col->addWidget(balanceWarning_);
    col->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    SubmitSliderButton::Params slide;
    slide.mainState = state_;
    slide.label = pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen")) + QStringLiteral(" @ ") + orderType_;
    // The control starts locked because amount_ is still 0. The first validateInput that passes is
    // what opens it.
    slide.inputInvalid = true;
    // The slide may answer after a password gate: by then the page may be gone.
    slide.onSubmit = [self = QPointer<SellCrypto>(this)]() -> QCoro::Task<bool> {
        // With the page gone, a task that yields false at once is returned. Its lambda captures
        // nothing, so the coroutine does not depend on the temporary closure that started it.
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->submit();
    };
    // infoText reads the amount field's text, so the slide control has to be built after that
    // field.
    slide.infoText = infoText();
    slider_ = new SubmitSliderButton(slide, this);
    column->addWidget(slider_);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SellCrypto::applyColours);
    // Notices for other positions are filtered out by id before onPositionNotice sees them.
    PositionNotices::follow(
        this, [this](qint64 id) { return id == order_.id; },
        [this](qint64, PositionChange change) { onPositionNotice(change); });
    // Needed once at the end to bring the widgets in line with the initial state, for instance to
    // hide the limit field while the type is "market".
    redraw();
}

void SellCrypto::onPositionNotice(PositionChange change)
{
    // While this page's own sale runs it holds the position: no other run can have sold it.
    if (busy_ || change == PositionChange::Edited)
        return;
    if (change == PositionChange::Changed) {
        // Another page's sale of it went unconfirmed: the amount here may be sold already.
        outcomeUnknown_ = true;
        validateInput();
        return;
    }
    // What remains after Edited and Changed closes the page, with the notice's word as the result
    // for the page underneath.
    if (services_.navigator)
        services_.navigator->close(this, PositionNotices::word(change));
}

QString SellCrypto::baseName() const
{
    // The pair's base name is preferred; a position whose ticker has no base falls back to its own
    // asset name.
    return order_.tickerInfo.tradingPair.base.value_or(order_.asset);
}

int SellCrypto::quantityDecimals() const
{
    // Kraken uses one fixed number of decimals, while for other exchanges the amount field
    // supplies it. The field must exist before the first call.
    return kraken() ? AmountEntry::kKrakenDecimals : amountField_->quantityDecimals();
}

int SellCrypto::priceDecimals() const
{
    return priceDecimals_;
}

double SellCrypto::conversionPrice() const
{
    // Depends on three members at once, so whoever changes the order type, the live price or the
    // limit text has to hand the new result to the amount field. redraw does this too.
    return BuyCheck::pricingPrice(orderType_, price_, limitPrice());
}

bool SellCrypto::kraken() const
{
    // The connector can be null, and then the page follows the rules for the other exchanges.
    return state_->exchangeAPI() && AmountEntry::isKraken(*state_->exchangeAPI());
}

double SellCrypto::limitPrice() const
{
    bool ok = false;
    const double value = limit_->text().trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QString SellCrypto::infoText() const
{
    return QStringLiteral("OrderType: ") + orderType_ + QStringLiteral("\nAmount: ") + amountField_->lineEdit()->text()
           + QStringLiteral("\nType: Sell\nPair: ") + order_.tradingPairName.value_or(QString()) + QStringLiteral("\n");
}

// Takes a function and not a finished task, so that no page is built or pushed when the guard
// below turns the click away.
void SellCrypto::openFromBar(const std::function<QCoro::Task<QVariant>()> &open)
{
    if (!services_.navigator || busy_)
        return;
    runFor(this, open(), [this](const QVariant &result) {
        debugLog(QStringLiteral("NavigationResult: ") + result.toString());
        // Sold (through the details' own Sell) or deleted there: this page shows a position that is
        // gone or changed, and one more slide would sell it again.
        const QString word = result.toString();
        // Other results, including an empty one from a plain Back, leave this page open and
        // unchanged.
        if ((word == QLatin1String("sold") || word == QLatin1String("deleted")) && services_.navigator)
            services_.navigator->close(this, word);
    });
}

void SellCrypto::setBusy(bool busy)
{
    // Sets the flag and the bar together. The flag also blocks submit, openFromBar and position
    // notices, so both have to be released when the sale ends.
    busy_ = busy;
    bar_->setEnabled(!busy);
}

QString SellCrypto::shownError() const
{
    // An unknown outcome outranks the verdict on the input. validateInput may clear errorText_ on
    // the next price event, but the warning must stay visible.
    return outcomeUnknown_ ? MoneyOutcomes::unknownText(MoneyAction::Order) : errorText_;
}

SellCheck::Input SellCrypto::checkInput() const
{
    // Gathers the whole state afresh for each check. Nothing is cached between checks, so a new
    // rule in SellCheck needs its value added here.
    SellCheck::Input in;
    in.amount = amount_;
    in.inBase = inBase_;
    in.price = price_;
    in.ordermin = order_.tradingPair.ordermin;
    in.costmin = order_.tradingPair.costmin;
    in.held = order_.anzahl;
    in.busy = busy_;
    in.orderType = orderType_;
    in.limitPrice = limitPrice();
    in.base = order_.tradingPair.base.value_or(QString());
    in.quote = order_.tradingPair.getHumanReadableQuoteName().value_or(QString());
    in.currencySymbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    return in;
}

void SellCrypto::validateInput()
{
    // The one place where submitDisabled_ and errorText_ are written. Code that changes an input
    // should come through here, because calling redraw alone would show an old verdict.
    const OrderVerdict verdict = SellCheck::check(checkInput());
    submitDisabled_ = verdict.disabled;
    errorText_ = verdict.message;
    redraw();
}

void SellCrypto::priceChanged(const PriceChangeEvent &event)
{
    // The bid is used because it is what a market sale can get. Each event repeats the check, so
    // an amount near the exchange's minimum cost can become valid or invalid without any typing.
    price_ = event.bid();
    validateInput();
}

void SellCrypto::onAmountChanged(const CryptoAmountObject &change)
{
    // The quantity is compared with the holding here, before it is stored. amount_ is in the coin
    // even when the user typed fiat; inBase_ remembers which of the two it was.
    amount_ = SellCheck::cutToHeld(change.anzahlBase, order_.anzahl, kraken());
    total_ = change.totalCost;
    inBase_ = change.isBaseInput;
    validateInput();
}

// Does not write amount_ itself. The quantity goes into the field, and amount_ follows through the
// field's onChange, the same way as for typed text.
void SellCrypto::onPercentage(double percentage)
{
    // Worked out in the asset whatever the field shows: a fiat text converted back would be cut twice.
    amountField_->setBaseQuantity(SellCheck::percentageQuantity(order_.anzahl, quantityDecimals(), percentage));
}

void SellCrypto::setOrderType(const QString &type)
{
    // Checked again at once: a market amount that passed must not leave the control open for a limit
    // order whose price is still empty.
    orderType_ = type;
    debugLog(QStringLiteral("Order type: ") + type);
    // Must follow the assignment above, since conversionPrice reads orderType_.
    amountField_->setConversionPrice(conversionPrice());
    validateInput();
}

// Yields false when nothing was sent to the exchange and true once a sale was attempted, even if
// it was refused or its outcome is unknown. A caller therefore cannot read true as "sold".
QCoro::Task<bool> SellCrypto::submit()
{
    // Tested first because this refusal comes with a message; the ones below are silent.
    if (amount_ > order_.anzahl) {
        showTopSnackbarMessage(pick(QStringLiteral("You do not have sufficient balance of this asset"),
                                    QStringLiteral("Du hast nicht genügend Stück von dem Asset")),
                               SnackBarType::error, window());
        co_return false;
    }
    // One sale at a time, and none after one whose outcome is unknown.
    if (submitDisabled_ || busy_ || outcomeUnknown_)
        co_return false;
    // Any type other than "market" is treated as a limit order, and that needs a price above 0.
    // The test is written as a negation so that NaN is refused as well.
    const bool market = orderType_ == QLatin1String("market");
    if (!market && !(limitPrice() > 0.0))
        co_return false;
    // Another run (a batch sale, a realize-losses run, a second sell page) may be selling this position:
    // the claim is held until this sale has ended, whatever becomes of the page.
    PositionsInFlight::Claim claim = PositionsInFlight::shared().claim(QList<qint64>{order_.id});
    // An empty claim means another run holds this position. A granted one is a local of the
    // coroutine, so it lives across the await and is released on every way out.
    if (!claim) {
        showTopSnackbarMessage(PositionsInFlight::refusalText(), SnackBarType::error, window());
        co_return false;
    }
    // From here on the values needed after the await are copied into locals. Once the exchange has
    // been awaited, no member may be touched except through self after testing it.
    QPointer<SellCrypto> self(this);
    // Who announces the outcome: compared, never used, once the page may be gone.
    const QObject *source = this;
    std::shared_ptr<MainState> state = state_;
    QPointer<Navigator> navigator = services_.navigator;
    const OutcomeNotice notice(this);
    const MoneyActionGuard moneyAction; // quitting asks, and waits for the outcome
    const Order order = order_;
    const double amount = amount_;
    const int decimals = quantityDecimals();
    const double limit = limitPrice();
    const QString base = baseName();
    const std::shared_ptr<IExchangeAPI> connector = state->exchangeAPI();
    // Set before the first suspension. A second slide during the wait then stops at the busy_ test
    // above.
    setBusy(true);
    redraw();

    MoneyOutcome outcome = MoneyOutcome::Placed;
    QString failure;
    try {
        if (market) {
            // The quantity is sent as text cut to the allowed decimals. Rounding could ask for
            // more than is held: with 4 decimals, 0.12349 goes out as 0.1234, not 0.1235.
            QCoro::Task<HttpResponse> sale = connector->sell(order, DecimalText::plainFloor(amount, decimals));
            co_await std::move(sale);
        } else {
            QCoro::Task<HttpResponse> sale = connector->sellLimit(order, amount, limit);
            co_await std::move(sale);
        }
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        // The outcome decides what follows: a refusal frees the page again, while an unknown one
        // has to lock it, because the order may have gone through.
        outcome = MoneyOutcomes::classify(e);
        const QString fallback =
            market ? pick(QStringLiteral("An error occurred. Please try later again or contact support."),
                          QStringLiteral("Es ist ein Fehler aufgetreten. Bitte später erneut versuchen oder den Support kontaktieren"))
                   : pick(QStringLiteral("Sell limit order failed, please try again"),
                          QStringLiteral("SellLimit order fehlgeschlagen, bitte versuchen Sie es erneut"));
        failure = MoneyOutcomes::failureText(e, MoneyAction::Order, fallback);
    }

    // The notice and the announcements come first and need only the copies, so they also run when
    // the page has been destroyed.
    if (outcome != MoneyOutcome::Placed) {
        notice.show(failure, MoneyOutcomes::snackBarType(outcome));
        if (outcome == MoneyOutcome::Unknown)
            PositionNotices::shared().announce(order.id, PositionChange::Changed, source);
        if (MoneyOutcomes::figuresMayHaveChanged(outcome))
            state->userOverview.announceFiguresChanged();
        if (self) {
            // Refused: nothing was sold, the user may slide again. Unknown: a second slide could sell twice.
            self->outcomeUnknown_ = outcome == MoneyOutcome::Unknown;
            // busy_ is cleared before the check, since checkInput passes it on and the verdict
            // would otherwise still describe a running sale. It is cleared after the announcement,
            // so this page ignored its own notice.
            self->setBusy(false);
            self->validateInput();
        }
        co_return true;
    }

    if (market) {
        notice.show(NumberFormat::shortest(amount) + QLatin1Char(' ') + base
                        + pick(QStringLiteral(" were successfully SOLD"), QStringLiteral(" wurden erfolgreich VERKAUFT")),
                    SnackBarType::success);
    } else {
        notice.show(pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen")) + QStringLiteral(" LimitOrder for ")
                        + NumberFormat::shortest(amount) + QLatin1Char(' ') + base + QLatin1Char(' ')
                        + AppLocalizations::current().wasSuccessfullyPlaced()(base),
                    SnackBarType::success);
    }
    // Balances changed with the sale, so listeners are told even if this page no longer exists.
    state->userOverview.announceFiguresChanged();
    if (self) {
        // The bar is released before the page closes. The navigator is tested separately from the
        // page, because either can disappear during the wait.
        self->setBusy(false);
        // The page closes itself with what stands above it; the page under it learns "sold".
        if (navigator)
            navigator->close(self, QStringLiteral("sold"));
    }
    // Every other page of this position (a details page, a sell page under a chart) closes or reloads.
    PositionNotices::shared().announce(order.id, PositionChange::Sold, source);
    co_return true;
}

void SellCrypto::redraw()
{
    // Copies state into the widgets and decides nothing, apart from the lock on the slide control
    // below.
    market_->setChecked(orderType_ == QLatin1String("market"));
    limitButton_->setChecked(orderType_ == QLatin1String("limit"));
    // The field is only hidden for a market order, not cleared. Switching back to "limit" finds
    // the price typed earlier.
    limit_->setVisible(orderType_ != QLatin1String("market"));
    amountField_->update(conversionPrice(), shownError());
    percentages_->update(editCounter_);
    OrderSummaryCard::Values values;
    values.tickerInfo = order_.tickerInfo;
    values.order = order_;
    values.orderType = orderType_;
    values.total = total_;
    values.amount = amount_;
    values.limitPrice = limitPrice();
    values.price = price_;
    values.orderMode = OrderMode::sell;
    summary_->update(values);
    balanceWarning_->update();
    // Two independent locks: a valid amount of 0.5 still cannot be slid while the outcome of the
    // last sale is unknown.
    slider_->update(pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen")) + QStringLiteral(" @ ") + orderType_,
                    submitDisabled_ || outcomeUnknown_, infoText());
}

void SellCrypto::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    // The scroll area is found by the object name given to it in the constructor, so the two
    // strings have to match.
    OrderTypeRow::applyColours(findChild<QScrollArea *>(QStringLiteral("sellScroll")), market_, limitButton_, limit_);
    availableToTrade_->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.textColorGrey())));
}
