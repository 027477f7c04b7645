/*
 * Shows the closed trades of one exchange, year and search text, with their sums above them, and
 * exports a year as PDF. A change of exchange, year or search ends in getHistory, which starts a
 * load; its answer fills the list and the sums, and redraw then brings the widgets in line with
 * the stored state. Loads and search waits are numbered, so only the latest of each takes effect.
 * The search text and the export flag live in the shared user overview, not in the tab. The
 * widgets must all exist before the first getHistory, because it redraws at once.
 */
#include "ui/history/history.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/history/history_card_view.h"
#include "ui/history/history_details.h"
#include "ui/history/history_list_model.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/scroll_body.h"
#include "ui/widgets/tab_app_bar.h"
#include "ui/kit/app_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/deposit_button.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/select_year_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using PortfolioTexts::pick;

constexpr int kPanelHeight = 190;
constexpr int kTotalCardHeight = 96;
constexpr int kPanelMaxWidth = 1100;

// The alpha goes into the name as well, as #AARRGGBB: red at alpha 128 becomes #80ff0000. A plain
// name() would lose the transparency.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// Every redraw passes the sheets again; only a different one costs a restyle.
void setSheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

// The exchange-coloured band with the two blocks of sums; the card with the large total overlaps its
// lower edge.
class SummaryBand : public QWidget
{
public:
    SummaryBand(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("historySummary"));
        // The card hangs half below the painted panel, so the band is 190 + 48 + 4 = 242 high.
        // Without the extra half card its lower part would be cut off.
        setFixedHeight(kPanelHeight + kTotalCardHeight / 2 + 4);
    }
    // Both are set by buildSummary after construction; until then a resize skips them.
    QWidget *blocks = nullptr;
    QWidget *card = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SelectExchangeWidget::paintExchangeBoxDecoration(p, QRect(0, 0, width(), kPanelHeight));
    }
    void resizeEvent(QResizeEvent *) override
    {
        // Leaves 16 at each side until the maximum is reached: a width of 800 gives 768 starting
        // at 16, a width of 1200 gives 1100 starting at 50.
        const int inner = std::min(width() - 32, kPanelMaxWidth);
        const int left = (width() - inner) / 2;
        // The blocks run from 12 to 138 and the card starts at 142, so 4 stay free between them. A
        // taller card shortens the blocks by half of its growth.
        if (blocks)
            blocks->setGeometry(left, 12, inner, kPanelHeight - kTotalCardHeight / 2 - 16);
        if (card) {
            const int cardWidth = std::min(inner, 420);
            card->setGeometry((width() - cardWidth) / 2, kPanelHeight - kTotalCardHeight / 2, cardWidth,
                              kTotalCardHeight);
            card->raise();
        }
    }
};

// A turning arc in place of the print icon while an export runs; its timer runs only while shown.
class ExportSpinner : public QWidget
{
public:
    explicit ExportSpinner(QWidget *parent) : QWidget(parent), timer_(new QTimer(this))
    {
        setObjectName(QStringLiteral("historyExportSpinner"));
        setFixedSize(28, 28);
        timer_->setInterval(30);
        QObject::connect(timer_, &QTimer::timeout, this, [this] {
            // 12 degrees every 30 ms make a full turn in 30 steps, about 0.9 seconds. The
            // remainder keeps the angle below 360.
            angle_ = (angle_ + 12) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { timer_->start(); }
    void hideEvent(QHideEvent *) override { timer_->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(ColorNotifier::shared().primaryColor(), 3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise. The negative start
        // therefore turns the arc clockwise, and the span of 270 degrees leaves a quarter open so
        // that the turning can be seen.
        p.drawArc(QRectF(5, 5, 18, 18), -angle_ * 16, 270 * 16);
    }

private:
    QTimer *timer_;
    int angle_ = 0;
};

// A printer drawn in one colour.
QIcon printIcon(const QColor &colour)
{
    QPixmap pixmap(48, 48);
    // 48 pixels at ratio 2 give a drawing area of 24 by 24, which is the scale of all coordinates
    // below and the size of the icon on the button.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.8);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7, 3, 10, 6));          // paper going in
    p.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2); // body
    p.setBrush(colour);
    p.drawRect(QRectF(7, 14, 10, 7));          // paper coming out
    // The line of print lies on the filled sheet, so it takes black on a light colour and white on
    // a dark one.
    p.setPen(QPen(colour.lightness() > 128 ? Qt::black : Qt::white, 1));
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
    // Painting must end before the pixmap is handed to the icon, as a pixmap should not be copied
    // while a painter is active on it.
    p.end();
    return QIcon(pixmap);
}

// The export after the flag went on: downloads, opens only a file this export wrote, and always turns
// the flag off again, also when the tab is gone meanwhile.
QCoro::Task<std::optional<QString>> runExport(std::shared_ptr<MainState> state, QString fileName, QString exchange,
                                              QString language, QString year)
{
    // Stays empty when the download throws or returns no path; the caller reads that as a failed
    // export. The arguments are taken by value because a coroutine would keep only references
    // across its wait, and the shared state keeps the flag reachable to the end.
    std::optional<QString> path;
    try {
        QCoro::Task<std::optional<QString>> download =
            state->backendAPI->downloadHistoryPDF(fileName, exchange, language, year);
        path = co_await std::move(download);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("History export failed: ") + QString::fromUtf8(e.what()));
    }
    if (path) {
        debugLog(QStringLiteral("Storage Path: ") + *path);
        state->backendAPI->openFile(*path);
    }
    state->userOverview.setDownloading(false);
    co_return path;
}

} // namespace

History::History(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(QStringLiteral("History"));
    setAutoFillBackground(true);

    // An unreadable preference must not keep the tab from opening: the error is logged and year_
    // keeps the value it started with.
    try {
        year_ = HistoryRules::normalizedYear(state_->appPrefs.getHistoryYear());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Stored history year unreadable: ") + QString::fromUtf8(e.what()));
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const TabAppBar bar = TabAppBar::create(state_, [this] { redraw(); }, [this] { onExchangeChanged(); }, this);
    title_ = bar.title;
    column->addWidget(bar.bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("historyScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(10);
    bodyColumn->addWidget(buildSummary(body));

    auto *content = new QWidget(body);
    content->setMaximumWidth(2600);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(16, 0, 16, 0);
    contentColumn->setSpacing(8);

    // Heading, year picker and export button.
    auto *headingRow = new QHBoxLayout;
    heading_ = new QLabel(QStringLiteral("History"), content);
    heading_->setObjectName(QStringLiteral("historyHeading"));
    yearPicker_ = new SelectYearWidget(state_, [this](const QString &year) { selectYear(year); }, {}, content);
    export_ = new QToolButton(content);
    export_->setObjectName(IntegrationKeys::getKey(IntegrationKey::generateHistoryPDF));
    export_->setIconSize(QSize(24, 24));
    export_->setToolTip(QStringLiteral("PDF"));
    connect(export_, &QToolButton::clicked, this, &History::exportPdf);
    exportSpinner_ = new ExportSpinner(content);
    // The desktop's stand-in for pulling the list down.
    refresh_ = new QToolButton(content);
    refresh_->setObjectName(QStringLiteral("refreshHistoryButton"));
    refresh_->setToolTip(QStringLiteral("Refresh"));
    connect(refresh_, &QToolButton::clicked, this, [this] { getHistory(year_); });
    headingRow->addWidget(heading_);
    headingRow->addWidget(refresh_);
    headingRow->addStretch(1);
    headingRow->addWidget(yearPicker_);
    headingRow->addWidget(export_);
    headingRow->addWidget(exportSpinner_);
    contentColumn->addLayout(headingRow);

    // Search field with its clear button.
    auto *searchRow = new QHBoxLayout;
    search_ = new QLineEdit(content);
    search_->setObjectName(IntegrationKeys::getKey(IntegrationKey::textFieldHistorySearch));
    search_->setPlaceholderText(pick(QStringLiteral("Search assets..."), QStringLiteral("Assets suchen...")));
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    // The stored search is put back before textChanged is connected further down. Otherwise
    // restoring it would count as typing and start a second load after the debounce.
    search_->setText(state_->userOverview.historySearchText);
    search_->setMinimumHeight(36);
    clear_ = new QToolButton(content);
    clear_->setObjectName(QStringLiteral("clearHistorySearchButton"));
    clear_->setText(QStringLiteral("✕"));
    // Clearing changes the text like typing does, so it takes the same way through onSearchEdited
    // and needs no reload of its own.
    connect(clear_, &QToolButton::clicked, search_, &QLineEdit::clear);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(clear_);
    contentColumn->addLayout(searchRow);

    error_ = new QLabel(content);
    error_->setObjectName(QStringLiteral("historyError"));
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contentColumn->addWidget(error_);

    // One view paints the cards of all closed trades; only those on screen are ever drawn.
    model_ = new HistoryListModel(this);
    list_ = new HistoryCardView(content);
    list_->setModel(model_);
    // The first cards are placeholders, so the view is marked as loading before they arrive and
    // the handler below ignores clicks on them.
    list_->setLoading(true);
    const auto open = [this](const QModelIndex &index) {
        // Under the loading placeholder the cards take no clicks, as the placeholder covers them.
        if (!list_->isLoading())
            openEntry(index.row());
    };
    connect(list_, &QAbstractItemView::clicked, this, open);
    connect(list_, &HistoryCardView::openRequested, this, open);
    contentColumn->addWidget(list_);
    contentColumn->addStretch(1);
    bodyColumn->addWidget(content);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Before the first answer the list shows placeholders under the loading shimmer.
    showList(HistoryEntity::emptyList());
    // Comes after all widgets are built, since it ends in a redraw that writes to the labels, the
    // list and the buttons.
    getHistory(year_);
    connect(search_, &QLineEdit::textChanged, this, &History::onSearchEdited);
    // The export flag can change without this tab, for example when an export started earlier
    // ends, so the button follows the overview and not the click.
    connect(&state_->userOverview, &UserOverview::changed, this, &History::refreshExportButton);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &History::applyColours);
}

QWidget *History::buildSummary(QWidget *parent)
{
    auto *band = new SummaryBand(parent);
    summary_ = band;
    band->blocks = new QWidget(band);
    auto *blocksRow = new QHBoxLayout(band->blocks);
    blocksRow->setContentsMargins(0, 0, 0, 0);
    blocksRow->setSpacing(0);
    // Builds one block from pairs of object name and caption. Each value label gets the name and
    // joins summaryLabels_, where redraw looks it up; a name changed here must be changed there
    // too.
    auto block = [this, band](const QList<std::pair<QString, QString>> &rows) {
        auto *box = new QWidget(band->blocks);
        box->setObjectName(QStringLiteral("historySumBlock"));
        box->setAttribute(Qt::WA_StyledBackground);
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(12, 6, 12, 6);
        grid->setVerticalSpacing(2);
        int r = 0;
        for (const auto &[name, label] : rows) {
            auto *caption = new QLabel(label, box);
            caption->setObjectName(name + QStringLiteral("Caption"));
            auto *value = new QLabel(box);
            value->setObjectName(name);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(caption, r, 0);
            grid->addWidget(value, r, 1);
            summaryLabels_.append(value);
            ++r;
        }
        return box;
    };
    blocksRow->addWidget(block({{QStringLiteral("historyProfit"), pick(QStringLiteral("Profit"), QStringLiteral("Gewinn")) + QLatin1Char(':')},
                                {QStringLiteral("historyLoss"), pick(QStringLiteral("Loss"), QStringLiteral("Verlust")) + QStringLiteral(": ")},
                                {QStringLiteral("historyDiff"), QStringLiteral("Diff:")}}),
                         42);
    // Stretches of 42, 16 and 42 give each block 42 percent of the row and leave the rest as a gap
    // between them.
    blocksRow->addStretch(16);
    blocksRow->addWidget(block({{QStringLiteral("historyDiffRight"), QStringLiteral("Diff: ")},
                                {QStringLiteral("historyTax"), pick(QStringLiteral("Taxes"), QStringLiteral("Steuern")) + QLatin1Char(':')},
                                {QStringLiteral("historyNet"), pick(QStringLiteral("Net"), QStringLiteral("Netto")) + QLatin1Char(':')}}),
                         42);

    totalCard_ = new QWidget(band);
    totalCard_->setObjectName(QStringLiteral("historyTotalCard"));
    totalCard_->setAttribute(Qt::WA_StyledBackground);
    band->card = totalCard_;
    auto *cardColumn = new QVBoxLayout(totalCard_);
    cardColumn->setContentsMargins(12, 4, 12, 6);
    cardColumn->setSpacing(0);
    total_ = new QLabel(totalCard_);
    total_->setObjectName(QStringLiteral("historyTotal"));
    total_->setAlignment(Qt::AlignCenter);
    realized_ = new QLabel(totalCard_);
    realized_->setObjectName(QStringLiteral("historyRealized"));
    realized_->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(total_);
    cardColumn->addWidget(realized_);
    return band;
}

// Returns null for an unknown name. redraw uses the result without a test, so it may ask only for
// names that buildSummary gave out.
QLabel *History::summaryValue(const QString &name) const
{
    for (QLabel *label : summaryLabels_)
        if (label->objectName() == name)
            return label;
    return nullptr;
}

QString History::exchangeName() const
{
    return state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
}

QString History::symbol() const
{
    return state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
}

// What the tab shows as selected right now, with the search as it stands in the field. redraw
// compares it with the choice the sums were loaded for.
History::Choice History::currentChoice() const
{
    return {exchangeName(), year_, search_->text()};
}

void History::getHistory(const QString &year)
{
    // Each load takes the next number, and its handlers compare it with the latest. If load 1
    // answers after load 2 was started, 1 no longer equals 2 and its answer is dropped, whether it
    // is a list or an error.
    const quint64 generation = ++loadGeneration_;
    loading_ = true;
    // Fixed at the start of the load and carried into the answer, because year, exchange and
    // search may change while it runs. The year is normalised as selectYear does it, or the
    // comparison in redraw would never match.
    const Choice choice{exchangeName(), year.isEmpty() ? HistoryRules::kAllYears : HistoryRules::normalizedYear(year),
                        state_->userOverview.historySearchText};
    // The sums of the previous choice are not those of this one: placeholders until the answer.
    sums_.reset();
    sumsChoice_.reset();
    capped_ = false;
    runFor(
        this,
        state_->backendAPI->getHistory(choice.exchange, choice.search, HistoryRules::yearSent(year)),
        [this, generation, choice](const QList<HistoryEntity> &entries) {
            if (generation != loadGeneration_)
                return; // an older load finishing late: the newer one decides what is shown
            loading_ = false;
            // An error is cleared only by a successful load. While a retry runs the old one is
            // still stored, which is why redraw shows it only when no load is pending.
            failure_.reset();
            // The sums are those of the list on screen, stored together with what they are for.
            sums_ = HistoryRules::sums(entries);
            sumsChoice_ = choice;
            // A full page counts as cut off, as more entries may exist beyond it. A history of
            // exactly one page is treated the same way.
            capped_ = entries.size() >= BackendAPI::kHistoryPageSize;
            showList(entries);
            debugLog(QStringLiteral("History entries shown: %1").arg(entries.size()));
            redraw();
        },
        [this, generation](const std::exception &e) {
            if (generation != loadGeneration_)
                return;
            loading_ = false;
            failure_ = QString::fromUtf8(e.what());
            debugLog(QStringLiteral("Error loading history: ") + *failure_);
            redraw();
        });
    redraw();
}

// The load gets the new year as an argument, before year_ changes. Its own redraw still works with
// the old year, so a second one is needed once year_ holds the new one. An empty year stands for
// all years.
void History::selectYear(const QString &year)
{
    getHistory(year);
    year_ = year.isEmpty() ? HistoryRules::kAllYears : HistoryRules::normalizedYear(year);
    state_->appPrefs.setHistoryYear(year_);
    debugLog(QStringLiteral("Year selected: ") + year);
    redraw();
}

void History::onExchangeChanged()
{
    state_->userOverview.invalidateCache();
    // Year and search text stay as they are and are applied to the new exchange.
    getHistory(year_);
}

void History::onSearchEdited()
{
    // Each edit makes the earlier waits void. Three quick keys start three waits numbered 1 to 3;
    // the first two find 3 as the latest and stop, and only the third stores the text and loads.
    const quint64 generation = ++searchGeneration_;
    // Redrawn before the wait ends: the clear button follows the text, and the sums give way to
    // placeholders as soon as the field differs from the search they belong to.
    redraw();
    runFor(this, services_.wait(kSearchDebounce), [this, generation] {
        if (generation != searchGeneration_)
            return; // another key came within the debounce
        state_->userOverview.historySearchText = search_->text();
        getHistory(year_);
    });
}

void History::exportPdf()
{
    UserOverview &overview = state_->userOverview;
    // The flag is shared through the overview, so an export started from an earlier tab blocks a
    // second one here too. It is set before the coroutine starts, and runExport takes it back.
    if (overview.downloading)
        return;
    overview.setDownloading(true);
    const QString year = year_;
    runFor(this,
           runExport(state_, HistoryRules::exportFileName(year), exchangeName(), QLocale::system().name(), year),
           [this](const std::optional<QString> &path) {
               // A path means success, and runExport has already opened the file. Only the empty
               // result needs a message.
               if (path)
                   return;
               showTopSnackbarMessage(pick(QStringLiteral("The history could not be exported."),
                                           QStringLiteral("Der Verlauf konnte nicht exportiert werden.")),
                                      SnackBarType::error, this);
           });
}

void History::showList(const QList<HistoryEntity> &entries)
{
    // Entries in the same places are compared: a reload of the same list repaints nothing.
    model_->setEntries(entries, symbol(), PortfolioTexts::german());
    listShown_ = true;
    relayout();
}

void History::openEntry(int row)
{
    // The row comes from the view and is checked against the model before the entry is read.
    if (row < 0 || row >= model_->rowCount())
        return;
    const HistoryEntity &entry = model_->entry(row);
    if (!services_.navigator || entry.id < 0)
        return; // placeholders of a pending load lead nowhere
    auto *page = new HistoryDetails(state_, entry, services_);
    runFor(this, services_.navigator->push(page), [](const QVariant &) {});
}

// Sets a size that replaces the real window's in relayout; from then on resizing the window no
// longer changes the layout.
void History::setWindowSize(const QSize &size)
{
    windowSize_ = size;
    windowSizeFixed_ = true;
    relayout();
}

int History::columns() const
{
    return list_->columns();
}

void History::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void History::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A tab built before it joins its window measures itself, since window() then returns the tab.
    // Showing it measures again with the window it now belongs to.
    relayout();
}

void History::relayout()
{
    // The whole window decides the layout, not the tab's own width.
    const QSize size = windowSizeFixed_ ? windowSize_ : (window() ? window()->size() : this->size());
    const int columns = HistoryRules::columns(size.width());
    // 0 columns is the rule's answer for a narrow window and means stacked cards. The view gets 1
    // instead, and the 0 is used once more below to pick the fixed card shape.
    list_->setColumns(std::max(1, columns));
    // Stacked cards keep the shape of the narrow grid cell.
    list_->setAspectRatio(columns == 0 ? 4.2 : HistoryRules::aspectRatio(size.height()));
    list_->setSpacings(10, 5);
}

// Derives what is shown from the stored state and can be called at any time. It loads nothing
// itself, so callers that change the choice must start the load on their own.
void History::redraw()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const bool hidden = state_->userOverview.hideBalance;
    const QString sym = symbol();
    // Sums of another exchange, year or search never stand under this one's label.
    const std::optional<HistoryRules::Sums> shown =
        sums_ && sumsChoice_ == currentChoice() ? sums_ : std::optional<HistoryRules::Sums>();
    // Fills one value label. A missing value gives a grey ellipsis and returns early, so the
    // colour passed in counts only for a real figure.
    auto set = [&](const QString &name, std::optional<double> value, const QColor &colour) {
        QLabel *label = summaryValue(name);
        if (!value) {
            label->setText(QStringLiteral("…"));
            setSheet(label, QStringLiteral("color: %1; background: transparent;").arg(hex(colors.textColorGrey())));
            return;
        }
        label->setText(HistoryRules::summaryValue(*value, sym, hidden));
        setSheet(label, QStringLiteral("color: %1; font-weight: bold; background: transparent;").arg(hex(colour)));
    };
    // Picks one sum by its member pointer and passes on that it is missing, so that sums not yet
    // known do not appear as 0.
    const auto field = [&shown](double HistoryRules::Sums::*member) -> std::optional<double> {
        if (!shown)
            return std::nullopt;
        return (*shown).*member;
    };
    // The 0 only feeds the colour lookups below while there are no sums; it is never shown as a
    // figure.
    const double total = shown ? shown->total : 0.0;
    const double net = shown ? shown->net : 0.0;
    set(QStringLiteral("historyProfit"), field(&HistoryRules::Sums::profit), colors.colorProfit());
    set(QStringLiteral("historyLoss"), field(&HistoryRules::Sums::loss), colors.colorLoss());
    set(QStringLiteral("historyDiff"), field(&HistoryRules::Sums::total), colors.getPNLEuroColor(total));
    set(QStringLiteral("historyDiffRight"), field(&HistoryRules::Sums::total), colors.getPNLEuroColor(total));
    set(QStringLiteral("historyTax"), field(&HistoryRules::Sums::tax), colors.colorLoss());
    set(QStringLiteral("historyNet"), field(&HistoryRules::Sums::net), colors.getPNLEuroColor(net));

    if (shown) {
        total_->setText(HistoryRules::largeTotal(total, sym, hidden));
        setSheet(total_, QStringLiteral("color: %1; font-size: 32pt; font-weight: bold; background: transparent;")
                             .arg(hex(colors.getPNLEuroColor(total))));
    } else {
        total_->setText(QStringLiteral("…"));
        setSheet(total_, QStringLiteral("color: %1; font-size: 32pt; background: transparent;").arg(hex(colors.textColorGrey())));
    }
    realized_->setText(HistoryRules::sumsLabel(shown, year_, failure_.has_value() && !loading_, capped_,
                                               BackendAPI::kHistoryPageSize, PortfolioTexts::german()));

    // A failed load shows only its error; a pending one keeps the previous cards under the shimmer.
    error_->setVisible(failure_.has_value() && !loading_);
    error_->setText(failure_.value_or(QString()));
    list_->setVisible(!(failure_ && !loading_));
    list_->setLoading(loading_);
    clear_->setVisible(!search_->text().isEmpty());
    // The refresh button shows an ellipsis during a load but stays usable: another click starts a
    // newer load, which replaces the running one.
    refresh_->setText(loading_ ? QStringLiteral("…") : QStringLiteral("⟳"));
    refreshExportButton();
    title_->refresh();
}

void History::refreshExportButton()
{
    const bool busy = state_->userOverview.downloading;
    // Exactly one of the two is visible. Hiding the spinner also stops its timer, and a tab opened
    // during an export shows the spinner from its first redraw.
    export_->setVisible(!busy);
    exportSpinner_->setVisible(busy);
}

// Sets the colours that depend on the theme alone and ends in redraw, which sets those that also
// depend on the figures, such as profit or loss. It needs the finished widget tree.
void History::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    // The window colour is painted only because the constructor turned on autoFillBackground.
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = hex(colors.background());
    const QString text = hex(colors.textColor());
    // Found by the name given to ScrollBody::create and used without a test, so both places must
    // keep the same name.
    findChild<QScrollArea *>(QStringLiteral("historyScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }").arg(bg));
    heading_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(text));
    searchIcon_->setIcon(RoundAction::tinted(QStringLiteral(":/images/Search.png"), colors.textColorGrey()));
    search_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 8px; }")
                               .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder())));
    for (QToolButton *button : {clear_, refresh_})
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 18px; }").arg(text));
    export_->setIcon(printIcon(colors.textColor()));
    export_->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; padding: 2px; }"));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.error())));
    // Opaque, so that labels repainted on their own do not stack a see-through colour twice.
    QColor panel = colors.assetCardColor();
    panel.setAlpha(255);
    for (QWidget *block : summary_->findChildren<QWidget *>(QStringLiteral("historySumBlock"))) {
        block->setStyleSheet(QStringLiteral("QWidget#historySumBlock { background: %1; border-radius: 12px; } QLabel { color: %2; background: transparent; }")
                                 .arg(hex(panel), text));
    }
    // Rules bound to object names keep this sheet off the large total, whose colour and size come
    // from redraw.
    totalCard_->setStyleSheet(QStringLiteral("QWidget#historyTotalCard { background: %1; border: 1px solid %2; border-radius: 14px; } "
                                             "QLabel#historyRealized { color: %3; background: transparent; }")
                                  .arg(hex(panel), hex(colors.getContainerBorder()), hex(colors.textColorGrey())));
    redraw();
}
