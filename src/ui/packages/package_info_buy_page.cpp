/*
 * Buys the coins of one package in a single run and remembers what was bought, so that a run that
 * stopped halfway can be continued. The slider calls submit(), which checks, claims the package,
 * awaits PackageRules::run() and records the outcome. That record sits in
 * PackageRules::BoughtCoins under boughtKey_, outside the page, and so outlives it and is shared
 * by pages of the same package. An order without an answer locks the page until the user reports
 * the result through settle(). refresh() derives what is visible from buying_, locked_ and that
 * record.
 */
#include "ui/packages/package_info_buy_page.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using PortfolioTexts::pick;

PackageInfoBuyPage::PackageInfoBuyPage(TickerInfoPackage package, std::shared_ptr<MainState> mainState,
                                       ScreenServices services, QWidget *parent)
    : QWidget(parent), package_(std::move(package)), state_(std::move(mainState)), services_(std::move(services))
{
    // Built from the account, the exchange and the package, so progress on one exchange does not
    // count on another. It is taken once, when the page opens; without a connector the exchange's
    // name is empty.
    boughtKey_ = PackageRules::BoughtCoins::packageKey(
        state_->user.email, state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString(), package_);
    setObjectName(QStringLiteral("PackageInfoBuyPage"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar gets no navigator. The page adds its own back button instead, so that it can refuse
    // to close during a run.
    auto *bar = new PushedPageBar(nullptr, PackageRules::packageName(package_), true, this);
    back_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), bar);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setFlat(true);
    // refresh() already hides the button while buying; the test here also covers a click that
    // arrives anyway.
    connect(back_, &QPushButton::clicked, this, [this] {
        if (!buying_ && services_.navigator)
            services_.navigator->close(this);
    });
    bar->addLeading(back_);
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("packageBuyScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 16, 16, 16);
    card_ = new QFrame(body);
    card_->setObjectName(QStringLiteral("packageBuyCard"));
    card_->setFixedWidth(kCardWidth);
    auto *lines = new QVBoxLayout(card_);
    lines->setContentsMargins(12, 12, 12, 12);
    lines->setSpacing(8);
    // Counted by index because the number goes into each label's object name: "packageLine_0" is
    // the first coin.
    for (int i = 0; i < package_.tickerInfoList.size(); ++i) {
        const TickerInfo &coin = package_.tickerInfoList.at(i);
        auto *row = new QHBoxLayout;
        // Stays empty for a coin without metadata; the image widget is then given no logo.
        std::optional<QString> logo;
        if (coin.assetMetadata)
            logo = coin.assetMetadata->logo;
        row->addWidget(new CircularCoinImage(logo, 20, 20, card_), 0, Qt::AlignTop);
        auto *text = new QLabel(PackageRules::buyLine(package_, coin), card_);
        text->setObjectName(QStringLiteral("packageLine_") + QString::number(i));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        lines->addLayout(row);
    }
    status_ = new QLabel(card_);
    status_->setObjectName(QStringLiteral("packageStatus"));
    status_->setWordWrap(true);
    lines->addWidget(status_);
    // Holds both answer buttons, so refresh() can show or hide them together.
    checkRow_ = new QWidget(card_);
    auto *checkRow = new QHBoxLayout(checkRow_);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkedBought_ = new QPushButton(pick(QStringLiteral("It was bought"), QStringLiteral("Wurde gekauft")), checkRow_);
    checkedBought_->setObjectName(QStringLiteral("checkedBoughtButton"));
    checkedNotBought_ =
        new QPushButton(pick(QStringLiteral("It was not bought"), QStringLiteral("Wurde nicht gekauft")), checkRow_);
    checkedNotBought_->setObjectName(QStringLiteral("checkedNotBoughtButton"));
    for (QPushButton *button : {checkedBought_, checkedNotBought_}) {
        button->setCursor(Qt::PointingHandCursor);
        checkRow->addWidget(button);
    }
    connect(checkedBought_, &QPushButton::clicked, this, [this] { settle(true); });
    connect(checkedNotBought_, &QPushButton::clicked, this, [this] { settle(false); });
    lines->addWidget(checkRow_);
    // An order of this package went unanswered earlier in the session (on a page since closed).
    locked_ = PackageRules::BoughtCoins::unanswered(boughtKey_).has_value();

    SubmitSliderButton::Params params;
    params.mainState = state_;
    params.label = pick(QStringLiteral("Buy"), QStringLiteral("Kaufen"));
    // Never true from the card (it opens only buyable packages); kept for a package too small for a coin.
    params.inputInvalid = !PackageRules::unorderableCoins(package_).isEmpty();
    // The slider gets submit()'s task; its result is true only when the package was bought
    // completely.
    params.onSubmit = [this] { return submit(); };
    // Under the card at the page's width: the control sets its own side margins from the window width,
    // which a 300-wide card could not hold.
    slider_ = new SubmitSliderButton(params, body);
    slider_->setObjectName(QStringLiteral("packageSlider"));
    // Centred by alignment the card got the height its lines need at the page's width, too little for
    // a line that wraps at the card's: the row lays it out at its own width.
    bodyColumn->addLayout(cappedRow(card_, kCardWidth));
    bodyColumn->addSpacing(12);
    bodyColumn->addWidget(slider_);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // refresh() goes last because it touches the back button, the status line, the answer row and
    // the slider, and reads locked_.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &PackageInfoBuyPage::applyColours);
    refresh();
}

// Read from the shared record on each call and not kept in a field, so coins bought through
// another page of this package are included.
QSet<QString> PackageInfoBuyPage::boughtCoins() const
{
    return PackageRules::BoughtCoins::of(boughtKey_);
}

// The record holds a key, so the package is searched for the matching coin to show its name. If
// none matches, the key itself is returned; with nothing unanswered the result is empty.
QString PackageInfoBuyPage::unansweredCoin() const
{
    const std::optional<QString> key = PackageRules::BoughtCoins::unanswered(boughtKey_);
    if (!key)
        return {};
    for (const TickerInfo &coin : package_.tickerInfoList)
        if (PackageRules::coinKey(coin) == *key)
            return PackageRules::coinName(coin);
    return *key;
}

// Ignored during a run, whose own outcome is still to come. The answer goes into the shared record
// first, because refresh() reads the bought coins from there.
void PackageInfoBuyPage::settle(bool bought)
{
    if (buying_)
        return;
    PackageRules::BoughtCoins::settleUnanswered(boughtKey_, bought);
    locked_ = false;
    refresh();
}

// Refusals return false before anything is ordered: a run in progress, an unanswered order, a
// package that does not fit the connector, or a claim held elsewhere. After the wait the page may
// be gone, so the rest works on local copies and reaches the page only through a guarded pointer.
QCoro::Task<bool> PackageInfoBuyPage::submit()
{
    // Another page of this package may have left an order unanswered since this one opened.
    if (!locked_ && PackageRules::BoughtCoins::unanswered(boughtKey_)) {
        locked_ = true;
        refresh();
    }
    if (buying_ || locked_)
        co_return false;
    // Held as shared pointers in the coroutine, so state and connector outlive the page and the
    // whole run uses one connector, even if another is selected meanwhile.
    std::shared_ptr<MainState> state = state_;
    std::shared_ptr<IExchangeAPI> connector = state->exchangeAPI();
    // The exchange may have been changed since the package list was shown.
    const QString mismatch = connector ? PackageRules::placeMismatch(package_, *connector) : QStringLiteral("-");
    // An empty text means that package and connector match. Without a connector the text is "-",
    // which is not empty and therefore refuses as well.
    if (!mismatch.isEmpty()) {
        showTopSnackbarMessage(mismatch, SnackBarType::error, window());
        co_return false;
    }
    // One buying run per package at a time: two pages of one package must not both buy it.
    PositionsInFlight::Claim claim = PositionsInFlight::shared().claimPackage(boughtKey_);
    if (!claim) {
        showTopSnackbarMessage(PositionsInFlight::packageRefusalText(), SnackBarType::error, window());
        co_return false;
    }
    // No co_await lies between the test of buying_ and this line, so a second slide on this page
    // cannot slip in between. refresh() then hides the back button and the answer row.
    buying_ = true;
    refresh();
    // The buys go on when the user leaves; the outcome then shows on the main window.
    const OutcomeNotice notice(this);
    // The time allowed grows with the number of coins: four coins get four times the deadline, and
    // an empty list still gets one. The guard is a local of the coroutine and lasts until it
    // returns.
    const MoneyActionGuard moneyAction(kMoneyActionDeadline * std::max<qsizetype>(1, package_.tickerInfoList.size()));
    // Turns null when the page is destroyed, which is how the code after the wait knows whether it
    // may touch it.
    QPointer<PackageInfoBuyPage> self(this);
    QPointer<Navigator> navigator = services_.navigator;
    // Copied because the run may outlast the page and its members.
    const TickerInfoPackage package = package_;
    const QString key = boughtKey_;
    PackageRules::RunReport report;
    try {
        // The run is handed the coins already bought, so sliding again continues with the rest.
        QCoro::Task<PackageRules::RunReport> run =
            PackageRules::run(connector, package, PackageRules::BoughtCoins::of(key));
        report = co_await std::move(run);
    } catch (const std::exception &e) {
        report.failed = QStringLiteral("?");
        report.error = QString::fromUtf8(e.what());
    }
    // Recorded for a failed run too. If the first of three coins was bought and the second failed,
    // the next run starts with the first one marked.
    for (const QString &coin : std::as_const(report.boughtKeys))
        PackageRules::BoughtCoins::add(key, coin);
    // Whether the unanswered coin was bought is for the user to find out; until then no page of this
    // package buys it (or "the rest") again.
    if (report.unknown)
        PackageRules::BoughtCoins::setUnanswered(key, report.failedKey);
    // Released only after the bought and unanswered coins are recorded, so whoever claims the
    // package next finds both.
    claim.release();
    if (!report.bought.isEmpty() || report.unknown)
        state->userOverview.announceFiguresChanged(); // money was spent (or may have been)
    if (report.succeeded()) {
        // Bought completely: the next purchase of this package is a new one.
        PackageRules::BoughtCoins::clear(key);
        // The user may have closed the page or moved on during the run; the main window is brought
        // back only if this page is still in the navigator.
        if (self && navigator && navigator->contains(self.data()))
            navigator->returnToMainWindow();
        // Needs nothing from the page, which returning to the main window may have closed.
        notice.show(PackageRules::reportText(report), SnackBarType::success);
        co_return true;
    }
    // What was bought before this run belongs to the report too.
    PackageRules::RunReport shown = report;
    // Earlier purchases come first: with A bought before and B in this run, the message lists A,
    // then B. The change is made in a copy, so report still tells what this run did.
    shown.bought = report.alreadyBought + report.bought;
    notice.show(PackageRules::reportText(shown),
                report.unknown ? MoneyOutcomes::snackBarType(MoneyOutcome::Unknown) : SnackBarType::error);
    // Only a page that still exists is unlocked for another try.
    if (self) {
        self->buying_ = false;
        // Taken from the shared record and not from this report, the same source the constructor
        // uses.
        self->locked_ = PackageRules::BoughtCoins::unanswered(key).has_value();
        self->refresh();
    }
    co_return false;
}

// Call it after each change of buying_, locked_ or the bought coins; the widgets are not updated
// anywhere else.
void PackageInfoBuyPage::refresh()
{
    back_->setVisible(!buying_);
    QStringList bought;
    const QSet<QString> keys = boughtCoins();
    // Walks the package and not the set, because a QSet has no order: the names then appear in the
    // order of the lines above.
    for (const TickerInfo &coin : package_.tickerInfoList)
        if (keys.contains(PackageRules::coinKey(coin)))
            bought.append(PackageRules::coinName(coin));
    // An answer is asked for only while one is missing and no run is going on.
    checkRow_->setVisible(locked_ && !buying_);
    // The first matching case wins. An unanswered order comes before the list of bought coins,
    // since it blocks buying, and that list comes before the notice about coins too small to
    // order.
    if (locked_)
        status_->setText(pick(QStringLiteral("The exchange did not confirm the order of %1. Check the open orders and the "
                                             "trade history, then tell whether it was bought before buying again."),
                              QStringLiteral("Die Börse hat die Order von %1 nicht bestätigt. Prüfe die offenen Orders und "
                                             "die Handelshistorie und sag dann, ob gekauft wurde, bevor du erneut kaufst."))
                             .arg(unansweredCoin()));
    else if (!bought.isEmpty())
        status_->setText(pick(QStringLiteral("Already bought: "), QStringLiteral("Bereits gekauft: ")) + bought.join(QStringLiteral(", "))
                         + pick(QStringLiteral(". Sliding again buys the rest."), QStringLiteral(". Erneutes Schieben kauft den Rest.")));
    else if (const QStringList tooSmall = PackageRules::unorderableCoins(package_); !tooSmall.isEmpty())
        status_->setText(PackageRules::buyVerdict(package_, 0.0).reason);
    else
        status_->clear();
    // A hidden label takes no room in the card's layout, so an empty status leaves no gap.
    status_->setVisible(!status_->text().isEmpty());
    // Blocks the slider for the same two reasons the page has for not buying: an order still
    // unanswered, or a coin the package cannot order.
    slider_->update(pick(QStringLiteral("Buy"), QStringLiteral("Kaufen")),
                    locked_ || !PackageRules::unorderableCoins(package_).isEmpty(), QString());
}

void PackageInfoBuyPage::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    // The lookup by name is used without a null check, so the scroll area must be built before the
    // first call.
    findChild<QScrollArea *>(QStringLiteral("packageBuyScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(colors.background().name(QColor::HexArgb)));
    // The rule with the object name is more specific than the plain QLabel rule, so the status
    // line gets the loss colour while the coin lines keep the normal text colour.
    card_->setStyleSheet(QStringLiteral("QFrame#packageBuyCard { background: %1; border: 1px solid %2; border-radius: 16px; }"
                                        "QLabel { color: %3; background: transparent; }"
                                        "QLabel#packageStatus { color: %4; }")
                             .arg(colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb),
                                  colors.textColor().name(QColor::HexArgb), colors.colorLoss().name(QColor::HexArgb)));
}
