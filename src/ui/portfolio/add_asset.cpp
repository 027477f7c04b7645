/*
 * Builds the page that compares the holdings of the session's exchange with the tracked amounts
 * and offers the surplus for adding. load() sends two independent requests; their answers and
 * failures, a colour change and a flip of the hide-balance switch all end in rebuild(), which
 * derives the rows, the loading cover and the error box from the stored answers and flags. A click
 * on a row goes through openRow(), which pushes the form for that asset. When the form closes with
 * "added", this page closes with the same result.
 */
#include "ui/portfolio/add_asset.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/portfolio/add_selected_asset.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_skeletonizer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

constexpr int kMaxWidth = 1100;

// Writes the alpha first, as Qt style sheets read an eight-digit colour: 0xFF34C759 becomes
// "#ff34c759".
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// One holding: a colour block, the text and a chevron; clickable as a whole.
class AssetRow : public QFrame
{
public:
    AssetRow(const AddAssetRules::Row &row, std::function<void()> onClick, QWidget *parent)
        : QFrame(parent), onClick_(std::move(onClick))
    {
        setObjectName(QStringLiteral("addAssetRow_") + row.asset);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        auto *block = new QFrame(this);
        block->setObjectName(QStringLiteral("addAssetRowColour"));
        block->setFixedSize(8, 28);
        block->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(hex(QColor::fromRgba(row.colour))));
        auto *text = new QLabel(row.text, this);
        text->setObjectName(QStringLiteral("addAssetRowText"));
        text->setWordWrap(true);
        auto *chevron = new QLabel(QStringLiteral("›"), this);
        chevron->setObjectName(QStringLiteral("addAssetRowChevron"));
        line->addWidget(block);
        line->addWidget(text, 1);
        line->addWidget(chevron);
        // The hand cursor only marks the rows that open. The click callback is set for every row,
        // and openRow() is what turns an unbacked one away.
        if (row.opens())
            setCursor(Qt::PointingHandCursor);
    }

protected:
    // The labels and the colour block leave mouse events to their parent, so a click anywhere in
    // the row arrives here. Releasing the button outside the row cancels the click, as with a push
    // button.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_)
            onClick_();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onClick_;
};

} // namespace

AddAsset::AddAsset(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("AddAsset"));
    debugLog(QStringLiteral("Page shown: AddAsset"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(services_.navigator, pick(QStringLiteral("Add asset"), QStringLiteral("Asset hinzufügen")),
                                        false, this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("addAssetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(16, 16, 16, 16);
    auto *body = new QWidget(page);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(12);

    auto *info = new QLabel(pick(QStringLiteral("Assets which are grey can be added because they are not yet tracked"),
                                 QStringLiteral("Die folgenden assets können manuell hinzugefügt werden")),
                            body);
    info->setObjectName(QStringLiteral("addAssetInfo"));
    info->setWordWrap(true);
    bodyColumn->addWidget(info);

    // rowsBox_ lives as long as the page: rebuild() empties and refills its layout, so the cover
    // around it and its card style stay in place.
    rowsBox_ = new QWidget;
    rowsBox_->setObjectName(QStringLiteral("addAssetRows"));
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(8, 8, 8, 8);
    rowsLayout_->setSpacing(2);
    placeholder_ = new AppSkeletonizer(rowsBox_, true, body);
    placeholder_->setObjectName(QStringLiteral("addAssetPlaceholder"));
    bodyColumn->addWidget(placeholder_);

    errorBox_ = new QWidget(body);
    errorBox_->setObjectName(QStringLiteral("addAssetError"));
    auto *errorColumn = new QVBoxLayout(errorBox_);
    errorColumn->setContentsMargins(8, 8, 8, 8);
    auto *errorText = new QLabel(pick(QStringLiteral("Your holdings could not be compared with your tracked positions. Nothing can be added until they load."),
                                      QStringLiteral("Deine Bestände konnten nicht mit deinen Positionen verglichen werden. Bis sie geladen sind, kann nichts hinzugefügt werden.")),
                                 errorBox_);
    errorText->setObjectName(QStringLiteral("addAssetErrorText"));
    errorText->setWordWrap(true);
    auto *retry = new QPushButton(pick(QStringLiteral("Try again"), QStringLiteral("Erneut versuchen")), errorBox_);
    retry->setObjectName(QStringLiteral("addAssetRetry"));
    retry->setMinimumHeight(40);
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, &AddAsset::retry);
    errorColumn->addWidget(errorText);
    errorColumn->addWidget(retry, 0, Qt::AlignLeft);
    errorBox_->hide();
    bodyColumn->addWidget(errorBox_);
    bodyColumn->addStretch(1);
    pageColumn->addLayout(cappedRow(body, kMaxWidth));
    // The page widget is created without a parent, so it has to be put into the scroll area before
    // applyColours() runs: findChild() reaches the info label only through this chain of parents.
    scroll->setWidget(page);
    column->addWidget(scroll, 1);

    // Ends in a rebuild(), so the rows layout, the cover and the error box must all exist by now.
    // At this point nothing has been asked for yet, and the rows are the covered placeholders.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AddAsset::applyColours);
    connect(&state_->userOverview, &UserOverview::hideBalanceChanged, this, &AddAsset::rebuild);

    load();
}

// Sends each request only if its answer has not arrived and it is not already under way. After a
// failure of the tracked amounts alone, a retry therefore keeps the balances and asks just for the
// account info.
void AddAsset::load()
{
    std::shared_ptr<IExchangeAPI> connector = state_->exchangeAPI();
    // An empty optional means "no answer yet"; an empty map is an answer and is not asked for
    // again.
    if (!balances_ && !balancesLoading_) {
        // The loading flag is set before the request goes out, so that a retry pressed while this
        // one is still running, because the other one failed, does not send it twice.
        balancesLoading_ = true;
        balancesFailed_ = false;
        runFor(
            this, connector->getAccountBalanceMap(),
            [this](AmountMap balances) {
                balancesLoading_ = false;
                balances_ = std::move(balances);
                rebuild();
            },
            [this](const std::exception &e) {
                debugLog(QStringLiteral("AddAsset: balances failed: ") + QString::fromUtf8(e.what()));
                balancesLoading_ = false;
                balancesFailed_ = true;
                rebuild();
            });
    }
    // The same pattern as for the balances. The two answers may arrive in either order, and
    // rebuild() copes with one of them being there alone.
    if (!accountInfo_ && !trackedLoading_) {
        trackedLoading_ = true;
        trackedFailed_ = false;
        // Back to "not completed" for a retry: while this is false, AddAssetRules::rows() leaves
        // out no row for being zero or in sync.
        accountInfoDone_ = false;
        runFor(
            this, state_->backendAPI->getAccountInfo(connector->getExchangeName()),
            [this](QList<AccountAssetInfo> info) {
                trackedLoading_ = false;
                accountInfo_ = std::move(info);
                accountInfoDone_ = true;
                rebuild();
            },
            [this](const std::exception &e) {
                debugLog(QStringLiteral("AddAsset: tracked amounts failed: ") + QString::fromUtf8(e.what()));
                trackedLoading_ = false;
                trackedFailed_ = true;
                accountInfoDone_ = true;
                rebuild();
            });
    }
    // Shows the new state at once: on a retry the cleared failure flags take the error box away
    // and bring the loading cover back before any answer is in.
    rebuild();
}

void AddAsset::retry()
{
    // Without a failure there is nothing to repeat: the requests are either still running or
    // answered.
    if (!failed())
        return;
    load();
}

// Recomputes everything visible from the stored answers and flags, and can be called in any state.
// It replaces rows_ and all row widgets, so nothing may hold on to a row across a call.
void AddAsset::rebuild()
{
    QStringList series;
    if (accountInfo_) {
        for (const AccountAssetInfo &info : *accountInfo_)
            series.append(info.toString());
    }
    debugLog(QStringLiteral("SnapshotSeries: ") + (accountInfo_ ? QLatin1Char('[') + series.join(QStringLiteral(", ")) + QLatin1Char(']')
                                                                : QStringLiteral("null")));
    // An answer without any snapshot means nothing is tracked yet (a new account): every holding can
    // be added. The placeholders stand only under the loading cover.
    AssetBalanceMap tracked;
    // The placeholder series stands in for an answer that is still out; otherwise the first
    // snapshot of the answer is the one compared.
    if (!accountInfo_)
        tracked = AddAssetRules::getEmptyDonutSeries();
    else if (!accountInfo_->isEmpty())
        tracked = accountInfo_->first().donutSeries;
    // With only one answer in, real amounts meet placeholder ones here. Those rows mean nothing
    // and are kept from the user by the cover, or by the empty list after a failure.
    const AmountMap balances = balances_ ? *balances_ : AddAssetRules::getEmptyBalanceMap();
    rows_ = failed() ? QList<AddAssetRules::Row>{}
                     : AddAssetRules::rows(balances, tracked, state_->exchangeAPI()->getBaseCurrency(), accountInfoDone_,
                                           state_->userOverview.hideBalance);

    // takeAt() hands the layout item over but leaves its widget a child of rowsBox_, so both have
    // to be deleted; otherwise old rows would stay visible under the new ones.
    while (QLayoutItem *item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ColorNotifier &colors = ColorNotifier::shared();
    for (const AddAssetRules::Row &row : rows_) {
        // The callback carries the asset's name by value, not a reference into rows_, which the
        // next rebuild() replaces.
        const QString asset = row.asset;
        auto *line = new AssetRow(row, [this, asset] { openRow(asset); }, rowsBox_);
        // Set on the row, the rule reaches its text and chevron. The colour block is a plain
        // QFrame with its own style and is left alone.
        line->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(hex(colors.textColor())));
        rowsLayout_->addWidget(line);
    }
    // Placeholder rows are never shown uncovered.
    placeholder_->setOn(!balances_ || !accountInfo_);
    // After a failure the cover is still switched on, as an answer is lacking, but it is hidden as
    // a whole and the error box takes its place.
    placeholder_->setVisible(!failed());
    errorBox_->setVisible(failed());
}

// Looks the asset up in the current rows and pushes the form with that row's difference. Nothing
// happens for an unknown or unbacked asset, while the cover is on, or without a navigator.
void AddAsset::openRow(const QString &asset)
{
    const auto row = std::find_if(rows_.cbegin(), rows_.cend(), [&](const AddAssetRules::Row &r) { return r.asset == asset; });
    if (row == rows_.cend() || !row->opens() || placeholder_->isOn() || !services_.navigator)
        return;
    // The surplus is passed on, not the whole holding: with 1.5 held and 1.0 tracked, the form
    // adds 0.5.
    auto *page = new AddSelectedAsset(state_, row->asset, row->difference, services_);
    runFor(this, services_.navigator->push(page), [this](const QVariant &result) {
        debugLog(QStringLiteral("ResponseValue: ") + (result.isValid() ? result.toString() : QStringLiteral("null")));
        // Closes itself, not "the top page": another page may stand above it by now.
        if (result.toString() == QLatin1String("added") && services_.navigator)
            services_.navigator->close(this, QStringLiteral("added"));
    });
}

void AddAsset::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    // Bare declarations without a selector. They are placed inside selectors below, so that the
    // border and background do not spread to the child widgets.
    const QString card = QStringLiteral("background: %1; border: 1px solid %2; border-radius: 12px;")
                             .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()));
    findChild<QScrollArea *>(QStringLiteral("addAssetScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(hex(colors.background())));
    findChild<QLabel *>(QStringLiteral("addAssetInfo"))
        ->setStyleSheet(QStringLiteral("QLabel { %1 color: %2; font-size: 14px; padding: 14px; }").arg(card, hex(colors.textColor())));
    rowsBox_->setStyleSheet(QStringLiteral("QWidget#addAssetRows { %1 }").arg(card));
    errorBox_->findChild<QLabel *>(QStringLiteral("addAssetErrorText"))
        ->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(hex(colors.colorLoss())));
    errorBox_->findChild<QPushButton *>(QStringLiteral("addAssetRetry"))->setStyleSheet(colors.getButtonStyle());
    // Each row carries its text colour in its own style sheet, so a colour change has to build the
    // rows anew.
    rebuild();
}
