/*
 * Builds the page once as an app bar above a scrolling column and afterwards only refreshes it.
 * The exchange selector calls onExchangeUpdate(), which drops the cached overview in the shared
 * MainState and runs refresh(), where the current exchange name is read again and passed to the
 * chart. Colours take their own path, from ColorNotifier::changed to applyColours(). The child
 * pointers are set in the constructor before refresh() first runs, and it uses them unchecked.
 */
#include "ui/shell/portfolio_page.h"

#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/portfolio/portfolio_value_actions_card.h"
#include "ui/portfolio/transaction_chart.h"
#include "ui/shell/app_bar.h"
#include "ui/shell/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The header: the selected exchange's tint behind the portfolio value card.
class PortfolioHeader : public QWidget
{
public:
    explicit PortfolioHeader(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("portfolioHeader"));
        setFixedHeight(PortfolioPage::kHeaderHeight);
        // The page's constructor fetches this layout through layout() and casts it to QVBoxLayout,
        // so it has to exist and keep that type.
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
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AppBar(this);
    title_ = new AppTitleWidget(state_, bar);
    bar->addLeading(title_);
    bar->addAction(new SelectExchangeWidget(state_, [this] { onExchangeUpdate(); }, bar));
    column->addWidget(bar);

    // applyColours() finds the scroll area by this object name and uses the result unchecked, so a
    // rename has to be made in both places.
    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("portfolioScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(12);
    setupCard_ = new SetupNotCompletedCard(state_, {}, body);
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
    // The chart's constructor takes the name before refresh() has run, so it is worked out here
    // with the same fallback to an empty string.
    chartExchange_ = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    chart_ = new TransactionChart(state_, chartExchange_, changeTab_, body);
    bodyColumn->addWidget(chart_);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Comes after the building steps, since refresh() dereferences the title, card, header and
    // chart created above.
    refresh();
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &PortfolioPage::applyColours);
}

void PortfolioPage::onExchangeUpdate()
{
    // The cache is dropped first: widgets refreshed afterwards could otherwise still find the
    // previous exchange's overview.
    state_->userOverview.invalidateCache();
    refresh();
    // The card follows the page's redraws after an exchange change (not its first build).
    valueCard_->update();
}

QString PortfolioPage::chartExchange() const
{
    return chartExchange_;
}

void PortfolioPage::refresh()
{
    // Without an exchange API the name is empty, and the chart is updated with that empty name.
    chartExchange_ = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    chart_->update(chartExchange_);
    setupCard_->refresh();
    title_->refresh();
    // The tint is drawn in paintEvent(), so a repaint request is enough to show the new
    // exchange's.
    header_->update();
}

void PortfolioPage::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = colors.background().name(QColor::HexArgb);
    findChild<QScrollArea *>(QStringLiteral("portfolioScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }").arg(bg));
}
