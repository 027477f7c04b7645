/*
 * Draws one order from a snapshot of parameters taken at construction. The texts, the progress and
 * the button state are set once, so a change in the order or its cancel needs a new card; colours
 * alone are applied again when the shared ColorNotifier reports a change. A click on the button
 * goes through cancelOrder(), which checks the flags once more before it calls the screen's
 * callback.
 */
#include "ui/orders/open_kraken_order_card.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/orders/open_orders_rules.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/circular_coin_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using PortfolioTexts::pick;

OpenKrakenOrderCard::OpenKrakenOrderCard(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params))
{
    setObjectName(QStringLiteral("openKrakenOrderCard"));
    // A plain QWidget subclass does not paint a style sheet background by itself; without this
    // attribute the rounded card background set in applyColours() would not appear.
    setAttribute(Qt::WA_StyledBackground);
    const OpenKrakenOrder &order = params_.order;
    // May be empty when no ticker matches the pair. The card is still built then, without the coin
    // image and without a quote name after the value.
    const std::optional<TickerInfo> coin =
        OpenOrdersRules::coinOf(params_.mainState->userOverview.tickerInfoList, order.pair);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("openOrderContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);

    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    // Stays empty for a coin without metadata; the image widget is created all the same and
    // receives the empty value.
    std::optional<QString> logo;
    if (coin && coin->assetMetadata)
        logo = coin->assetMetadata->logo;
    if (coin)
        title->addWidget(new CircularCoinImage(logo, 20, 20, content));
    description_ = new QLabel(QLatin1Char(' ') + order.order.value_or(QString()), content);
    description_->setObjectName(QStringLiteral("openOrderDescription"));
    description_->setWordWrap(true);
    // Sets the weight alone: the text colour still comes from the card's own QLabel rule, so this
    // label follows a colour change without being touched in applyColours().
    description_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    title->addWidget(description_, 1);
    column->addLayout(title);

    const QString quote = coin ? coin->tradingPair.getHumanReadableQuoteName().value_or(QString()) : QString();
    value_ = new QLabel(ColorNotifier::shared().formatCurrency(OpenOrdersRules::orderValue(order)) + QLatin1Char(' ') + quote,
                        content);
    value_->setObjectName(QStringLiteral("openOrderValue"));
    id_ = new QLabel(order.orderId.value_or(QStringLiteral("n/a")), content);
    id_->setObjectName(QStringLiteral("openOrderId"));
    id_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_ = new QLabel(order.status.value_or(QString()), content);
    status_->setObjectName(QStringLiteral("openOrderStatus"));
    time_ = new QLabel(OpenOrdersRules::timeText(order.opentm), content);
    time_->setObjectName(QStringLiteral("openOrderTime"));
    for (QLabel *label : {value_, id_, status_, time_})
        column->addWidget(label);

    auto *bottom = new QHBoxLayout;
    progress_ = new QProgressBar(content);
    progress_->setObjectName(QStringLiteral("openOrderProgress"));
    progress_->setRange(0, 1000);
    // The bar counts in thousandths, so an executed fraction of 0.256 becomes 256. The bounds
    // matter because QProgressBar ignores a value outside its range: a fraction of 1.2 gives 1200
    // and is shown as a full 1000.
    progress_->setValue(qBound(0, qRound(order.getExekutionProgress() * 1000.0), 1000));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    bottom->addWidget(progress_, 1);
    // A running cancel is named before an unconfirmed one, so an order with both flags set reads
    // as being cancelled.
    const QString cancelText = params_.cancelling ? pick(QStringLiteral("Cancelling…"), QStringLiteral("Wird abgebrochen…"))
        : params_.unconfirmed ? pick(QStringLiteral("Cancel not confirmed"), QStringLiteral("Abbruch nicht bestätigt"))
                              : pick(QStringLiteral("Cancel Order"), QStringLiteral("Order abbrechen"));
    cancel_ = new QPushButton(cancelText, content);
    cancel_->setObjectName(QStringLiteral("cancelOrderButton"));
    cancel_->setFlat(true);
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setEnabled(!params_.loading && !params_.cancelling && !params_.unconfirmed);
    connect(cancel_, &QPushButton::clicked, this, &OpenKrakenOrderCard::cancelOrder);
    bottom->addWidget(cancel_);
    column->addLayout(bottom);

    outer->addWidget(new AppSkeletonizer(content, params_.loading, this));
    // Has to come after the widgets are built, since applyColours() uses id_, status_ and cancel_
    // without a null check.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OpenKrakenOrderCard::applyColours);
}

void OpenKrakenOrderCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after dragging off the card does not count as a tap, hence the test of the
    // position as well as the button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        debugLog(QStringLiteral("OpenKrakenOrder tapped: ") + params_.order.toString());
    QWidget::mouseReleaseEvent(event);
}

void OpenKrakenOrderCard::cancelOrder()
{
    // Repeats the conditions that disable the button because this method is public and can be
    // called without a click. The id is an extra condition: the button of an order without one can
    // be enabled, but its click ends here.
    if (!params_.order.orderId || params_.cancelling || params_.unconfirmed || params_.loading)
        return;
    // Calling an empty std::function would throw, so a card without a callback ignores the
    // request.
    if (params_.onCancel)
        params_.onCancel(params_.order);
}

void OpenKrakenOrderCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString grey = colors.textColorGrey().name(QColor::HexArgb);
    // HexArgb keeps the alpha channel of a colour, which the plain name() used for the profit
    // colour drops. The type selectors let this one sheet reach the labels and the progress bar
    // inside the card.
    setStyleSheet(QStringLiteral("OpenKrakenOrderCard { background: %1; border-radius: 12px; }"
                                 "QLabel { color: %2; background: transparent; }"
                                 "QProgressBar { background: %3; border: none; border-radius: 3px; }"
                                 "QProgressBar::chunk { background: %4; border-radius: 3px; }")
                      .arg(colors.assetCardColor().name(QColor::HexArgb), colors.textColor().name(QColor::HexArgb),
                           colors.getContainerBorder().name(QColor::HexArgb), colors.colorProfit().name()));
    // A sheet set on the widget itself wins over the card's sheet, so the id stays grey despite
    // the QLabel rule above.
    id_->setStyleSheet(QStringLiteral("color: %1;").arg(grey));
    // A missing status never equals "open". It gets an empty sheet, as does every other status,
    // and so falls back to the card's normal text colour.
    status_->setStyleSheet(params_.order.status == QStringLiteral("open") ? QStringLiteral("color: %1;").arg(colors.colorProfit().name())
                                                                           : QString());
    cancel_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-weight: bold; padding: 4px 8px; }"
                                          "QPushButton:disabled { color: %2; }")
                               .arg(colors.colorLoss().name(), grey));
}
