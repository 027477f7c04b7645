/*
 * Pairs a built-in list of labels with the configured addresses and shows each pair as a flat
 * button in a scroll area. The constructor takes the pairs from links(), names each button through
 * linkKey() and connects its click to the open call of the stored services. applyColours() styles
 * the page and all link buttons through one style sheet on the scroll area, first at the end of
 * construction and then on each ColorNotifier change.
 */
#include "ui/info/helpful_links.h"

#include "app_config.h"
#include "l10n/app_localizations.h"
#include "ui/nav/navigator.h"
#include "ui/info/header_band.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <iterator>

QList<HelpfulLinks::Link> HelpfulLinks::links()
{
    // Label and address are matched by position alone, so a new link goes to the same place in
    // both lists. In a button text a single "&" marks a shortcut key and is not shown; write "&&"
    // to display one.
    static const char *const labels[] = {
        "Crypto Bubbles", "Developer Report", "CoinMarketCap", "CryptoRank", "CoinGecko",
        "Coinpaprika", "Coinranking", "LiveCoinWatch", "Coin360", "Charts CointraderPro",
        "Coinglass", "Coinglass Liquidations", "Fear / Greed Index", "dApp Radar", "Token Unlocks",
    };
    // Stops the build when the two lists differ in length, which keeps the loop below inside both
    // arrays. It cannot notice a different order: two swapped addresses still compile and open
    // under the wrong labels.
    static_assert(std::size(labels) == std::size(AppConfig::helpfulLinks));
    QList<Link> all;
    for (std::size_t i = 0; i < std::size(labels); ++i)
        all.append({QString::fromUtf8(labels[i]), QUrl(QString::fromUtf8(AppConfig::helpfulLinks[i]))});
    return all;
}

HelpfulLinks::HelpfulLinks(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("HelpfulLinks"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Reads the navigator from the member, because the parameter has already been moved from.
    auto *bar = new PushedPageBar(services_.navigator, QString(), false, this);
    bar->titleLabel()->hide();
    bar->addLeading(new AppTitleWidget(std::move(state)));
    column->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("linksScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("linksBody"));
    auto *bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(4);
    auto *band = new HeaderBand(body_);
    band->setFixedHeight(140);
    auto *bandColumn = new QVBoxLayout(band);
    auto *title = new QLabel(AppLocalizations::current().helpfulLinks(), band);
    title->setObjectName(QStringLiteral("helpfulLinksTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(themeFont(QStringLiteral("Manrope-Bold"), 30));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    bandColumn->addWidget(title);
    bodyColumn->addWidget(band);
    bodyColumn->addSpacing(8);
    const QList<Link> all = links();
    for (int i = 0; i < all.size(); ++i) {
        auto *link = new QPushButton(all[i].label, body_);
        // Positions count from 1 while the list counts from 0, so the first button is
        // "helpfulLink_1".
        link->setObjectName(linkKey(i + 1));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        QFont f = themeFont(QStringLiteral("Manrope-Medium"), 17);
        f.setUnderline(true);
        link->setFont(f);
        // The click handler keeps its own copy of the address, as the list ends with the
        // constructor. The page is the connection's context, so the handler goes away with it and
        // never uses a destroyed services_.
        const QUrl address = all[i].address;
        connect(link, &QPushButton::clicked, this, [this, address] { services_.open(address); });
        bodyColumn->addWidget(link, 0, Qt::AlignLeft);
    }
    bodyColumn->addStretch(1);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    // Has to follow the creation of the scroll area, which applyColours() looks up by name and
    // uses unchecked.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &HelpfulLinks::applyColours);
}

void HelpfulLinks::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = colors.background().name(QColor::HexArgb);
    // A style sheet also applies to the widgets inside, so this one call recolours every button.
    // It sets no font, which leaves the underline from the constructor in place.
    findChild<QScrollArea *>(QStringLiteral("linksScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QWidget#linksBody { background: %1; border: none; }"
                                       "QPushButton { color: %2; background: transparent; border: none; text-align: left; padding: 6px 24px; }")
                            .arg(bg, colors.linkColor().name(QColor::HexArgb)));
}
