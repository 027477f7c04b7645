/*
 * Shows a page that sells a list of orders and buys them back, from the preview of the cards to
 * the final tally. The constructor builds all panels once, and redraw() shows or hides them from
 * four flags: summaryShown_, statusShown_, running_ and finished_. Sliding the summary's control
 * starts realize(), which claims the positions, hands the work to RealizeLossesRun::run() and
 * receives its progress through hooks that end in addLine(). The coroutine can outlive the page,
 * so after its await it reaches the page only through a QPointer and uses local copies of what
 * else it needs.
 */
#include "ui/batch/realize_losses_and_rebuy.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/velmora_size.h"
#include "state/main_state.h"
#include "ui/batch/inert_cards.h"
#include "ui/batch/realize_losses_run.h"
#include "ui/nav/navigator.h"
#include "ui/widgets/aspect_ratio_grid_layout.h"
#include "ui/cards/asset_card.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/position_notices.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using PortfolioTexts::pick;

namespace {

// Caps the content widget and also the width from which relayoutGrid() derives the columns; the
// two have to agree.
constexpr int kMaxContentWidth = 1100;

QString hex(const QColor &c)
{
    // HexArgb keeps the alpha channel, which a style sheet understands: opaque black becomes
    // #ff000000.
    return c.name(QColor::HexArgb);
}

} // namespace

// Stacks the bar, the scrolling content, the summary panel and the status panel in one column. The
// panels exist from the start, so the other methods use their pointers without a check; which of
// them is visible is left to redraw().
RealizeLossesAndRebuy::RealizeLossesAndRebuy(std::shared_ptr<MainState> mainState, QList<Order> orders,
                                             ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), orders_(std::move(orders)), services_(std::move(services))
{
    setObjectName(QStringLiteral("RealizeLossesAndRebuy"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new PushedPageBar(services_.navigator, pick(QStringLiteral("Realize Losses"), QStringLiteral("Verluste realisieren")),
                             false, this);
    // Looked up by object name inside the bar. The result can be null, which is why redraw() tests
    // it before use.
    back_ = bar_->findChild<QWidget *>(QStringLiteral("backButton"));
    column->addWidget(bar_);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("realizeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(body);
    content_->setMaximumWidth(kMaxContentWidth);
    bodyRow->addWidget(content_, 1);
    auto *col = new QVBoxLayout(content_);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    auto *info = new QLabel(pick(QStringLiteral("You can realize your losses and rebuy the assets with this tool."),
                                 QStringLiteral("Du kannst die Verluste realisieren und die Positionen mit dem Tool wieder kaufen.")),
                            content_);
    info->setObjectName(QStringLiteral("realizeInfoCard"));
    info->setWordWrap(true);
    info->setMargin(14);
    col->addWidget(info);

    showSummaryCard_ = new QWidget(content_);
    showSummaryCard_->setObjectName(QStringLiteral("showSummaryCard"));
    showSummaryCard_->setAttribute(Qt::WA_StyledBackground);
    auto *cardRow = new QHBoxLayout(showSummaryCard_);
    auto *toggle = new QPushButton(QStringLiteral("Show summary"), showSummaryCard_);
    toggle->setObjectName(QStringLiteral("showSummaryButton"));
    toggle->setCursor(Qt::PointingHandCursor);
    // Goes through setSummaryShown() rather than the flag, so the toggle cannot bring the summary
    // back during or after a run.
    connect(toggle, &QPushButton::clicked, this, [this] { setSummaryShown(!summaryShown_); });
    cardRow->addWidget(toggle);
    cardRow->addStretch(1);
    col->addWidget(showSummaryCard_);

    auto *cards = new QWidget(content_);
    cards->setObjectName(QStringLiteral("realizeCards"));
    grid_ = new AspectRatioGridLayout(cards);
    grid_->setContentsMargins(0, 0, 0, 0);
    for (const Order &order : orders_) {
        // Built unselected, without a sell button and with empty callbacks; makeInert() then keeps
        // presses from reaching the card's own open and long-press handling.
        auto *card = new AssetCard(state_, services_, order, false, false, {}, cards);
        makeInert(card);
        grid_->addWidget(card);
    }
    col->addWidget(cards);
    col->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    summary_ = new QWidget(this);
    summary_->setObjectName(QStringLiteral("realizeSummary"));
    summary_->setAttribute(Qt::WA_StyledBackground);
    summary_->setFixedHeight(200);
    auto *summaryCol = new QVBoxLayout(summary_);
    summaryCol->setContentsMargins(16, 10, 16, 10);
    // Without an exchange API the symbol stays empty, and the loss is shown as a bare amount.
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    loss_ = new QLabel(RealizeLossesRun::lossText(orders_, symbol), summary_);
    loss_->setObjectName(QStringLiteral("lossText"));
    count_ = new QLabel(RealizeLossesRun::countText(orders_), summary_);
    count_->setObjectName(QStringLiteral("countText"));
    count_->setWordWrap(true);
    summaryCol->addWidget(loss_);
    summaryCol->addWidget(count_);
    SubmitSliderButton::Params slide;
    slide.mainState = state_;
    slide.label = pick(QStringLiteral("Realize Losses"), QStringLiteral("Verluste realisieren"));
    slide.inputInvalid = false;
    // The slider receives the task itself, whose result is true only for a run with nothing failed
    // and nothing unknown.
    slide.onSubmit = [this] { return realize(); };
    slider_ = new SubmitSliderButton(slide, summary_);
    summaryCol->addWidget(slider_);
    auto *hide = new QPushButton(QStringLiteral("Hide Summary"), summary_);
    hide->setObjectName(QStringLiteral("hideSummaryButton"));
    connect(hide, &QPushButton::clicked, this, [this] { setSummaryShown(false); });
    summaryCol->addWidget(hide, 0, Qt::AlignHCenter);
    column->addWidget(summary_);

    statusScroll_ = new QScrollArea(this);
    statusScroll_->setObjectName(QStringLiteral("statusPanel"));
    statusScroll_->setWidgetResizable(true);
    statusScroll_->setFixedHeight(400);
    auto *statusBody = new QWidget(statusScroll_);
    auto *statusCol = new QVBoxLayout(statusBody);
    statusCol->setContentsMargins(16, 10, 16, 10);
    auto *heading = new QLabel(QStringLiteral("Starting sell process"), statusBody);
    heading->setObjectName(QStringLiteral("statusHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    statusCol->addWidget(heading);
    statusText_ = new QLabel(statusBody);
    statusText_->setObjectName(QStringLiteral("statusLines"));
    statusText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusCol->addWidget(statusText_);
    done_ = new QPushButton(QStringLiteral("Zurück zu Meine Assets"), statusBody);
    done_->setObjectName(QStringLiteral("backToAssetsButton"));
    connect(done_, &QPushButton::clicked, this, [this] { leaveToMainWindow(); });
    statusCol->addWidget(done_, 0, Qt::AlignLeft);
    statusCol->addStretch(1);
    statusScroll_->setWidget(statusBody);
    column->addWidget(statusScroll_);

    // These calls come after all widgets are made: applyColours() finds some of them by name and
    // dereferences the result, relayoutGrid() needs grid_, and redraw() needs every panel.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &RealizeLossesAndRebuy::applyColours);
    relayoutGrid();
    redraw();
    // A position of this screen sold, deleted or touched elsewhere before the run started: the summary
    // is stale, and the run would sell what is gone.
    PositionNotices::follow(
        this,
        [this](qint64 id) {
            return std::any_of(orders_.begin(), orders_.end(), [id](const Order &order) { return order.id == id; });
        },
        [this](qint64, PositionChange change) {
            // An edit leaves the page open. During a run the page must stay to show its lines, and
            // afterwards it is left through realize() or the button below the status lines.
            if (!running_ && !finished_ && change != PositionChange::Edited && services_.navigator)
                services_.navigator->close(this, PositionNotices::word(change));
        });
}

int RealizeLossesAndRebuy::columnsFor(int contentWidth)
{
    // The limits are exclusive: 921 gives three columns, 920 gives two, 641 still two and 640 one.
    if (contentWidth > 920)
        return 3;
    if (contentWidth > 640)
        return 2;
    return 1;
}

void RealizeLossesAndRebuy::setSummaryShown(bool shown)
{
    // Once a run started the summary and its control are gone for good: only one run per screen.
    summaryShown_ = shown && !running_ && !finished_;
    redraw();
}

// Runs the whole action once. The flags are checked and set without a suspension in between, so a
// second slide cannot slip past the first. It returns false when it did not start, and otherwise
// whether the tally was clean.
QCoro::Task<bool> RealizeLossesAndRebuy::realize()
{
    if (running_ || finished_)
        co_return false;
    // Another run (a sale, a batch, this screen opened a second time) may hold a position between its
    // sale and its rebuy; the claim is held until this run has ended, whatever becomes of the screen.
    PositionsInFlight::Claim claim = PositionsInFlight::shared().claim(orders_);
    // A refused claim leaves the flags untouched, so the summary stays and the user can slide
    // again later.
    if (!claim) {
        showTopSnackbarMessage(PositionsInFlight::refusalText(), SnackBarType::error, window());
        co_return false;
    }
    debugLog(QStringLiteral("Realize losses of ") + QString::number(orders_.size()) + QStringLiteral(" orders"));
    statusShown_ = true;
    running_ = true;
    summaryShown_ = false;
    // Drawn before the first await: the back button and the summary are gone and the status panel
    // is visible before any request is sent.
    redraw();

    // The run goes on when the screen is closed; its tally then shows on the main window.
    const OutcomeNotice notice(this);
    // A sale and a rebuy per position, and the pause between them.
    const MoneyActionGuard moneyAction(kMoneyActionDeadline * (2 * std::max<qsizetype>(1, orders_.size()) + 1));
    // From here on the page may be deleted while the run waits. Everything needed after the await
    // is therefore copied into locals, and members are touched only after testing self.
    QPointer<RealizeLossesAndRebuy> self(this);
    const QObject *source = this;
    std::shared_ptr<MainState> state = state_;
    QPointer<Navigator> navigator = services_.navigator;
    RealizeLossesRun::Hooks hooks;
    hooks.delay = services_.delay;
    if (services_.clock)
        hooks.clock = [clock = services_.clock] { return clock(); };
    // Told to every page of those positions once the run has ended and given them back.
    auto saleEnds = std::make_shared<QList<std::pair<qint64, bool>>>();
    hooks.onSaleEnded = [saleEnds](qint64 id, bool confirmed) { saleEnds->append({id, confirmed}); };
    hooks.onLine = [self](QString line) {
        // Once the screen is closed the lines go to the debug log only.
        if (self)
            self->addLine(line);
    };
    // The API pointer and the orders are passed by value, so the run keeps its own copies and does
    // not read orders_ from a page that may be gone.
    QCoro::Task<RealizeLossesRun::Tally> run = RealizeLossesRun::run(state->exchangeAPI(), orders_, std::move(hooks));
    const RealizeLossesRun::Tally tally = co_await std::move(run);
    // Released before the announcements, so that whoever reacts to one by acting on the position
    // no longer meets this run's claim.
    claim.release();
    // A confirmed sale is announced as Sold even when the rebuy went through, an unanswered one as
    // Changed. A refused sale was never recorded and is not announced. running_ is still true
    // here, so this page's own follower does not close it.
    for (const auto &[id, confirmed] : std::as_const(*saleEnds))
        PositionNotices::shared().announce(id, confirmed ? PositionChange::Sold : PositionChange::Changed, source);
    // The positions changed under every view that shows them.
    state->userOverview.announceFiguresChanged();
    if (self) {
        // Both flags change before the redraw: the button back to the assets appears, while the
        // back button and the summary card stay hidden because finished_ takes over from running_.
        self->running_ = false;
        self->finished_ = true;
        self->redraw();
    }
    // The details below this screen show the amount from before the run: the run ends on the main
    // window, with its tally (this screen closes with whatever stands above it).
    if (self && navigator && navigator->contains(self.data()))
        navigator->returnToMainWindow();
    // Unknown outranks failed: with one of each, the notice gets the type for an unknown outcome,
    // while its text still names both counts.
    notice.show(RealizeLossesRun::tallyText(tally), tally.unknown > 0 ? MoneyOutcomes::snackBarType(MoneyOutcome::Unknown)
                                                    : tally.failed > 0 ? SnackBarType::error
                                                                       : SnackBarType::success);
    co_return tally.clean();
}

void RealizeLossesAndRebuy::leaveToMainWindow()
{
    if (services_.navigator)
        services_.navigator->returnToMainWindow();
}

void RealizeLossesAndRebuy::addLine(const QString &line)
{
    // lines_ holds the full log and redraw() rebuilds the label from it; the panel is then
    // scrolled down so that the newest line can be followed.
    lines_.append(line);
    redraw();
    statusScroll_->verticalScrollBar()->setValue(statusScroll_->verticalScrollBar()->maximum());
}

// Derives all visibility from the flags, so call it after changing one. Before a run the back
// button and the summary card show, during it the status panel, and after it the status panel with
// done_.
void RealizeLossesAndRebuy::redraw()
{
    if (back_)
        back_->setVisible(!running_ && !finished_);
    showSummaryCard_->setVisible(!running_ && !finished_);
    summary_->setVisible(summaryShown_);
    statusScroll_->setVisible(statusShown_);
    statusText_->setText(lines_.join(QLatin1Char('\n')));
    done_->setVisible(finished_);
}

void RealizeLossesAndRebuy::relayoutGrid()
{
    // A page 1400 wide counts as 1100 and gets three columns; one 700 wide gets two.
    const int contentWidth = std::min(width(), kMaxContentWidth);
    grid_->setColumns(columnsFor(contentWidth));
    const QWidget *top = window();
    // The form factor and the height come from the whole window, not from this page, whose own
    // size serves only if there is no window.
    const QSizeF windowSize = top ? QSizeF(top->size()) : QSizeF(size());
    const bool desktop = VelmoraSize::getFormFactor(windowSize) == ScreenType::Desktop;
    grid_->setSpacings(5, desktop ? 0 : 5);
    grid_->setAspectRatio(getAssetChildAspectRatio(windowSize.height(), contentWidth));
}

void RealizeLossesAndRebuy::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayoutGrid();
}

void RealizeLossesAndRebuy::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    // The palette colours the page itself, which works because the constructor turned on
    // autoFillBackground; the child panels get style sheets instead.
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = hex(colors.textColor());
    const QString card = hex(colors.assetCardColor());
    const QString border = hex(colors.getContainerBorder());
    // The names here must match those set in the constructor, since the lookup result is used
    // without a null check.
    findChild<QScrollArea *>(QStringLiteral("realizeScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(hex(colors.background())));
    // Bare declarations without a selector, so that the summary and the status panel can each put
    // them into a rule of their own.
    const QString panel = QStringLiteral("background: %1; color: %2; border-top: 1px solid %3;").arg(card, text, border);
    findChild<QLabel *>(QStringLiteral("realizeInfoCard"))
        ->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(card, text, border));
    // The id selector keeps the border and background on the card itself instead of passing them
    // to the button inside.
    showSummaryCard_->setStyleSheet(
        QStringLiteral("#showSummaryCard { background: %1; border: 1px solid %2; border-radius: 12px; }").arg(card, border)
        + colors.getButtonStyle());
    // The two-argument arg() fills both places in one pass, so the inserted panel text is not
    // searched for placeholders again.
    summary_->setStyleSheet(QStringLiteral("#realizeSummary { %1 } QLabel { color: %2; background: transparent; }").arg(panel, text)
                            + colors.getButtonStyle());
    statusScroll_->setStyleSheet(
        QStringLiteral("QScrollArea { %1 } QScrollArea > QWidget > QWidget { background: %2; } QLabel { color: %3; background: transparent; }")
            .arg(panel, card, text)
        + colors.getButtonStyle());
}
