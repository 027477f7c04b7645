/*
 * Runs the buy page of one asset, from entering an amount to closing after the order. The amount
 * field reports into onAmountChanged(), which stores amount_, total_ and inBase_;
 * checkSubmitIsDisabled() then judges the whole state, and redraw() pushes it into the child
 * widgets. Price, order type, limit text and balance changes end in the same check. The slide
 * control starts submit(), a coroutine that may outlive the page and therefore works on local
 * copies once the order is out. ordering_ and outcomeUnknown_ keep a second order from starting.
 */
#include "ui/trading/buy_crypto.h"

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
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/user_feedback_icon.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/trading/amount_entry.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/crypto_detail.h"
#include "ui/widgets/decimal_text_input_formatter.h"
#include "ui/trading/limit_price_precision.h"
#include "ui/trading/order_summary_card.h"
#include "ui/trading/percentage_button_group.h"
#include "ui/trading/recurring_buy_button.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/navigation_action.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

// HexArgb keeps the alpha channel that plain name() drops: black at alpha 128 becomes #80000000.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The favourite request runs on its own; the page learns of its completion only while it lives.
QCoro::Task<bool> toggle(std::shared_ptr<BackendAPI> backend, std::optional<TickerInfo> ticker)
{
    QCoro::Task<std::optional<HttpResponse>> request = backend->toggleFavorite(std::move(ticker));
    co_await std::move(request);
    co_return true;
}

} // namespace

BuyCrypto::BuyCrypto(std::optional<TickerInfo> tickerInfo, std::shared_ptr<MainState> mainState, ScreenServices services,
                     QWidget *parent)
    : QWidget(parent), ticker_(std::move(tickerInfo)), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("BuyCrypto"));
    setAutoFillBackground(true);
    debugLog(QStringLiteral("EntryValue: ") + (ticker_ ? ticker_->toString() : QStringLiteral("null")));
    price_ = ticker_ ? ticker_->price : 0.0;
    auto connector = state_->exchangeAPI();

    starred_ = state_->userOverview.isStarred(ticker_ && ticker_->altname ? *ticker_->altname : QString());
    if (ticker_) {
        const TradingPair &pair = ticker_->tradingPair;
        ordermin_ = pair.ordermin;
        costmin_ = pair.costmin;
        // A pair that names no lot decimals gets 2; without a ticker the member's default of 3
        // stays.
        decimals_ = pair.lot_decimals ? int(*pair.lot_decimals) : 2;
        base_ = pair.base.value_or(QString());
        // Messages name the quote as a person reads it ("EUR", not Kraken's "ZEUR").
        quote_ = pair.getHumanReadableQuoteName().value_or(QString());
    } else {
        quote_ = connector->getBaseCurrencyTradingPairName();
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(nullptr, ticker_ && ticker_->altname ? *ticker_->altname : QString(), true, this);
    bar_ = bar;
    auto *back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, &BuyCrypto::leave);
    bar->addLeading(back);
    bar->addAction(new UserFeedbackIcon(state_, nullptr, bar));
    auto *chart = new QToolButton(bar);
    chart->setObjectName(QStringLiteral("chartButton"));
    chart->setText(QStringLiteral("Chart"));
    connect(chart, &QToolButton::clicked, this, [this] {
        if (!services_.navigator || ordering_)
            return;
        CryptoDetail::Params params;
        params.tickerInfo = ticker_;
        params.mainState = state_;
        params.priceType = PriceType::ask;
        runFor(this, services_.navigator->push(new CryptoDetail(params, services_)), [](const QVariant &) {});
    });
    bar->addAction(chart);
    star_ = new QToolButton(bar);
    star_->setObjectName(QStringLiteral("favoriteButton"));
    connect(star_, &QToolButton::clicked, this, &BuyCrypto::onToggleFavorite);
    bar->addAction(star_);
    bar->addAction(new RecurringBuyButton(state_, ticker_, services_, bar));
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("buyScroll"));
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
    live.tickerInfo = ticker_;
    live.delay = services_.delay;
    live.onPriceChange = [this](const PriceChangeEvent &event) { onLivePrice(event); };
    col->addWidget(new AssetLivePricingCryptoStats(live, content));

    availableLabel_ = new QLabel(content);
    availableLabel_->setObjectName(QStringLiteral("availableLabel"));
    availableSkeleton_ = new AppSkeletonizer(availableLabel_, true, content);
    AnzahlTextField::Params amount;
    amount.mainState = state_;
    amount.tickerInfo = ticker_;
    amount.price = price_;
    amount.label = availableSkeleton_;
    amount.onChange = [this](const CryptoAmountObject &change) { onAmountChanged(change); };
    // Counts typed edits only; a percentage button sets the text by code and leaves the counter as
    // it is.
    amount.onTyping = [this](const QString &) { ++editCounter_; };
    // The field's first report is queued on the event loop, so onAmountChanged() runs after this
    // constructor has also made limit_, summary_ and slider_, which redraw() uses without null
    // checks.
    amountField_ = new AnzahlTextField(amount, content);
    col->addWidget(amountField_);

    limitRow_ = new QWidget(content);
    auto *limitLine = new QHBoxLayout(limitRow_);
    limitLine->setContentsMargins(0, 0, 0, 0);
    limit_ = new QLineEdit(limitRow_);
    limit_->setObjectName(QStringLiteral("limitPriceField"));
    limit_->setMinimumHeight(36);
    new DecimalInputFilter(limit_, DecimalTextInputFormatter(priceDecimals()));
    if (ticker_)
        LimitPricePrecision::follow(this, connector, ticker_->altname.value_or(QString()), limit_, [this](int decimals) {
            priceDecimals_ = decimals;
        });
    auto *symbol = new QPushButton(connector->getBaseCurrencySymbol(), limitRow_);
    symbol->setFlat(true);
    connect(symbol, &QPushButton::clicked, limit_, &QLineEdit::clearFocus);
    limitLine->addWidget(new QLabel(pick(QStringLiteral("Limit price"), QStringLiteral("Limit Preis")), limitRow_));
    limitLine->addWidget(limit_, 1);
    limitLine->addWidget(symbol);
    connect(limit_, &QLineEdit::textChanged, this, [this] {
        // A fiat amount buys what it is worth at the limit price once one is entered: the summary and
        // the order then name the same quantity.
        amountField_->setConversionPrice(conversionPrice());
        redraw();
        checkSubmitIsDisabled();
    });
    col->addWidget(limitRow_);

    percentages_ = new PercentageButtonGroup([this](double p) { onPercentage(p); }, editCounter_, content);
    col->addWidget(percentages_);

    OrderSummaryCard::Values values;
    values.tickerInfo = ticker_;
    values.orderType = orderType_;
    values.price = price_;
    values.orderMode = OrderMode::buy;
    summary_ = new OrderSummaryCard(state_, values, content);
    col->addWidget(summary_);
    col->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    SubmitSliderButton::Params slide;
    slide.mainState = state_;
    slide.label = pick(QStringLiteral("Buy"), QStringLiteral("Kaufen")) + QStringLiteral(" @ ") + orderType_;
    slide.inputInvalid = true;
    // The slide may answer after a password gate: by then the page may be gone.
    slide.onSubmit = [self = QPointer<BuyCrypto>(this)]() -> QCoro::Task<bool> {
        // The outer lambda is no coroutine, so its capture is read before anything can suspend.
        // The inner one captures nothing, so its coroutine needs nothing from the closure, which
        // is gone after this statement.
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->submit();
    };
    slide.infoText = infoText();
    slider_ = new SubmitSliderButton(slide, this);
    column->addWidget(slider_);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &BuyCrypto::applyColours);
    redraw();

    // The balance is read once; the map also refreshes the one other screens read.
    // The check waits for it: it runs again when the balance arrives, and a failure keeps it refused.
    const quint64 session = state_->sessionId();
    // The session id is taken before the request goes out, so the comparison on arrival shows
    // whether the session changed in between.
    runFor(this, connector->getAccountBalanceMap(), [this, session](const AmountMap &map) {
        // Only a reading of the session still current goes into the shared map.
        if (state_->isCurrentSession(session))
            state_->userOverview.accountBalanceMap = map;
        const QString fiat = state_->exchangeAPI()->getBaseCurrency();
        available_ = AmountMaps::valueOf(map, fiat);
        checkSubmitIsDisabled();
    }, [this](const std::exception &e) {
        debugLog(QStringLiteral("Balance not available: ") + QString::fromUtf8(e.what()));
        // available_ stays empty here, so the skeleton stays on and onPercentage() keeps returning
        // early.
        balanceFailed_ = true;
        checkSubmitIsDisabled();
    });

    // The answer is only logged; no control on the page depends on it.
    runFor(this, connector->isTradingAvailable(), [](bool available) {
        debugLog(QStringLiteral("Trading available: ") + (available ? QStringLiteral("true") : QStringLiteral("false")));
    }, [](const std::exception &) {});

}

int BuyCrypto::priceDecimals() const
{
    return priceDecimals_;
}

int BuyCrypto::quantityDecimals() const
{
    return AmountEntry::isKraken(*state_->exchangeAPI()) ? AmountEntry::kKrakenDecimals : decimals_;
}

// Reads limit_, so it can be called only once that field exists. For a limit order with ticker
// price 100 and limit 90, 450 in fiat is worth 5 units instead of 4.5.
double BuyCrypto::conversionPrice() const
{
    return BuyCheck::pricingPrice(orderType_, price_, limitPrice());
}

double BuyCrypto::limitPrice() const
{
    bool ok = false;
    const double value = limit_->text().trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

QString BuyCrypto::infoText() const
{
    return QStringLiteral("OrderType: ") + orderType_ + QStringLiteral("\nAmount: ") + NumberFormat::shortest(amount_)
           + QStringLiteral("\nType: Buy\nPair: ") + (ticker_ ? ticker_->altname.value_or(QString()) : QString())
           + QStringLiteral("\n");
}

BuyCheck::Input BuyCrypto::checkInput() const
{
    BuyCheck::Input in;
    in.amount = amount_;
    in.total = total_;
    in.inBase = inBase_;
    // An empty field and a typed 0 can both leave amount_ at zero; this flag tells them apart.
    in.amountTextEmpty = amountField_->lineEdit()->text().isEmpty();
    in.price = price_;
    in.ordermin = ordermin_;
    in.costmin = costmin_;
    // Empty until the balance arrives; balanceFailed_ tells a failed reading from one still under
    // way.
    in.availableBalance = available_;
    in.balanceFailed = balanceFailed_;
    in.orderType = orderType_;
    in.limitPrice = limitPrice();
    in.base = base_;
    in.quote = quote_;
    in.currencySymbol = state_->exchangeAPI()->getBaseCurrencySymbol();
    return in;
}

// The one place that sets submitDisabled_ and errorText_. It must run after a change to any value
// checkInput() copies, or the slide keeps the verdict on the old values.
void BuyCrypto::checkSubmitIsDisabled()
{
    const OrderVerdict verdict = BuyCheck::check(checkInput());
    submitDisabled_ = verdict.disabled;
    errorText_ = verdict.message;
    redraw();
}

void BuyCrypto::onAmountChanged(const CryptoAmountObject &change)
{
    debugLog(QStringLiteral("ChangeObject: ") + change.toString());
    // amount_ is the quantity in the asset whichever unit was typed. redraw() calls update() on
    // the field that is reporting right now; that stores values without a new report, so there is
    // no loop.
    amount_ = change.anzahlBase;
    total_ = change.totalCost;
    inBase_ = change.isBaseInput;
    redraw();
    checkSubmitIsDisabled();
}

void BuyCrypto::onLivePrice(const PriceChangeEvent &event)
{
    // The ticker's price holds while the screen is shown; only a ticker that came without one takes the
    // first live ask, and the amount and its checks are worked out again at it.
    if (BuyCheck::knownPrice(price_) || !BuyCheck::knownPrice(event.ask()))
        return;
    // price_ comes first because conversionPrice() reads it. From now on it passes knownPrice(),
    // so later quotes return above. The check below runs even if the field has nothing to report,
    // as for a limit order whose price is already entered.
    price_ = event.ask();
    debugLog(QStringLiteral("Price arrived: ") + NumberFormat::shortest(price_));
    amountField_->setConversionPrice(conversionPrice());
    checkSubmitIsDisabled();
}

void BuyCrypto::onPercentage(double percentage)
{
    if (!available_)
        return;
    if (percentage >= 100.0)
        debugLog(QStringLiteral("Changing percentage to 99 instead of 100 percent when buying"));
    // Gets the field's unit and the decimals of both units, since the text must fit whichever unit
    // is shown. No result leaves the field as it is.
    const std::optional<QString> text = BuyCheck::percentageText(available_, inBase_, conversionPrice(), decimals_,
                                                                 MoneyFormat::currencyDecimals(quote_), percentage);
    if (!text)
        return;
    debugLog(QStringLiteral("User selected ") + NumberFormat::shortest(percentage >= 100.0 ? 99.0 : percentage)
             + QStringLiteral(" percent via button"));
    // setText() emits textChanged, so the amount, the checks and the summary follow without
    // another call here.
    amountField_->lineEdit()->setText(*text);
}

void BuyCrypto::setOrderType(const QString &type)
{
    // Checked again at once: an amount that passed as a market order must not leave the control open
    // for a limit order whose price is still empty.
    orderType_ = type;
    debugLog(QStringLiteral("Order type: ") + type);
    amountField_->setConversionPrice(conversionPrice());
    checkSubmitIsDisabled();
}

void BuyCrypto::onToggleFavorite()
{
    // The star turns before the request answers. favoriteChanged_ waits for completion, so a
    // request still running or failed does not make leave() report a change.
    starred_ = !starred_;
    redraw();
    runFor(this, toggle(state_->backendAPI, ticker_), [this](bool) { favoriteChanged_ = true; },
           [](const std::exception &) {});
}

void BuyCrypto::leave()
{
    if (!services_.navigator || ordering_)
        return;
    services_.navigator->close(this, favoriteChanged_ ? QVariant(QStringLiteral("addedFavorite")) : QVariant());
}

// The disabled bar takes Back, Chart, the star and recurring buy with it, as Qt disables child
// widgets along with their parent. The flag also stops leave() and submit() when they are called
// by other routes.
void BuyCrypto::setOrdering(bool ordering)
{
    ordering_ = ordering;
    bar_->setEnabled(!ordering);
}

QString BuyCrypto::shownError() const
{
    // The unknown outcome outranks the input check, whose text would hide why the slide stays
    // locked.
    return outcomeUnknown_ ? MoneyOutcomes::unknownText(MoneyAction::Order) : errorText_;
}

// Returns true only for a placed order. There is no co_await between the test of ordering_ and
// setOrdering(true), so a second slide on the same thread cannot get in between.
QCoro::Task<bool> BuyCrypto::submit()
{
    debugLog(QStringLiteral("Buying is triggered: ") + (submitDisabled_ ? QStringLiteral("true") : QStringLiteral("false")));
    // One order at a time, and none after one whose outcome is unknown.
    if (submitDisabled_ || ordering_ || outcomeUnknown_)
        co_return false;
    const bool limitOrder = orderType_ == QLatin1String("limit");
    if (limitOrder && !(limitPrice() > 0.0))
        co_return false;
    if (!ticker_)
        throw std::runtime_error("no asset to buy");
    // The page may be deleted during an await, so what is needed afterwards is copied into locals
    // first, and after an await the page is reached only through self. The copies also fix the
    // order: an edit made while it runs does not alter it.
    QPointer<BuyCrypto> self(this);
    std::shared_ptr<MainState> state = state_;
    QPointer<Navigator> navigator = services_.navigator;
    const OutcomeNotice notice(this);
    const MoneyActionGuard moneyAction; // quitting asks, and waits for the outcome
    const TickerInfo ticker = *ticker_;
    const QString altname = ticker.altname.value_or(QString());
    const double amount = amount_;
    const double limit = limitPrice();
    const int decimals = quantityDecimals();
    const double price = price_;
    const std::shared_ptr<IExchangeAPI> connector = state->exchangeAPI();
    setOrdering(true);

    // Placed holds unless a call throws: neither response is looked at, so a refusal has to arrive
    // as an exception.
    MoneyOutcome outcome = MoneyOutcome::Placed;
    QString failure;
    try {
        if (limitOrder) {
            QCoro::Task<HttpResponse> order = connector->buyLimit(ticker, amount, limit);
            co_await std::move(order);
        } else {
            // Only the market order goes through plainFloor() with quantityDecimals(); buyLimit()
            // receives the amount as it is.
            QCoro::Task<HttpResponse> order = connector->buy(ticker, DecimalText::plainFloor(amount, decimals), price);
            co_await std::move(order);
        }
    } catch (const std::exception &e) {
        debugLog((limitOrder ? QStringLiteral("Limit buy failed: ") : QStringLiteral("Buy failed: ")) + QString::fromUtf8(e.what()));
        // The exception is at hand only inside this handler, so its class and its text are worked
        // out here and used below.
        outcome = MoneyOutcomes::classify(e);
        const QString fallback = limitOrder ? pick(QStringLiteral("The limit order failed, please try again"),
                                                   QStringLiteral("LimitOrder fehlgeschlagen"))
                                            : pick(QStringLiteral("The buy order failed, please try again"),
                                                   QStringLiteral("BuyOrder fehlgeschlagen"));
        failure = MoneyOutcomes::failureText(e, MoneyAction::Order, fallback);
    }

    if (outcome != MoneyOutcome::Placed) {
        // Shown before self is tested, so the user hears of the failure with the page gone too.
        notice.show(failure, MoneyOutcomes::snackBarType(outcome));
        if (MoneyOutcomes::figuresMayHaveChanged(outcome))
            state->userOverview.announceFiguresChanged();
        if (self) {
            // Refused: nothing happened, the user may slide again. Unknown: a second slide could buy twice.
            self->outcomeUnknown_ = outcome == MoneyOutcome::Unknown;
            // Back and the bar open again in both cases; after an unknown outcome the slide stays
            // locked through outcomeUnknown_, which redraw() passes on.
            self->setOrdering(false);
            self->redraw();
        }
        co_return false;
    }

    // From here on the order is placed: whatever follows fails, it is reported as placed.
    if (limitOrder) {
        notice.show(QStringLiteral("LimitOrder for ") + NumberFormat::shortest(amount) + QLatin1Char(' ') + altname
                        + QLatin1Char(' ') + AppLocalizations::current().wasSuccessfullyPlaced()(altname),
                    SnackBarType::success);
    } else {
        notice.show(AppLocalizations::current().wereSuccessfullyBought(altname, amount), SnackBarType::success);
    }
    // Announced before the rating step, which may suspend, so the listeners need not wait for it.
    state->userOverview.announceFiguresChanged();
    if (!limitOrder) {
        // An error here is swallowed: it must not turn a placed order into a failed one. ordering_
        // is still set, so Back stays off until the rating step is over.
        try {
            QCoro::Task<void> rating = state->appPrefs.checkAppRating();
            co_await std::move(rating);
        } catch (const std::exception &) {
            debugLog(QStringLiteral("Error checking for app rating"));
        }
    }
    if (self)
        self->setOrdering(false);
    // The page closes itself (with what the user opened above it), never "the top page"; gone already
    // (the user left), it leaves the stack as it is.
    if (self && navigator && navigator->contains(self)) {
        // A limit order goes back to the main window, or closes just this page when
        // returnToMainWindow() reports false. Nothing touches the page after this, as closing may
        // delete it.
        if (!limitOrder)
            navigator->close(self, QVariant::fromValue(NavigationAction::boughtSuccessfully));
        else if (!navigator->returnToMainWindow())
            navigator->close(self);
    }
    co_return true;
}

// Copies state into the widgets and decides nothing: a changed input needs
// checkSubmitIsDisabled(), which ends here.
void BuyCrypto::redraw()
{
    star_->setText(starred_ ? QStringLiteral("★") : QStringLiteral("☆"));
    market_->setChecked(orderType_ == QLatin1String("market"));
    limitButton_->setChecked(orderType_ == QLatin1String("limit"));
    limitRow_->setVisible(orderType_ == QLatin1String("limit"));
    availableSkeleton_->setOn(!available_.has_value());
    const QString quote = ticker_ ? ticker_->tradingPair.getHumanReadableQuoteName().value_or(quote_) : quote_;
    // Until the balance is read the amount in this line is 0, and the skeleton is switched on
    // around it.
    availableLabel_->setText(pick(QStringLiteral("Available"), QStringLiteral("Verfügbar")) + QStringLiteral(": ")
                             + MoneyFormat::money(available_.value_or(0.0), MoneyFormat::currencyDecimals(quote)) + QLatin1Char(' ')
                             + quote);
    // update() stores the price without a report. A changed conversion price therefore also needs
    // setConversionPrice(), which compares with the price last reported and so works before or
    // after this call.
    amountField_->update(conversionPrice(), shownError());
    percentages_->update(editCounter_);
    OrderSummaryCard::Values values;
    values.tickerInfo = ticker_;
    values.orderType = orderType_;
    values.total = total_;
    values.amount = amount_;
    values.limitPrice = limitPrice();
    values.price = price_;
    values.orderMode = OrderMode::buy;
    summary_->update(values);
    // Two separate locks: the verdict can change with the next edit, the unknown outcome stays for
    // the life of the page.
    slider_->update(pick(QStringLiteral("Buy"), QStringLiteral("Kaufen")) + QStringLiteral(" @ ") + orderType_,
                    submitDisabled_ || outcomeUnknown_, infoText());
}

void BuyCrypto::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // A copy with only the Window role changed; the constructor's setAutoFillBackground(true)
    // makes Qt paint it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = hex(colors.textColor());
    // Finds the scroll area by the name given in the constructor; the two strings must stay equal.
    OrderTypeRow::applyColours(findChild<QScrollArea *>(QStringLiteral("buyScroll")), market_, limitButton_, limit_);
    availableLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.textColorGrey())));
    star_->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 20px; }").arg(text));
    for (QLabel *label : limitRow_->findChildren<QLabel *>())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(text));
}
