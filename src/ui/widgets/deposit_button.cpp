/*
 * Builds the round deposit button with its caption, and holds the RoundAction helpers that lay out
 * and colour such a button. A press reads the current exchange's name, maps it through targetFor()
 * and then opens the in-app deposit screen or a web page, or does nothing. Colours are applied at
 * the end of build() and again whenever ColorNotifier reports a change.
 */
#include "ui/widgets/deposit_button.h"

#include "app_config.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kIcon = QStringLiteral(":/images/Recieve.png");
constexpr int kDiameter = 45;

} // namespace

namespace RoundAction {

QIcon tinted(const QString &path, const QColor &colour)
{
    QPixmap source(path);
    // An image that cannot be loaded gives an empty icon; a painter could not start on a pixmap of
    // size zero.
    if (source.isNull())
        return {};
    QPixmap out(source.size());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, source);
    // From here on only the alpha of what is already drawn counts: the fill replaces each pixel's
    // colour and keeps its opacity.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return QIcon(out);
}

// Lays out the button above its caption in owner and hands both back through the reference
// parameters. The layout is installed on owner, so call this once per widget and only while it has
// no layout.
void build(QWidget *owner, const QString &iconPath, const QString &key, const QString &caption,
           QToolButton *&button, QLabel *&label)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    button = new QToolButton(owner);
    button->setObjectName(key);
    button->setFixedSize(kDiameter, kDiameter);
    button->setIconSize(QSize(kDiameter / 2, kDiameter / 2));
    button->setCursor(Qt::PointingHandCursor);
    label = new QLabel(caption, owner);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    applyColours(button, label, iconPath);
}

void applyColours(QToolButton *button, QLabel *label, const QString &iconPath)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    button->setIcon(tinted(iconPath, colors.textColor()));
    // The first arg() call fills %1 and %2 together, and the next two each take the lowest marker
    // left, %3 and then %4. The radius is 45 / 2 = 22 in whole pixels, which rounds the square
    // button into a circle.
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: %3px; }"
                                         "QToolButton:hover { border-color: %4; }")
                              .arg(colors.background().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb))
                              .arg(kDiameter / 2)
                              .arg(colors.textColorGrey().name(QColor::HexArgb)));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors.textColor().name(QColor::HexArgb)));
}

} // namespace RoundAction

DepositButton::Target DepositButton::targetFor(const QString &exchangeName)
{
    const QString name = exchangeName.toLower();
    if (name == QLatin1String("kraken"))
        return {Action::depositScreen, {}};
    if (name == QLatin1String("binance"))
        return {Action::webPage, QUrl(QString::fromUtf8(AppConfig::binanceWebUrl) + QStringLiteral("/en/fiat/deposit/EUR"))};
    if (name == QLatin1String("bitrue"))
        return {Action::webPage, QUrl(QString::fromUtf8(AppConfig::bitrueWebUrl) + QStringLiteral("/assets/spot/deposit"))};
    if (name == QLatin1String("coinbase"))
        return {Action::webPage, QUrl(QString::fromUtf8(AppConfig::coinbaseWebUrl))};
    // The default Target has Action::nothing, which also covers the empty name press() passes when
    // there is no exchange.
    return {};
}

DepositButton::DepositButton(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    // build() sets button_ and label_, so it has to come before the connections: the first one
    // needs button_, and applyColours() uses both.
    RoundAction::build(this, kIcon, IntegrationKeys::getKey(IntegrationKey::deposit),
                       PortfolioTexts::pick(QStringLiteral("Deposit"), QStringLiteral("Einzahlen")), button_, label_);
    connect(button_, &QToolButton::clicked, this, &DepositButton::press);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &DepositButton::applyColours);
}

void DepositButton::press()
{
    // Looked up on each press, not stored, so a changed exchange takes effect without rebuilding
    // the button.
    const QString exchange = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    const Target target = targetFor(exchange);
    switch (target.action) {
    case Action::depositScreen:
        // Without a navigator the press has no effect.
        if (services_.navigator) {
            runFor(this, services_.opens().openDeposit(services_, state_), [](const QVariant &) {});
        }
        break;
    case Action::webPage:
        services_.open(target.url);
        break;
    case Action::nothing:
        break;
    }
}

void DepositButton::applyColours()
{
    RoundAction::applyColours(button_, label_, kIcon);
}
