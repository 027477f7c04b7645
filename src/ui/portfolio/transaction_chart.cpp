/*
 * Loads the account summary of the current exchange and draws it as a ring and a table, both
 * filled from the slices of one model. loadChartData() starts a request; its answer goes through
 * applyAnswer() into the model, and refresh() then rebuilds both views. Turning the hide-balance
 * switch runs refresh() without a new load. A generation number tells the newest load from older
 * ones, and a pending count covers those still running. A click on a row stores the asset's name
 * in the shared overview and asks for the Assets page.
 */
#include "ui/portfolio/transaction_chart.h"

#include "core/debug_log.h"
#include "core/velmora_size.h"
#include "state/main_state.h"
#include "ui/portfolio/doughnut_view.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/circular_coin_image.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QRandomGenerator>
#include <QTableWidget>

using PortfolioTexts::pick;

namespace {

// Used both for the rows and for the table's total height in refresh(), so the two cannot drift
// apart.
constexpr int kRowHeight = 34;
constexpr int kLogoSize = 18;

} // namespace

TransactionChart::TransactionChart(std::shared_ptr<MainState> mainState, QString exchangeName,
                                   std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), exchangeName_(std::move(exchangeName)),
      onSelect_(std::move(onSelect)), model_(QRandomGenerator::global()->generate())
{
    setObjectName(QStringLiteral("transactionChart"));
    cards_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    cards_->setContentsMargins(16, 0, 16, 0);
    cards_->setSpacing(12);

    doughnutCard_ = new QFrame(this);
    doughnutCard_->setObjectName(QStringLiteral("doughnutCard"));
    auto *ring = new QVBoxLayout(doughnutCard_);
    ring->setContentsMargins(8, 8, 8, 8);
    doughnut_ = new DoughnutView(doughnutCard_);
    doughnut_->setFixedHeight(300);
    // The hole's text is fetched through this callback instead of being stored, so refreshCentre()
    // needs only a repaint to bring it up to date.
    doughnut_->setCentreSource([this] { return centreText(); });
    ring->addWidget(doughnut_);
    cards_->addWidget(doughnutCard_, 1, Qt::AlignTop);

    tableColumn_ = new QWidget(this);
    auto *column = new QVBoxLayout(tableColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    heading_ = new QLabel(tableColumn_);
    heading_->setObjectName(QStringLiteral("doughnutHeading"));
    column->addWidget(heading_);
    tableCard_ = new QFrame(tableColumn_);
    tableCard_->setObjectName(QStringLiteral("doughnutTableCard"));
    auto *tableBox = new QVBoxLayout(tableCard_);
    tableBox->setContentsMargins(8, 8, 8, 8);
    table_ = new QTableWidget(0, 4, tableCard_);
    table_->setObjectName(QStringLiteral("doughnutTable"));
    table_->setHorizontalHeaderLabels({QString(), pick(QStringLiteral("Amount"), QStringLiteral("Anzahl")), QStringLiteral("Asset"),
                                       pick(QStringLiteral("Total value"), QStringLiteral("Gesamtwert Aktuell"))});
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header items exist only once setHorizontalHeaderLabels() has run; before that,
    // horizontalHeaderItem(3) would be null.
    table_->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The call above sets the mode for every column, so the logo column must be fixed after it.
    // The other three share the remaining width.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table_->horizontalHeader()->resizeSection(0, 40);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setCursor(Qt::PointingHandCursor);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });
    tableBox->addWidget(table_);
    column->addWidget(tableCard_);
    cards_->addWidget(tableColumn_, 1, Qt::AlignTop);

    // The hole and the table's amounts and values are masked (or shown again) as soon as the eye turns.
    connect(&state_->userOverview, &UserOverview::changed, this, &TransactionChart::refreshCentre);
    connect(&state_->userOverview, &UserOverview::hideBalanceChanged, this, &TransactionChart::refresh);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &TransactionChart::applyColours);
    // The widgets must exist by now. refresh() draws the still empty model first, so the chart has
    // its heading and height while the load runs.
    applyColours();
    refresh();
    loadChartData();
}

void TransactionChart::update(const QString &exchangeName)
{
    // Page redraws also come with the exchange unchanged, for instance when balances are hidden;
    // those end here without a request.
    if (exchangeName == exchangeName_)
        return;
    exchangeName_ = exchangeName;
    loadChartData();
}

void TransactionChart::loadChartData()
{
    // An exchange change while a load runs: only the newest answer is drawn.
    const int generation = ++generation_;
    ++loads_;
    // Counted apart from generation_, since a superseded load still runs: with two loads out,
    // pending_ is 2 and idle() stays false until both have ended.
    ++pending_;
    const std::shared_ptr<IExchangeAPI> connector = state_->exchangeAPI();
    // The connector's own name wins; the name handed in by the page serves only when there is no
    // connector.
    const QString exchange = connector ? connector->getExchangeName() : exchangeName_;
    runFor(
        this, state_->backendAPI->getAccountInfo(exchange),
        [this, generation](const QList<AccountAssetInfo> &answer) {
            --pending_;
            applyAnswer(generation, answer);
        },
        [this, generation](const std::exception &e) {
            --pending_;
            if (generation == generation_)
                debugLog(QString::fromUtf8(e.what()));
        });
}

void TransactionChart::applyAnswer(int generation, const QList<AccountAssetInfo> &answer)
{
    // Example: load 1 asks for one exchange, a switch starts load 2, and generation_ is 2. If
    // answer 1 comes last it carries 1, so it is dropped and the newer holdings stay.
    if (generation != generation_)
        return;
    try {
        model_.apply(answer);
        debugLog(QStringLiteral("Holdings chart filled: %1 slices").arg(model_.sliceCount()));
    } catch (const std::exception &e) {
        // Nothing is shown to the user: the chart keeps what it had (and the slices built before the fault).
        debugLog(QString::fromUtf8(e.what()));
    }
    // Runs after a fault too, so that the views match whatever the model now holds.
    refresh();
}

void TransactionChart::refresh()
{
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    const QList<DoughnutRules::ChartData> &slices = model_.slices();
    doughnut_->setSlices(slices);
    refreshCentre();
    heading_->setText(DoughnutRules::heading(model_.sliceCount()));
    table_->clearContents();
    table_->setRowCount(int(slices.size()));
    // Row n shows slice n. selectRow() relies on this order to turn a clicked row back into an
    // asset.
    for (int row = 0; row < slices.size(); ++row) {
        const DoughnutRules::ChartData &slice = slices.at(row);
        if (slice.balance.logo && !slice.balance.logo->isEmpty()) {
            auto *holder = new QWidget(table_);
            auto *box = new QHBoxLayout(holder);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(new CircularCoinImage(slice.balance.logo, kLogoSize, kLogoSize, holder), 0, Qt::AlignCenter);
            // Lets a click on the logo through to the table, so that cellClicked is reported for
            // this column as well.
            holder->setAttribute(Qt::WA_TransparentForMouseEvents);
            table_->setCellWidget(row, 0, holder);
        }
        // The table takes ownership of the items; clearContents() above deleted those of the
        // previous fill.
        table_->setItem(row, 1, new QTableWidgetItem(DoughnutRules::amountText(slice, state_->userOverview.hideBalance)));
        table_->setItem(row, 2, new QTableWidgetItem(slice.name));
        auto *value = new QTableWidgetItem(DoughnutRules::valueText(symbol, slice, state_->userOverview.hideBalance));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, 3, value);
    }
    // The page scrolls, not the table: it is as high as its rows.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + kRowHeight * int(slices.size()) + 4);
}

void TransactionChart::refreshCentre()
{
    doughnut_->update();
}

QString TransactionChart::centreText() const
{
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    return DoughnutRules::centreText(symbol, model_.summary(), state_->userOverview.hideBalance);
}

void TransactionChart::selectRow(int row)
{
    if (row < 0 || row >= model_.slices().size())
        return;
    const QString name = model_.slices().at(row).name;
    // The text is set before the switch: the Assets page is built during the switch and reads it then.
    state_->userOverview.assetSearchText = name;
    if (onSelect_)
        onSelect_(kAssetsPage);
}

void TransactionChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Side by side, each half the width, on a desktop-sized window; one above the other otherwise.
    const bool desktop = window() && VelmoraSize::getFormFactor(QSizeF(window()->size())) == ScreenType::Desktop;
    // Judged by the size of the whole window, so the chart's own width plays no part. Until the
    // first resize event the cards stand one above the other, as the constructor set them.
    cards_->setDirection(desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TransactionChart::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The object name limits the style to that one frame. QLabel and QTableWidget are QFrame
    // subclasses too, so a plain QFrame selector would give the border to them as well.
    const QString card = QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }");
    doughnutCard_->setStyleSheet(card.arg(doughnutCard_->objectName(), colors.assetCardColor().name(QColor::HexArgb),
                                          colors.getContainerBorder().name(QColor::HexArgb)));
    tableCard_->setStyleSheet(card.arg(tableCard_->objectName(), colors.assetCardColor().name(QColor::HexArgb),
                                       colors.getContainerBorder().name(QColor::HexArgb)));
    heading_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;").arg(colors.textColor().name(QColor::HexArgb)));
    // The rows are light grey in both themes, so their text is dark in both.
    table_->setStyleSheet(QStringLiteral("QTableWidget { background: #F3F4F6; alternate-background-color: #E5E7EB; color: #1F2937;"
                                         " border: none; border-radius: 8px; }"
                                         "QHeaderView::section { background: transparent; color: %1; border: none; padding: 4px; font-weight: 600; }"
                                         "QTableCornerButton::section { background: transparent; border: none; }")
                              .arg(colors.textColorGrey().name(QColor::HexArgb)));
}
