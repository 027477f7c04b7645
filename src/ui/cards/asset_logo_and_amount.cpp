#include "ui/cards/asset_logo_and_amount.h"

#include "core/debug_log.h"
#include "core/number_format.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/select_exchange_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

AssetLogoAndAmount::Content AssetLogoAndAmount::content(const std::optional<Order> &order,
                                                        const std::optional<HistoryEntity> &history)
{
    if (order) {
        const TradingPair &pair = order->tradingPair;
        QString title = pair.base.value_or(QString());
        if (title.isEmpty())
            title = pair.wsname.value_or(QString());
        if (title.isEmpty())
            title = order->asset;
        debugLog(QStringLiteral("Title for order: ") + title);
        return {order->assetMetadata.logo, NumberFormat::format2().format(order->anzahl), title};
    }
    if (history) {
        QString title = history->tradingPair.wsname.value_or(QString());
        if (title.isEmpty())
            title = history->asset;
        debugLog(QStringLiteral("Title for history entity: ") + title);
        return {history->assetMetadata.logo, NumberFormat::format2().format(history->anzahlVerkauft), title};
    }
    debugLog(QStringLiteral("No order or history entity was provided"));
    return {std::nullopt, QStringLiteral("N/A"), QStringLiteral("N/A")};
}

AssetLogoAndAmount::AssetLogoAndAmount(std::optional<Order> order, std::optional<HistoryEntity> historyEntity,
                                       QWidget *parent)
    : QWidget(parent)
{
    const Content c = content(order, historyEntity);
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
}

void AssetLogoAndAmount::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    SelectExchangeWidget::paintExchangeBoxDecoration(p, rect());
}
