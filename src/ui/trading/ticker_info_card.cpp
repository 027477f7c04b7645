/*
 * Draws one coin as a card painted by hand, without child widgets, and opens the buy page when it
 * is clicked. Texts and fonts are prepared ahead, places() turns them into a layout that is kept
 * until something invalidates it, and paintEvent, bones and the hit test all read that one layout.
 * Whatever changes a text, a font, the star or the size must therefore reset places_. Results from
 * the buy page come back through handleResult, which passes them to the two callbacks given to the
 * constructor.
 */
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
#include "ui/widgets/coin_logo_cache.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/navigation_action.h"

#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {

// Gives the log a readable form of a page's result; an invalid QVariant, as when the page returned
// nothing, is written as "null".
QString resultText(const QVariant &result)
{
    if (result.userType() == qMetaTypeId<NavigationAction>())
        return toString(result.value<NavigationAction>());
    return result.isValid() ? result.toString() : QStringLiteral("null");
}

constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kGap = 6;
constexpr int kRadius = 14;
// A bone for a part whose text is still empty (the placeholder tickers).
constexpr int kEmptyTextBone = 48;

// The info mark of one colour, drawn once per process.
const QIcon &infoIcon(const QColor &colour)
{
    // Keyed by colour, so a theme change adds an entry and does not replace one. The returned
    // reference points into the hash and should be used before another colour is inserted.
    static QHash<QRgb, QIcon> icons;
    auto it = icons.find(colour.rgba());
    if (it == icons.end())
        it = icons.insert(colour.rgba(), KitIcons::info(colour, TickerInfoCard::kInfoSize));
    return it.value();
}

// The card's rounded face with its border. Filling a large antialiased rounded shape is most of what
// a card costs to paint, and the cards of a grid share their size: each face is drawn once and kept.
QPixmap cardFace(const QSize &size, qreal pixelRatio, const QColor &fill, const QColor &border, int borderWidth)
{
    // The key names each argument the picture depends on. A new one that affects the drawing must
    // be added, or cards would share a wrong face. QPixmapCache may drop entries, in which case
    // the face is simply drawn again.
    const QString key = QStringLiteral("tickerCardFace:%1x%2@%3:%4:%5:%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(pixelRatio)
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(borderWidth);
    QPixmap face;
    if (QPixmapCache::find(key, &face))
        return face;
    // The pixmap is allocated in device pixels but drawn in logical ones: a 240 by 100 card at
    // ratio 2 gets 480 by 200 pixels and stays sharp.
    face = QPixmap(size * pixelRatio);
    face.setDevicePixelRatio(pixelRatio);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, borderWidth));
    p.setBrush(fill);
    // A pen is centred on its path, so the shape moves in by half the border (0.5 for width 1, 1
    // for width 2). Otherwise the outer half would be cut off at the pixmap's edge.
    const qreal inset = borderWidth / 2.0;
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    p.end();
    QPixmapCache::insert(key, face);
    return face;
}

QRect textBox(const QFont &font, const QString &text, int left, int centreY)
{
    const QFontMetrics metrics(font);
    // The box is centred on centreY: a font 20 high at centre 30 starts at 20. The extra pixel of
    // width keeps text that fits from being elided.
    return QRect(left, centreY - metrics.height() / 2, metrics.horizontalAdvance(text) + 1, metrics.height());
}

} // namespace

TickerInfoCard::TickerInfoCard(TickerInfo tickerInfo, std::shared_ptr<MainState> mainState, ScreenServices services,
                               std::function<void()> onFavoritesChanged, std::function<void()> onBought, QWidget *parent)
    : QWidget(parent), ticker_(std::move(tickerInfo)), mainState_(std::move(mainState)), services_(std::move(services)),
      onFavoritesChanged_(std::move(onFavoritesChanged)), onBought_(std::move(onBought))
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::tickerInfoCard));
    // The grid gives the card its cell, which is never lower than this.
    setMinimumHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (ticker_.assetMetadata && ticker_.assetMetadata->logo && !ticker_.assetMetadata->logo->isEmpty())
        logo_ = *ticker_.assetMetadata->logo;
    else
        logo_ = CircularCoinImage::placeholderUrl().toString();
    pair_ = ticker_.tradingPair.wsname.value_or(ticker_.altname.value_or(QString()));
    name_ = CoinViewRules::shortName(ticker_.assetMetadata ? ticker_.assetMetadata->name : QString());
    // Runs before refreshTexts, which sets the price size on the font made here.
    refreshFonts();
    starred_ = mainState_->userOverview.isStarred(ticker_.altname.value_or(QString()));
    refreshTexts();
    // Asked for now, so that a card built just below the view has its logo when it scrolls in.
    followLogo();
    // A repaint is enough for a theme change, because the colours of the face and of most texts
    // are asked for while painting, and the layout does not depend on them.
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, qOverload<>(&QWidget::update));
}

void TickerInfoCard::followLogo()
{
    CoinLogoCache &logos = CoinLogoCache::shared();
    // Nothing to wait for when the logo is loaded or has failed, and the third test keeps a second
    // call from connecting twice.
    if (logos.logo(logo_) || logos.hasFailed(logo_) || logoWatch_)
        return;
    logoWatch_ = connect(&logos, &CoinLogoCache::ready, this, [this](const QString &url) {
        // The cache signals for every logo it finishes, so the others are skipped. After its own
        // logo the card drops the connection, as one repaint is all it needs.
        if (url != logo_)
            return;
        disconnect(logoWatch_);
        logoWatch_ = {};
        update();
    });
}

QSize TickerInfoCard::sizeHint() const
{
    return QSize(240, kHeight);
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

void TickerInfoCard::refreshStar()
{
    const bool starred = mainState_->userOverview.isStarred(ticker_.altname.value_or(QString()));
    // An unchanged star costs nothing. A changed one renews the texts too, since the change text
    // depends on it and the star takes room from the pair.
    if (starred == starred_)
        return;
    starred_ = starred;
    refreshTexts();
    update();
}

void TickerInfoCard::refreshTexts()
{
    price_ = getPriceText();
    // The sizes are those of a phone card; on the desktop they scale with the card's base size.
    priceFont_.setPixelSize(CoinViewRules::priceFontSize(price_) + 3);
    const auto change = CoinViewRules::changeText(ticker_.change, starred_);
    change_ = change.text;
    changeColour_ = change.color;
    // The kept layout measured the old strings.
    places_.reset();
    setAccessibleName(pair_ + QStringLiteral(", ") + price_ + QStringLiteral(", ") + change_.trimmed());
}

void TickerInfoCard::refreshFonts()
{
    const QFont base = font();
    pairFont_ = base;
    pairFont_.setWeight(QFont::DemiBold);
    // The price size follows the price's length and not the base font, so it is carried over.
    // pixelSize is -1 when a font was set in points, as it may be on the first call; then nothing
    // is carried over.
    const int pricePixels = priceFont_.pixelSize();
    priceFont_ = base;
    priceFont_.setWeight(QFont::DemiBold);
    if (pricePixels > 0)
        priceFont_.setPixelSize(pricePixels);
    nameFont_ = base;
    changeFont_ = base;
    changeFont_.setWeight(QFont::DemiBold);
    places_.reset();
}

void TickerInfoCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        refreshFonts();
        priceFont_.setPixelSize(CoinViewRules::priceFontSize(price_) + 3);
        update();
    }
    QWidget::changeEvent(event);
}

void TickerInfoCard::resizeEvent(QResizeEvent *event)
{
    places_.reset();
    QWidget::resizeEvent(event);
}

const TickerInfoCard::Places &TickerInfoCard::places() const
{
    // Worked out at first use after a reset, so several changes in a row cost one layout.
    if (places_)
        return *places_;
    // Two rows, each half of the card inside its padding, their items centred on the row's middle; the
    // pair and the name give way (elided) to the price and the change at the right end.
    const QRect content = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    // The rows' middles lie at a quarter and three quarters of the content. In a card 100 high the
    // content runs from 10 with height 80, which puts them at 30 and 70.
    const int topMiddle = content.top() + content.height() / 4;
    const int bottomMiddle = content.top() + content.height() * 3 / 4;
    Places at;
    at.logo = QRectF(content.left(), topMiddle - kLogoSize / 2.0, kLogoSize, kLogoSize);
    at.price = textBox(priceFont_, price_, 0, topMiddle);
    at.price.moveRight(content.right());
    int x = content.left() + kLogoSize + kGap;
    const int starWidth = starred_ ? QFontMetrics(pairFont_).horizontalAdvance(QStringLiteral("★")) + kGap : 0;
    at.pair = textBox(pairFont_, pair_, x, topMiddle);
    // The star's room is taken off before the pair is limited. In a card 240 wide with a price box
    // of 60, the price starts at 166 and an unstarred pair may reach 154.
    at.pair.setRight(std::min(at.pair.right(), at.price.left() - 2 * kGap - starWidth));
    if (starred_)
        at.star = textBox(pairFont_, QStringLiteral("★"), at.pair.right() + 1 + kGap, topMiddle);

    at.change = textBox(changeFont_, change_, 0, bottomMiddle);
    at.change.moveRight(content.right());
    at.name = textBox(nameFont_, name_, content.left(), bottomMiddle);
    // Leaves one gap before the info mark and about two between the mark and the change, so a long
    // name is shortened and does not push the mark into the change.
    at.name.setRight(std::min(at.name.right(), at.change.left() - 3 * kGap - kInfoSize));
    at.info = QRect(at.name.right() + 1 + kGap, bottomMiddle - kInfoSize / 2, kInfoSize, kInfoSize);
    const auto fit = [](const QFont &font, const QString &value, const QRect &box, bool rightAligned, QStaticText &shown,
                        QPointF &start) {
        // On a very narrow card the limits above can give a box a negative width, which is raised
        // to 0 here.
        shown.setText(QFontMetrics(font).elidedText(value, Qt::ElideRight, std::max(0, box.width())));
        // Plain text is forced, or a name containing mark-up would be laid out as rich text.
        shown.setTextFormat(Qt::PlainText);
        shown.setPerformanceHint(QStaticText::AggressiveCaching);
        // Lays the text out now with the font it will be painted in, which keeps that work out of
        // the paint.
        shown.prepare(QTransform(), font);
        const qreal width = shown.size().width();
        // Right-aligned text starts from its real width, as it may be narrower than its box.
        // QRect's right edge is inclusive, hence the 1: with right 225 and width 58 it starts at
        // 168.
        start = QPointF(rightAligned ? box.right() + 1 - width : box.left(), box.top());
    };
    fit(pairFont_, pair_, at.pair, false, at.pairShown, at.pairAt);
    if (starred_)
        fit(pairFont_, QStringLiteral("★"), at.star, false, at.starShown, at.starAt);
    fit(priceFont_, price_, at.price, true, at.priceShown, at.priceAt);
    fit(nameFont_, name_, at.name, false, at.nameShown, at.nameAt);
    fit(changeFont_, change_, at.change, true, at.changeShown, at.changeAt);
    places_ = at;
    return *places_;
}

QRect TickerInfoCard::infoArea() const
{
    // A little larger than the mark: it is small for a mouse.
    return places().info.adjusted(-4, -4, 4, 4);
}

QList<SkeletonBones::Bone> TickerInfoCard::bones() const
{
    // Uses the card's own layout, so the placeholder shapes sit exactly where the content will
    // appear.
    const Places &at = places();
    const auto text = [](QRect box, const QString &value, bool rightAligned) {
        if (!value.trimmed().isEmpty())
            return QRectF(box.left(), box.top(), std::max(0, box.width()), box.height());
        QRectF wide(box.left(), box.top(), kEmptyTextBone, box.height());
        if (rightAligned)
            wide.moveRight(box.right());
        return wide;
    };
    return {{at.logo, true},
            {text(at.pair, pair_, false), false},
            {text(at.price, price_, true), false},
            {text(at.name, name_, false), false},
            {QRectF(at.info), true},
            {text(at.change, change_, true), false}};
}

void TickerInfoCard::open()
{
    if (!services_.navigator)
        return;
    auto *page = new BuyCrypto(ticker_, mainState_, services_);
    // The result reaches handleResult after the pushed page has ended; runFor ties that callback
    // to this card.
    runFor(this, services_.navigator->push(page), [this](QVariant result) { handleResult(result); });
}

void TickerInfoCard::handleResult(const QVariant &result)
{
    debugLog(QStringLiteral("NavigatorValue: ") + resultText(result));
    // The type is tested before the value is read, because value() on another type would return a
    // default action. Results that match neither form are only logged.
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
    const QPoint at = event->position().toPoint();
    // Acts on release inside the card, so pressing and then dragging off cancels the click. The
    // info area lies within the card and has to be tested first.
    if (event->button() == Qt::LeftButton && rect().contains(at)) {
        if (infoArea().contains(at))
            showInfo(this, infoText());
        else
            open();
    }
    QWidget::mouseReleaseEvent(event);
}

void TickerInfoCard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        open();
        return;
    case Qt::Key_I:
        showInfo(this, infoText());
        return;
    default:
        // The base class ignores keys it does not use, which lets them travel on to the parent,
        // for instance for scrolling.
        QWidget::keyPressEvent(event);
    }
}

void TickerInfoCard::paintEvent(QPaintEvent *)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const Places &at = places();
    QPainter p(this);
    // Keyboard focus is shown by a border of 2 in the text colour. Both are part of the cache key,
    // so the focused face is kept beside the normal one.
    p.drawPixmap(0, 0,
                 cardFace(size(), devicePixelRatioF(), cardColor(),
                          hasFocus() ? colors.textColor() : colors.getContainerBorder(), hasFocus() ? 2 : 1));
    p.setRenderHint(QPainter::Antialiasing);

    // A white disc goes under the logo so that its transparent parts do not take on the card's
    // colour.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(at.logo);
    CoinLogoCache::shared().paint(p, at.logo, logo_);

    const auto text = [&p](const QFont &font, const QColor &colour, const QPointF &start, const QStaticText &shown) {
        // The font has to be the one places() prepared the text with, or QStaticText lays it out
        // again. The start is the text's top left corner, not its baseline.
        p.setFont(font);
        p.setPen(colour);
        p.drawStaticText(start, shown);
    };
    text(pairFont_, colors.textColor(), at.pairAt, at.pairShown);
    if (starred_)
        text(pairFont_, colors.favoriteStarColor(), at.starAt, at.starShown);
    text(priceFont_, colors.textColor(), at.priceAt, at.priceShown);
    text(nameFont_, colors.textColorGrey(), at.nameAt, at.nameShown);
    infoIcon(colors.textColorGrey()).paint(&p, at.info);
    text(changeFont_, changeColour_, at.changeAt, at.changeShown);
}
