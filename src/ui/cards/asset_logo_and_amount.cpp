/*
 * Shows a coin picture and one line of text, amount and title, centred on a painted band. The
 * static content() picks the logo, amount and title from the order or the history entity; the
 * constructor and refresh() both join the text from it, so the two cannot differ. When the
 * overview's hide-balance flag changes, its signal runs refresh() and only the label is rewritten.
 */
#include "ui/cards/asset_logo_and_amount.h"

#include "core/debug_log.h"
#include "core/number_format.h"
#include "state/user_overview.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/select_exchange_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// A held amount at its own precision: two decimals at least, up to ten when the amount has them.
QString amountText(double amount, bool hidden)
{
    // Built once, on the first call, and shared by the later ones. Two decimals are forced and
    // eight more are optional: 1.5 is written with two, 0.004 with three.
    static const NumberFormat::DecimalFormat format(u"#,##0.00########");
    return hidden ? PortfolioTexts::kHidden : format.format(amount);
}

} // namespace

AssetLogoAndAmount::Content AssetLogoAndAmount::content(const std::optional<Order> &order,
                                                        const std::optional<HistoryEntity> &history, bool hideAmount)
{
    // An order wins when both are given; the history entity is then ignored.
    if (order) {
        const TradingPair &pair = order->tradingPair;
        // Base, then wsname, then asset: an empty string counts as missing, so each step tests
        // isEmpty() and not just whether the optional is set.
        QString title = pair.base.value_or(QString());
        if (title.isEmpty())
            title = pair.wsname.value_or(QString());
        if (title.isEmpty())
            title = order->asset;
        debugLog(QStringLiteral("Title for order: ") + title);
        return {order->assetMetadata.logo, amountText(order->anzahl, hideAmount), title};
    }
    // The base is not tried here: the title starts with the pair's wsname, so it can differ from
    // that of an order on the same pair.
    if (history) {
        QString title = history->tradingPair.wsname.value_or(QString());
        if (title.isEmpty())
            title = history->asset;
        debugLog(QStringLiteral("Title for history entity: ") + title);
        return {history->assetMetadata.logo, amountText(history->anzahlVerkauft, hideAmount), title};
    }
    debugLog(QStringLiteral("No order or history entity was provided"));
    // The hide flag has no effect here, as there is no amount to mask.
    return {std::nullopt, QStringLiteral("N/A"), QStringLiteral("N/A")};
}

AssetLogoAndAmount::AssetLogoAndAmount(std::optional<Order> order, std::optional<HistoryEntity> historyEntity,
                                       UserOverview *overview, QWidget *parent)
    : QWidget(parent), order_(std::move(order)), history_(std::move(historyEntity)), overview_(overview)
{
    // overview_ is a QPointer: it reads as null with no overview or once that object is destroyed,
    // and the amount is then shown.
    const Content c = content(order_, history_, overview_ && overview_->hideBalance);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->addStretch();
    auto *coin = new CircularCoinImage(c.logo, 20, 20, this);
    coin->setFixedSize(20, 20);
    row->addWidget(coin);
    text_ = new QLabel(c.amount + QLatin1Char(' ') + c.title, this);
    text_->setObjectName(QStringLiteral("assetLogoAndAmountText"));
    QFont font = text_->font();
    font.setPixelSize(22);
    text_->setFont(font);
    text_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(text_);
    row->addStretch();
    if (overview_)
        connect(overview_, &UserOverview::hideBalanceChanged, this, &AssetLogoAndAmount::refresh);
}

void AssetLogoAndAmount::refresh()
{
    const Content c = content(order_, history_, overview_ && overview_->hideBalance);
    text_->setText(c.amount + QLatin1Char(' ') + c.title);
}

void AssetLogoAndAmount::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painted on the widget itself, so the coin and the label, being children, appear on top; the
    // label's transparent background lets the picture through.
    SelectExchangeWidget::paintExchangeBoxDecoration(p, rect());
}
