/*
 * Builds the Portfolio tab and keeps its parts in step with the selected exchange. The constructor
 * stacks the shared app bar over a scrolling column with the set-up reminder, the tinted header
 * holding the value card, and the holdings chart. Two callbacks given to the bar drive later
 * changes: one only redraws, the other first drops the cached overview. Both end in redraw(),
 * which runs refresh() for title, reminder, chart and header, then updates the value card. Colours
 * take a separate path, from the ColorNotifier signal to applyColours().
 */
#include "ui/portfolio/portfolio_page.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/portfolio/asset_total_value_widget.h"
#include "ui/cards/available_balance_widget.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/portfolio/portfolio_value_actions_card.h"
#include "ui/portfolio/transaction_chart.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/widgets/tab_app_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The header: the selected exchange's tint behind the portfolio value card.
class PortfolioHeader : public QWidget
{
public:
    explicit PortfolioHeader(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("portfolioHeader"));
        setFixedHeight(PortfolioPage::kHeaderHeight);
        // The page's constructor casts this layout back to QVBoxLayout to add the card row, so its
        // type must stay the same.
        new QVBoxLayout(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SelectExchangeWidget::paintExchangeBoxDecoration(p, rect());
    }
};

} // namespace

PortfolioPage::PortfolioPage(std::shared_ptr<MainState> state, std::function<void(int)> changeTab, ScreenServices services,
                             QWidget *parent)
    : QWidget(parent), state_(std::move(state)), changeTab_(std::move(changeTab))
{
    setObjectName(QStringLiteral("PortfolioPage"));
    // A child widget paints its palette's Window colour only with this set; applyColours() relies
    // on it.
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The same bar as the other tabs: feedback, hide balances, exchange, notifications.
    const TabAppBar bar = TabAppBar::create(state_, [this] { redraw(); }, [this] { onExchangeUpdate(); }, this);
    title_ = bar.title;
    column->addWidget(bar.bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("portfolioScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(12);
    setupCard_ = new SetupNotCompletedCard(state_, services, body);
    bodyColumn->addWidget(setupCard_, 0, Qt::AlignHCenter);
    header_ = new PortfolioHeader(body);
    valueCard_ = new PortfolioValueActionsCard(state_, services, header_);
    // Centred, as wide as the header allows up to its own maximum.
    auto *cardRow = new QHBoxLayout;
    cardRow->addStretch(0);
    cardRow->addWidget(valueCard_, 1);
    cardRow->addStretch(0);
    static_cast<QVBoxLayout *>(header_->layout())->addLayout(cardRow);
    bodyColumn->addWidget(header_);
    // Set before the chart is built, from the same source refresh() reads. The chart starts its
    // own load, and the refresh() below then hands it an equal name, which starts no second one.
    chartExchange_ = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    chart_ = new TransactionChart(state_, chartExchange_, changeTab_, body);
    bodyColumn->addWidget(chart_);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    refresh();
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &PortfolioPage::applyColours);
}

void PortfolioPage::onExchangeUpdate()
{
    // Comes first, so the redraw does not read figures cached for the exchange just left.
    state_->userOverview.invalidateCache();
    redraw();
}

void PortfolioPage::redraw()
{
    refresh();
    // The card follows the page's redraws (an exchange change, the hide-balances eye), not its first build.
    valueCard_->update();
    // Whether the figures are masked, never the figures themselves.
    // A line without a figure ("Api key must be setup", a failure) is "absent": there is nothing to mask.
    const auto masked = [](const QLabel *label) {
        if (label->text() == PortfolioTexts::kHidden)
            return QStringLiteral("hidden");
        // One digit is enough: "€12,345.67" counts as shown, while "Api key must be setup" has
        // none and counts as absent.
        const bool figure = std::any_of(label->text().cbegin(), label->text().cend(), [](QChar c) { return c.isDigit(); });
        return figure ? QStringLiteral("shown") : QStringLiteral("absent");
    };
    debugLog(QStringLiteral("Portfolio figures: value %1, balance %2")
                 .arg(masked(valueCard_->totalValue()->valueLabel()), masked(valueCard_->availableBalance()->amountLabel())));
}

QString PortfolioPage::chartExchange() const
{
    return chartExchange_;
}

void PortfolioPage::refresh()
{
    // Without a connector the name is empty, and the chart gets that empty name like any other.
    chartExchange_ = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    chart_->update(chartExchange_);
    setupCard_->refresh();
    title_->refresh();
    // Only schedules a repaint; paintEvent() then draws the tint anew.
    header_->update();
}

void PortfolioPage::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = colors.background().name(QColor::HexArgb);
    // The name must match the one passed to ScrollBody::create() in the constructor, as
    // findChild() returns null for an unknown name.
    findChild<QScrollArea *>(QStringLiteral("portfolioScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }").arg(bg));
}
