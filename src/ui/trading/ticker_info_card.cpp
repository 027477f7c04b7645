#include "ui/trading/ticker_info_card.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "core/number_format.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/cards/coin_view_rules.h"
#include "ui/kit/run_for.h"
#include "ui/trading/buy_crypto.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/kit_icons.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/navigation_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString resultText(const QVariant &result)
{
    if (result.userType() == qMetaTypeId<NavigationAction>())
        return toString(result.value<NavigationAction>());
    return result.isValid() ? result.toString() : QStringLiteral("null");
}

} // namespace

TickerInfoCard::TickerInfoCard(TickerInfo tickerInfo, std::shared_ptr<MainState> mainState, ScreenServices services,
                               std::function<void()> onFavoritesChanged, std::function<void()> onBought, QWidget *parent)
    : QWidget(parent), ticker_(std::move(tickerInfo)), mainState_(std::move(mainState)), services_(std::move(services)),
      onFavoritesChanged_(std::move(onFavoritesChanged)), onBought_(std::move(onBought))
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::tickerInfoCard));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);

    auto *top = new QHBoxLayout;
    std::optional<QString> logo;
    if (ticker_.assetMetadata)
        logo = ticker_.assetMetadata->logo;
    auto *coin = new CircularCoinImage(logo, 20, 20, this);
    coin->setFixedSize(20, 20);
    top->addWidget(coin);
    pair_ = new QLabel(ticker_.tradingPair.wsname.value_or(ticker_.altname.value_or(QString())), this);
    pair_->setObjectName(QStringLiteral("tickerPair"));
    top->addWidget(pair_);
    star_ = new QLabel(QStringLiteral("★"), this);
    top->addWidget(star_);
    top->addStretch();
    price_ = new QLabel(this);
    price_->setObjectName(QStringLiteral("tickerPrice"));
    top->addWidget(price_);
    column->addLayout(top);

    auto *bottom = new QHBoxLayout;
    name_ = new QLabel(CoinViewRules::shortName(ticker_.assetMetadata ? ticker_.assetMetadata->name : QString()), this);
    name_->setObjectName(QStringLiteral("tickerName"));
    bottom->addWidget(name_);
    info_ = new QToolButton(this);
    info_->setObjectName(QStringLiteral("tickerInfoButton"));
    info_->setAutoRaise(true);
    bottom->addWidget(info_);
    bottom->addStretch();
    change_ = new QLabel(this);
    change_->setObjectName(QStringLiteral("tickerChange"));
    bottom->addWidget(change_);
    column->addLayout(bottom);

    connect(info_, &QToolButton::clicked, this, [this] { showInfo(this, infoText()); });
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &TickerInfoCard::refresh);
    refresh();
}

QString TickerInfoCard::getPriceText() const
{
    return CoinViewRules::priceText(mainState_->exchangeAPI()->getBaseCurrencySymbol(), ticker_.price);
}

QString TickerInfoCard::infoText() const
{
    return (ticker_.assetMetadata ? ticker_.assetMetadata->name : QString()) + QStringLiteral("\nPrice: ")
        + NumberFormat::format4to9().format(ticker_.price);
}

QColor TickerInfoCard::cardColor() const
{
    const ColorNotifier &colors = ColorNotifier::shared();
    if (starred_)
        return colors.favoriteCardColor();
    return colors.onboardBackgroundColor();
}

void TickerInfoCard::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    starred_ = mainState_->userOverview.isStarred(ticker_.altname.value_or(QString()));
    star_->setVisible(starred_);
    star_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.favoriteStarColor().name()));
    const QString price = getPriceText();
    price_->setText(price);
    QFont priceFont = price_->font();
    // The sizes are those of a phone card; on the desktop they scale with the card's base size.
    priceFont.setPixelSize(CoinViewRules::priceFontSize(price) + 3);
    priceFont.setWeight(QFont::DemiBold);
    price_->setFont(priceFont);
    const auto change = CoinViewRules::changeText(ticker_.change, starred_);
    change_->setText(change.text);
    const QString text = colors.textColor().name();
    pair_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(text));
    price_->setStyleSheet(QStringLiteral("color: %1;").arg(text));
    name_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColorGrey().name()));
    info_->setIcon(KitIcons::info(colors.textColorGrey(), 14));
    info_->setIconSize(QSize(14, 14));
    info_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    change_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(change.color.name()));
    update();
}

void TickerInfoCard::open()
{
    if (!services_.navigator)
        return;
    auto *page = new BuyCrypto(ticker_, mainState_, services_);
    runFor(this, services_.navigator->push(page), [this](QVariant result) { handleResult(result); });
}

void TickerInfoCard::handleResult(const QVariant &result)
{
    debugLog(QStringLiteral("NavigatorValue: ") + resultText(result));
    if (result.userType() == qMetaTypeId<NavigationAction>()) {
        if (result.value<NavigationAction>() == NavigationAction::boughtSuccessfully && onBought_)
            onBought_();
        return;
    }
    if (result.userType() == QMetaType::QString && result.toString() == QLatin1String("addedFavorite")
        && onFavoritesChanged_)
        onFavoritesChanged_();
}

void TickerInfoCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QWidget::mouseReleaseEvent(event);
}

void TickerInfoCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ColorNotifier::shared().getContainerBorder(), 1));
    p.setBrush(cardColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
