/*
 * Turns one set of order values into up to three coloured text lines with a coin picture and a fee
 * button. rows() works the lines out from its arguments alone and html() makes rich text of them.
 * The constructor builds the labels once, asks for the fees and draws. New values through
 * update(), the arrival of the fees and a theme change each end in refresh(), which rebuilds the
 * lines from values_ and fees_. Until the fees arrive, fees_ is empty and a market order has no
 * fee line.
 */
#include "ui/trading/order_summary_card.h"

#include "api/i_exchange_api.h"
#include "core/decimal_text.h"
#include "core/debug_log.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/kit_icons.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kDash = QStringLiteral("–");

QString money(double value, int decimals)
{
    return std::isfinite(value) ? MoneyFormat::money(value, decimals) : kDash;
}

// The pair the card speaks of: the position's, else the ticker's.
std::optional<TradingPair> pairOf(const OrderSummaryCard::Values &values)
{
    // rows() needs the pair only to look up the currency's decimals; with neither source it goes
    // on with an empty name.
    if (values.order)
        return values.order->tradingPair;
    if (values.tickerInfo)
        return values.tickerInfo->tradingPair;
    return std::nullopt;
}

// A limit price with at least the currency's decimals and as many more as it was entered with, so a
// sub-cent coin never reads 0.00.
QString limitPriceText(double value, int fiatDecimals)
{
    if (!std::isfinite(value))
        return kDash;
    return MoneyFormat::price(value, fiatDecimals, MoneyFormat::kPriceDecimals);
}

// The quantity's own digits to eight places, as the order sends it: 71790568.4, never its binary
// expansion 71790568.40000001.
QString plain(double value)
{
    return std::isfinite(value) ? DecimalText::plainFloor(value, 8) : kDash;
}

// The text is escaped before its blanks become non-breaking entities; the other order would escape
// the entities too and show them as typed. Rich text folds runs of blanks, so the two leading ones
// of the market line would be lost without this. The text goes in with the last arg(), so a %1 or
// %2 inside it is not taken for a placeholder. An empty row gives an empty string, by which
// refresh() hides the label.
QString html(const OrderSummaryCard::Row &row, int size)
{
    QString out;
    for (const auto &part : row)
        out += QStringLiteral("<span style=\"color:%1; font-size:%2px\">%3</span>")
                   .arg(OrderSummaryCard::toneColor(part.tone).name())
                   .arg(size)
                   .arg(part.text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
    return out;
}

// Both parameters are taken by value because the coroutine outlives the click handler, which drops
// the returned task. The QPointer turns null once the card is destroyed.
QCoro::Task<void> showTiers(QPointer<QWidget> context, QString text)
{
    if (!context)
        co_return;
    QCoro::Task<std::optional<QString>> dialog = showInfoDialog(context, text, ColorNotifier::shared());
    co_await std::move(dialog);
}

} // namespace

// The negated comparison also turns away a position whose amount is NaN, which a test for <= 0
// would let through. The fee of the sale itself is not taken off here; rows() shows it in a line
// of its own.
std::optional<double> OrderSummaryCard::saleProfit(const Order &order, double price, double amount)
{
    // The position's purchase fee falls on the sold share; a position of no amount has no share.
    if (!(order.anzahl > 0.0))
        return std::nullopt;
    // Bought 10 at 2.00 with a fee of 0.50, now selling 4 at 3.00: (3 - 2) * 4 = 4, less 0.50 * 4
    // / 10 = 0.20, gives 3.80.
    const double profit = (price - order.stueckpreisZumKauf) * amount - order.fee * (amount / order.anzahl);
    if (!std::isfinite(profit))
        return std::nullopt;
    return profit;
}

OrderSummaryCard::Rows OrderSummaryCard::rows(const Values &values, const QString &symbol,
                                              const std::optional<OrderFees> &fees, const AppLocalizations &texts)
{
    // An order type other than market or limit passes both branches and returns empty rows, with
    // neither coin nor fee button.
    Rows rows;
    const QString altname = values.tickerInfo ? values.tickerInfo->altname.value_or(QString()) : QString();
    const std::optional<TradingPair> pair = pairOf(values);
    // Money at the currency's decimals: two for the euro.
    const int fiat = MoneyFormat::currencyDecimals(pair ? pair->getHumanReadableQuoteName().value_or(QString()) : QString());
    if (values.orderType == QLatin1String("market")) {
        rows.coinImage = true;
        rows.first = {Part{QStringLiteral("  ") + plain(values.amount) + QLatin1Char(' '), Tone::plain},
                      Part{QStringLiteral("= "), Tone::plain}, Part{symbol + money(values.total, fiat), Tone::loss}};
        if (values.order) {
            const std::optional<double> profit = saleProfit(*values.order, values.price, values.amount);
            // A profit of exactly 0 counts as a gain. One that could not be worked out is worded
            // and coloured as a loss, with a dash for the number.
            const bool gain = profit && *profit >= 0.0;
            rows.second = {Part{(gain ? texts.profit() : texts.loss()) + QStringLiteral(": "), Tone::plain},
                           Part{symbol + (profit ? money(*profit, fiat) : kDash), gain ? Tone::profit : Tone::loss}};
        }
        if (fees && !fees->fees.isEmpty()) {
            // The second member of a fee entry is a percentage: 0.25 on a total of 200 gives 0.25
            // / 100 * 200 = 0.50.
            const double fee = fees->fees.first().second / 100.0 * values.total;
            const QString feeText = money(fee, fiat);
            // A fee that rounds to nothing costs nothing: no minus sign, no warning colour.
            const bool nothing = std::isfinite(fee) && feeText == MoneyFormat::money(0.0, fiat);
            rows.third = {Part{texts.exchangeFee() + QStringLiteral(": "), Tone::plain},
                          nothing ? Part{symbol + feeText, Tone::plain}
                                  : Part{symbol + QLatin1Char('-') + feeText, Tone::loss}};
            rows.feeInfo = true;
        }
    } else if (values.orderType == QLatin1String("limit")) {
        rows.coinImage = true;
        const QString mode = values.orderMode == OrderMode::buy ? QStringLiteral("buy") : QStringLiteral("sell");
        rows.first = {Part{mode + QLatin1Char(' '), Tone::muted},
                      Part{QLatin1Char(' ') + plain(values.amount) + QLatin1Char(' ') + altname, Tone::plain}};
        rows.second = {Part{QStringLiteral("at "), Tone::plain},
                       Part{symbol + limitPriceText(values.limitPrice, fiat) + QLatin1Char('/') + altname, Tone::loss}};
        // The limit total is worked out here and does not use values.total: 0.5 at a limit price
        // of 40000 gives 20000.
        rows.third = {Part{texts.forATotalOf() + QLatin1Char(' '), Tone::muted},
                      Part{symbol + money(values.amount * values.limitPrice, fiat), Tone::loss}};
    }
    return rows;
}

QString OrderSummaryCard::feeTierText(const OrderFees &fees, const QString &symbol)
{
    QString text;
    for (const auto &tier : fees.fees)
        text += QLatin1Char('>') + NumberFormat::shortest(tier.first) + symbol + QStringLiteral(" - Fee ")
            + NumberFormat::shortest(tier.second) + QStringLiteral("%\n");
    return text;
}

QColor OrderSummaryCard::toneColor(Tone tone)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    switch (tone) {
    case Tone::muted:
        return colors.textColorGrey();
    case Tone::profit:
        return colors.colorProfit();
    case Tone::loss:
        return colors.colorLoss();
    case Tone::plain:
        break;
    }
    return colors.textColor();
}

OrderSummaryCard::OrderSummaryCard(std::shared_ptr<MainState> mainState, Values values, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), values_(std::move(values))
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->addStretch();
    std::optional<QString> logo;
    if (values_.tickerInfo && values_.tickerInfo->assetMetadata)
        logo = values_.tickerInfo->assetMetadata->logo;
    coin_ = new CircularCoinImage(logo, 20, 20, this);
    coin_->setFixedSize(20, 20);
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("summaryRow%1").arg(i));
        labels_[i]->setTextFormat(Qt::RichText);
        labels_[i]->setAlignment(Qt::AlignCenter);
    }
    first->addWidget(coin_);
    first->addWidget(labels_[0]);
    first->addStretch();
    column->addLayout(first);
    column->addWidget(labels_[1]);
    auto *third = new QHBoxLayout;
    third->addStretch();
    third->addWidget(labels_[2]);
    feeInfo_ = new QToolButton(this);
    feeInfo_->setObjectName(QStringLiteral("feeInfoButton"));
    feeInfo_->setAutoRaise(true);
    feeInfo_->setCursor(Qt::PointingHandCursor);
    third->addWidget(feeInfo_);
    third->addStretch();
    column->addLayout(third);

    connect(feeInfo_, &QToolButton::clicked, this, [this] {
        if (fees_)
            showTiers(this, feeTierText(*fees_, mainState_->exchangeAPI()->getBaseCurrencySymbol()));
    });
    // The colours are written into the rich text itself, so a new theme shows only after the lines
    // are built again.
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OrderSummaryCard::refresh);

    // The card asks once; later values reuse the schedule. A failure only leaves the fee row out.
    const QString pair = values_.tickerInfo ? values_.tickerInfo->altname.value_or(QString()) : QString();
    std::shared_ptr<IExchangeAPI> connector = mainState_->exchangeAPI();
    // Must stay below the creation of the labels, the coin and the fee button: the answer calls
    // refresh(), which uses all of them.
    runFor(
        this, connector->getFees(pair),
        [this](OrderFees fees) {
            fees_ = std::move(fees);
            refresh();
        },
        [](const std::exception &e) { debugLog(QStringLiteral("Fees not available: ") + QString::fromUtf8(e.what())); });
    refresh();
}

// fees_ is left alone, so no new request is made. The name hides QWidget::update(), so a plain
// repaint request on the card needs the qualified base name.
void OrderSummaryCard::update(Values values)
{
    values_ = std::move(values);
    refresh();
}

void OrderSummaryCard::refresh()
{
    const Rows r = rows(values_, mainState_->exchangeAPI()->getBaseCurrencySymbol(), fees_, AppLocalizations::current());
    coin_->setVisible(r.coinImage);
    const bool limit = values_.orderType == QLatin1String("limit");
    labels_[0]->setText(html(r.first, limit ? 22 : 24));
    labels_[1]->setText(html(r.second, limit ? 23 : 20));
    labels_[2]->setText(html(r.third, 18));
    // Runs after the texts are set, because the text decides: a line with nothing to say, such as
    // the profit line of a market buy, takes no room in the layout.
    for (auto *label : labels_)
        label->setVisible(!label->text().isEmpty());
    feeInfo_->setVisible(r.feeInfo);
    feeInfo_->setIcon(KitIcons::info(ColorNotifier::shared().textColor(), 13));
    feeInfo_->setIconSize(QSize(13, 13));
    feeInfo_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
}
