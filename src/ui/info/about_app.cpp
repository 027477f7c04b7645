/*
 * Builds the page once in the constructor: a bar on top, then a scroll area whose body holds one
 * card with the header band, the heading and the description. After that only two things change
 * it: a resize sets the band's height, and a ColorNotifier signal runs applyColours() again. The
 * texts are read during construction and are not refreshed by either path. Object names link the
 * widgets to the style sheets and to the lookup in applyColours().
 */
#include "ui/info/about_app.h"

#include "l10n/app_localizations.h"
#include "ui/kit/capped_width.h"
#include "ui/info/header_band.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

AboutApp::AboutApp(std::shared_ptr<MainState> state, Navigator *navigator, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AboutApp"));
    // The page's own background comes from the palette's Window colour, which applyColours() sets;
    // without this flag it would not be filled.
    setAutoFillBackground(true);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(navigator, QString(), false, this);
    bar->titleLabel()->hide();
    // The last use of state in the constructor, so the shared pointer can be moved on.
    bar->addLeading(new AppTitleWidget(std::move(state)));
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("aboutScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    body->setObjectName(QStringLiteral("aboutBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    card_ = new QFrame(body);
    card_->setObjectName(QStringLiteral("aboutCard"));
    auto *cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(0, 0, 0, 16);
    cardColumn->setSpacing(12);
    band_ = new HeaderBand(card_);
    auto *bandColumn = new QVBoxLayout(band_);
    auto *slogan = new QLabel(kSlogan, band_);
    slogan->setObjectName(QStringLiteral("aboutSlogan"));
    slogan->setAlignment(Qt::AlignCenter);
    slogan->setWordWrap(true);
    slogan->setFont(themeFont(QStringLiteral("Manrope-Bold"), 22));
    slogan->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    bandColumn->addWidget(slogan);
    cardColumn->addWidget(band_);
    heading_ = new QLabel(texts.aboutUs(), card_);
    heading_->setObjectName(QStringLiteral("aboutHeading"));
    heading_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 24));
    heading_->setContentsMargins(24, 8, 24, 0);
    cardColumn->addWidget(heading_);
    description_ = new QLabel(texts.aboutDescription(), card_);
    description_->setObjectName(QStringLiteral("aboutDescription"));
    description_->setWordWrap(true);
    description_->setFont(themeFont(QStringLiteral("Manrope-Medium"), 16));
    description_->setContentsMargins(24, 0, 24, 0);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardColumn->addWidget(description_);
    cardColumn->addWidget(new QLabel(QString(), card_));
    cardColumn->addStretch(1);
    bodyColumn->addLayout(cappedRow(card_, kMaxWidth));
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    // Must come after the scroll area and the card exist, as applyColours() uses both without a
    // null check. The signal only reports later changes, so the first colours are set by hand.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AboutApp::applyColours);
}

void AboutApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A sixth of the page height, but at least 80: a height of 900 gives 150, while 480 or less
    // gives 80.
    band_->setFixedHeight(qMax(80, event->size().height() / 6));
}

void AboutApp::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // Works on a copy, since palette() hands out a read-only reference; "this->" is needed because
    // the local variable hides the method of the same name.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = colors.background().name(QColor::HexArgb);
    // The name must stay the same as the one given to ScrollBody::create(), or the lookup returns
    // null.
    findChild<QScrollArea *>(QStringLiteral("aboutScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QWidget#aboutBody { background: %1; border: none; }").arg(bg));
    // QLabel derives from QFrame, so a plain QFrame selector would also give the labels the card's
    // background; the object names keep each rule to its own widget.
    card_->setStyleSheet(QStringLiteral("QFrame#aboutCard { background: %1; } QLabel#aboutHeading, QLabel#aboutDescription { color: %2; background: transparent; }")
                             .arg(colors.assetCardColor().name(QColor::HexArgb), colors.textColor().name(QColor::HexArgb)));
}
