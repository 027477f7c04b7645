/*
 * Shows the unrealized profit and loss of the current exchange's account side by side, each with
 * an info button. The constructor builds both columns and starts the first request; later ones
 * start when update() brings a changed refresh counter. load() only records the outcome in the
 * status, the two values and the failure kind, and refresh() draws the labels from that state.
 * Redrawing therefore never contacts the backend and can be repeated at will.
 */
#include "ui/portfolio/not_realized_profit_and_loss.h"

#include "core/debug_log.h"
#include "model/account_asset_info.h"
#include "state/main_state.h"
#include "ui/cards/portfolio_amount.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0x16, 0xa3, 0x4a);
const QColor kRed(0xdc, 0x26, 0x26);
} // namespace

// column() sets profit_ and loss_, so naming the labels and calling load(), which ends in a redraw
// of both, must come after the two columns. Taking over the counter here keeps a first update()
// with the same number from loading again.
NotRealizedProfitAndLoss::NotRealizedProfitAndLoss(std::shared_ptr<MainState> state, ScreenServices services,
                                                   int refreshCounter, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), refreshCounter_(refreshCounter)
{
    setObjectName(QStringLiteral("notRealizedProfitAndLoss"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(column(PortfolioTexts::pick(QStringLiteral("Profit"), QStringLiteral("Gewinn")),
                          PortfolioTexts::pick(QStringLiteral("This is the not realized profit."),
                                               QStringLiteral("Das ist der nicht realisierte Gewinn")),
                          profit_),
                   1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    row->addWidget(line);
    row->addWidget(column(PortfolioTexts::pick(QStringLiteral("Loss"), QStringLiteral("Verlust")),
                          PortfolioTexts::pick(QStringLiteral("This is the not realized loss"),
                                               QStringLiteral("Das ist der nicht realisierte Verlust")),
                          loss_),
                   1);
    profit_->setObjectName(QStringLiteral("notRealizedProfit"));
    loss_->setObjectName(QStringLiteral("notRealizedLoss"));
    load();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &NotRealizedProfitAndLoss::refresh);
}

// The amount label is handed back through the pointer reference, so the caller's member points to
// it afterwards; the returned box is what goes into the layout.
QWidget *NotRealizedProfitAndLoss::column(const QString &heading, const QString &info, QLabel *&value)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(heading, box);
    auto *infoButton = new QToolButton(box);
    infoButton->setText(QStringLiteral("i"));
    infoButton->setFixedSize(22, 22);
    connect(infoButton, &QToolButton::clicked, this, [this, info] {
        runFor(this, showInfoDialog(this, info, ColorNotifier::shared()), [](const std::optional<QString> &) {});
    });
    head->addStretch(1);
    head->addWidget(title);
    head->addWidget(infoButton);
    head->addStretch(1);
    column->addLayout(head);
    value = new QLabel(box);
    value->setProperty("fontPx", 18);
    column->addWidget(value, 0, Qt::AlignHCenter);
    auto *caption = new QLabel(PortfolioTexts::pick(QStringLiteral("Not realized"), QStringLiteral("Nicht realisiert")), box);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    plain_ << title << caption;
    return box;
}

// The counter is compared for inequality, not order: 3 after 3 only redraws, 4 after 3 also loads.
// The redraw happens either way, so a switched balance visibility shows without a new request.
void NotRealizedProfitAndLoss::update(int refreshCounter)
{
    if (refreshCounter != refreshCounter_) {
        refreshCounter_ = refreshCounter;
        load();
    }
    refresh();
}

void NotRealizedProfitAndLoss::load()
{
    const QString exchange = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    // Each load takes a new number and its callbacks compare against the latest. If load 5 starts
    // while 4 is still running, the answer to 4 is dropped whenever it arrives.
    const quint64 generation = ++generation_;
    // Set before the request starts, so that even an immediate answer would not be overwritten by
    // pending.
    status_ = Status::pending;
    runFor(
        this, state_->backendAPI->getAccountInfo(exchange),
        [this, generation](const QList<AccountAssetInfo> &infos) {
            if (generation != generation_)
                return;
            // Only the first entry counts; an empty list is not a failure but shows the empty
            // info's amounts.
            const AccountAssetInfo info = infos.isEmpty() ? AccountAssetInfo::empty() : infos.first();
            profit_value_ = info.notRealizedProfit;
            loss_value_ = info.notRealizedLoss;
            status_ = Status::done;
            refresh();
        },
        [this, generation](const std::exception &e) {
            // A late failure of an older load must not replace the newer one's result.
            if (generation != generation_)
                return;
            debugLog(QString::fromUtf8(e.what()));
            status_ = Status::failed;
            failure_ = PortfolioAmount::failureOf(e);
            refresh();
        });
    // Puts the placeholder up while the answer is outstanding, in place of the previous amounts.
    refresh();
}

void NotRealizedProfitAndLoss::refresh()
{
    using PortfolioAmount::Shown;
    const ColorNotifier &colors = ColorNotifier::shared();
    // The first selector matches this class by name, so renaming the class means changing the
    // string too.
    setStyleSheet(QStringLiteral("NotRealizedProfitAndLoss { background: %1; border-radius: 12px; }"
                                 "QLabel { background: transparent; color: %2; } QToolButton { border: 1px solid %2; border-radius: 9px; color: %2; background: transparent; }")
                      .arg(colors.background().name(QColor::HexArgb), colors.textColor().name(QColor::HexArgb)));
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    Shown shown = Shown::value;
    // Hiding is tested first and wins over pending and failed, so with hidden balances neither the
    // placeholder nor an error appears. The stored values stay intact and return on the next
    // redraw after unhiding.
    if (state_->userOverview.hideBalance)
        shown = Shown::hidden;
    else if (status_ == Status::pending)
        shown = Shown::placeholder;
    else if (status_ == Status::failed)
        shown = failure_;
    PortfolioAmount::show(profit_, shown, PortfolioAmount::text(symbol, profit_value_), kGreen);
    PortfolioAmount::show(loss_, shown, PortfolioAmount::text(symbol, loss_value_), kRed);
}
