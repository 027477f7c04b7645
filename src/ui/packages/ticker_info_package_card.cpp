/*
 * Shows one package as a card with its header, coin table and buy button, and opens the buy page
 * when the button is pressed. The card places no order itself: refresh asks the package rules for
 * a verdict and turns it into the button's state and a visible reason. That happens at
 * construction, on each show, when the stored user overview changes and once more on the click. As
 * a placeholder the card keeps its button disabled and asks for no verdict.
 */
#include "ui/packages/ticker_info_package_card.h"

#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/packages/package_info_buy_page.h"
#include "ui/packages/package_rules.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/circular_coin_image.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using PortfolioTexts::pick;

// The arguments are moved into the members, so the body must read package_ and state_; the
// parameters are empty or unspecified by then.
TickerInfoPackageCard::TickerInfoPackageCard(TickerInfoPackage package, std::shared_ptr<MainState> mainState,
                                             ScreenServices services, bool placeholder, QWidget *parent)
    : QFrame(parent), package_(std::move(package)), state_(std::move(mainState)), services_(std::move(services)),
      placeholder_(placeholder)
{
    setObjectName(QStringLiteral("tickerInfoPackageCard"));
    setMinimumHeight(kMinimumHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    header_ = new QLabel(PackageRules::header(package_), content);
    header_->setObjectName(QStringLiteral("packageHeader"));
    header_->setWordWrap(true);
    column->addWidget(header_);

    // One row per coin: logo, amount and name. The cells are filled once, as the card's package
    // does not change afterwards.
    table_ = new QTableWidget(int(package_.tickerInfoList.size()), 3, content);
    table_->setObjectName(QStringLiteral("packageCoins"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(26);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The name column takes the width left over by the logo and the amount.
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setShowGrid(false);
    // A fixed height keeps cards alike whatever their number of coins; a longer list scrolls
    // inside the table.
    table_->setFixedHeight(kTableHeight);
    for (int row = 0; row < package_.tickerInfoList.size(); ++row) {
        const TickerInfo &coin = package_.tickerInfoList.at(row);
        // Stays empty for a coin without metadata.
        std::optional<QString> logo;
        if (coin.assetMetadata)
            logo = coin.assetMetadata->logo;
        table_->setCellWidget(row, 0, new CircularCoinImage(logo, 20, 20, table_));
        // The same calculation the buying run uses, so the table shows the amount that would be
        // ordered, to eight decimals.
        table_->setItem(row, 1, new QTableWidgetItem(NumberFormat::plainFormat8().format(PackageRules::coinAmount(package_, coin))));
        table_->setItem(row, 2, new QTableWidgetItem(PackageRules::coinName(coin)));
    }
    column->addWidget(table_);
    // Takes up spare height, which keeps the button and its reason at the bottom of the card.
    column->addStretch(1);

    buy_ = new QPushButton(pick(QStringLiteral("Buy"), QStringLiteral("Kaufen")), content);
    buy_->setObjectName(QStringLiteral("packageBuyButton"));
    buy_->setMinimumHeight(34);
    connect(buy_, &QPushButton::clicked, this, &TickerInfoPackageCard::onBuy);
    column->addWidget(buy_);
    reason_ = new QLabel(content);
    reason_->setObjectName(QStringLiteral("packageBuyReason"));
    reason_->setWordWrap(true);
    // Hidden at first so that it takes no room; refresh shows it when there is something to say.
    reason_->setVisible(false);
    column->addWidget(reason_);

    skeleton_ = new AppSkeletonizer(content, placeholder_, this);
    outer->addWidget(skeleton_);
    // The cached balance changes when the balance view stores a new one.
    connect(&state_->userOverview, &UserOverview::changed, this, &TickerInfoPackageCard::refresh);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &TickerInfoPackageCard::applyColours);
    applyColours();
    // Comes last because it writes to the button and the reason label, which must exist by then.
    refresh();
}

// Catches changes made while the card was hidden that the overview's signal does not announce,
// such as another connector in the state.
void TickerInfoPackageCard::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    refresh();
}

void TickerInfoPackageCard::refresh()
{
    // Returns before the verdict, so a placeholder shows no reason for its disabled button.
    if (placeholder_) {
        buy_->setEnabled(false);
        return;
    }
    // The value as last stored, whatever its age or staleness.
    // A package of another exchange or currency is refused with its reason, whatever the balance.
    const PackageRules::Verdict verdict =
        PackageRules::buyVerdict(package_, state_->userOverview.availableBalance.value, state_->exchangeAPI().get());
    buy_->setEnabled(verdict.enabled);
    // A disabled button says why, so the user is not left guessing.
    QString reason = verdict.reason;
    // The verdict leaves the reason empty when only the balance is short. For example, a package
    // of 500 with 400 available gets this text, while one for another exchange keeps the mismatch
    // text.
    if (!verdict.enabled && reason.isEmpty())
        reason = pick(QStringLiteral("The available balance does not cover this package"),
                      QStringLiteral("Das verfügbare Guthaben deckt dieses Paket nicht"));
    reason_->setText(reason);
    reason_->setVisible(!reason.isEmpty());
    // Set on each refresh, so an old tooltip is cleared once the package can be bought.
    buy_->setToolTip(reason);
}

void TickerInfoPackageCard::onBuy()
{
    // Judges again at the moment of the click, since the balance or the connector may differ from
    // what the button last reflected.
    refresh();
    if (!buy_->isEnabled() || !services_.navigator)
        return;
    // The page gets the package, the shared state and the services from this card, and its result
    // is ignored here; the card learns of a new balance through the overview's signal.
    runFor(this, services_.navigator->push(new PackageInfoBuyPage(package_, state_, services_)), [](const QVariant &) {});
}

// Runs at construction and on each colour change, replacing the whole style sheet. The selectors
// depend on the class name and on the object names set in the constructor, so renaming one of them
// there would lose its style.
void TickerInfoPackageCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString text = colors.textColor().name(QColor::HexArgb);
    const QString grey = colors.textColorGrey().name(QColor::HexArgb);
    // The arguments fill %1 to %7 in order. The text colour serves both header and table through
    // %3, and the border colour is passed twice, the second time as the background of a disabled
    // button.
    setStyleSheet(QStringLiteral("TickerInfoPackageCard { background: %1; border: 1px solid %2; border-radius: 14px; }"
                                 "QLabel#packageHeader { color: %3; font-size: 14px; font-weight: 600; }"
                                 "QLabel#packageBuyReason { color: %4; font-size: 11px; }"
                                 "QTableWidget { background: transparent; color: %3; border: none; }"
                                 "QPushButton { background: %5; color: white; border: none; border-radius: 10px; font-weight: 600; }"
                                 "QPushButton:disabled { background: %6; color: %7; }")
                      .arg(colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb), text,
                           grey, colors.primaryColor().name(QColor::HexArgb),
                           colors.getContainerBorder().name(QColor::HexArgb), grey));
}
