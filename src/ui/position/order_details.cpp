#include "ui/position/order_details.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/position/realize_loss_button.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_logo_and_amount.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/position/buy_again_button.h"
#include "ui/position/order_details_card.h"
#include "ui/position/order_favorite_button_group.h"
#include "ui/position/order_partial_sells.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/share_action.h"
#include "ui/position/show_chart_action.h"
#include "ui/kit/app_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/position/sell_button.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The header band with the money result on a badge that overlaps its lower edge.
class HeaderWithBadge : public QWidget
{
public:
    HeaderWithBadge(AssetLogoAndAmount *band, QLabel *badge, QWidget *parent)
        : QWidget(parent), band_(band), badge_(badge)
    {
        band_->setParent(this);
        badge_->setParent(this);
        setFixedHeight(AssetLogoAndAmount::kHeight + kBadgeHeight / 2 + 4);
    }

    static constexpr int kBadgeHeight = 56;

    void place()
    {
        band_->setGeometry(0, 0, width(), AssetLogoAndAmount::kHeight);
        const int w = std::min(width() - 32, badge_->sizeHint().width() + 48);
        badge_->setGeometry((width() - w) / 2, AssetLogoAndAmount::kHeight - kBadgeHeight / 2, w, kBadgeHeight);
        badge_->raise();
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    AssetLogoAndAmount *band_;
    QLabel *badge_;
};

// Sends the notes and writes them into the shared position once stored, then whatever newer text the
// position's queue collected meanwhile, one request after the other. It runs to its end after the page
// has gone, so a save made on closing still updates the pusher's copy. A failed save is only logged:
// the position keeps its old notes and the next edit sends the whole text again.
QCoro::Task<void> storeNotes(std::shared_ptr<BackendAPI> backend, std::shared_ptr<Order> order,
                             std::shared_ptr<PositionRules::NotesQueue> queue, QString text)
{
    std::optional<QString> next = std::move(text);
    while (next) {
        const QString sending = *next;
        bool stored = false;
        try {
            QCoro::Task<HttpResponse> request = backend->updateOrder(order->id, sending);
            co_await std::move(request);
            order->notes = sending;
            stored = true;
            // Other pages of this position show the notes they were opened with.
            PositionNotices::shared().announce(order->id, PositionChange::Edited);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Saving the notes failed: ") + QString::fromUtf8(e.what()));
        }
        next = queue->finished(stored);
    }
}

} // namespace

OrderDetails::OrderDetails(std::shared_ptr<MainState> mainState, std::shared_ptr<Order> order, ScreenServices services,
                           QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), order_(std::move(order)), services_(std::move(services))
{
    setObjectName(QStringLiteral("OrderDetails"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A bar without a title whose back button hands the page result on (a pushed page's standard
    // back button pops without one).
    auto *bar = new AppBar(this);
    auto *backButton = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), bar);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setFlat(true);
    backButton->setCursor(Qt::PointingHandCursor);
    connect(backButton, &QPushButton::clicked, this, &OrderDetails::back);
    bar->addLeading(backButton);
    column->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("orderDetailsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("orderDetailsBody"));
    // A click on the page outside the notes field takes the focus away from it.
    body_->setFocusPolicy(Qt::ClickFocus);
    auto *bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 24);
    bodyColumn->setSpacing(12);

    bar->addAction(new ShowChartAction(state_, *order_, services_, PriceType::ask, bar));
    bar->addAction(new ShareAction(body_, nullptr, QString(), bar));

    badge_ = new QLabel;
    badge_->setObjectName(QStringLiteral("orderProfitBadge"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 32));
    bodyColumn->addWidget(new HeaderWithBadge(new AssetLogoAndAmount(*order_, std::nullopt, &state_->userOverview), badge_, body_));

    auto *blockRow = new QHBoxLayout;
    blockRow->setContentsMargins(16, 0, 16, 0);
    auto *block = new QWidget(body_);
    block->setMaximumWidth(1100);
    blockRow->addWidget(block, 1);
    bodyColumn->addLayout(blockRow);
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(12);

    favorites_ = new OrderFavoriteButtonGroup(state_, order_, [this](const QString &result) { pendingResult_ = result; }, block);
    blockColumn->addWidget(favorites_);
    card_ = new OrderDetailsCard(order_, state_, block);
    blockColumn->addWidget(card_);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addWidget(new BuyAgainButton(order_, state_, services_, block), 1);
    sell_ = new SellButton(*order_, state_, services_, block);
    sell_->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(sell_, 1);
    remove_ = new QPushButton(block);
    remove_->setObjectName(QStringLiteral("removeOrderButton"));
    remove_->setCursor(Qt::PointingHandCursor);
    connect(remove_, &QPushButton::clicked, this, &OrderDetails::askRemove);
    buttons->addWidget(remove_, 1);
    blockColumn->addLayout(buttons);

    realizeLoss_ = new RealizeLossButton(*order_, state_, services_, block);
    blockColumn->addWidget(realizeLoss_, 0, Qt::AlignHCenter);
    staleNote_ = new QLabel(block);
    staleNote_->setObjectName(QStringLiteral("positionChangedNote"));
    staleNote_->setWordWrap(true);
    staleNote_->setAlignment(Qt::AlignCenter);
    staleNote_->hide();
    blockColumn->addWidget(staleNote_);

    notesPanel_ = new QWidget(block);
    notesPanel_->setObjectName(QStringLiteral("notesPanel"));
    notesPanel_->setAttribute(Qt::WA_StyledBackground);
    auto *notesColumn = new QVBoxLayout(notesPanel_);
    notesColumn->setContentsMargins(12, 12, 12, 12);
    notes_ = new QPlainTextEdit(notesPanel_);
    notes_->setObjectName(QStringLiteral("notesField"));
    notes_->setTabChangesFocus(true);
    notes_->setPlaceholderText(pick(QStringLiteral("Notes"), QStringLiteral("Notizen")));
    // Another page on this position may have stored newer notes than this copy of it holds.
    notesQueue_ = PositionRules::NotesQueue::of(order_->id, order_->notes);
    if (!notesQueue_->saving())
        order_->notes = notesQueue_->stored();
    notes_->setPlainText(order_->notes);
    shownNotes_ = order_->notes;
    const int lineHeight = QFontMetrics(notes_->font()).lineSpacing();
    notes_->setMinimumHeight(5 * lineHeight + 16);
    notes_->setMaximumHeight(10 * lineHeight + 16);
    notesColumn->addWidget(notes_);
    blockColumn->addWidget(notesPanel_);
    // Connected after the text is filled in, so the text the position came with is not sent back.
    connect(notes_, &QPlainTextEdit::textChanged, this, &OrderDetails::notesEdited);
    connect(notes_, &QPlainTextEdit::cursorPositionChanged, this, &OrderDetails::notesEdited);

    partialSells_ = new OrderPartialSells(order_, state_, services_, block);
    blockColumn->addWidget(partialSells_);
    bodyColumn->addStretch(1);

    scroll->setWidget(body_);
    column->addWidget(scroll, 1);

    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OrderDetails::refresh);
    PositionNotices::follow(
        this, [this](qint64 id) { return id == order_->id; },
        [this](qint64, PositionChange change) { onPositionNotice(change); });
    debugLog(QStringLiteral("Page shown: OrderDetails"));
}

void OrderDetails::onPositionNotice(PositionChange change)
{
    switch (change) {
    case PositionChange::Edited: {
        // Notes stored by another page of this position: shown here unless the user is typing, so that
        // a click in the field never sends back the text this page was opened with.
        const QString stored = notesQueue_->stored();
        if (draft_.unsaved() || notes_->toPlainText() != shownNotes_ || stored == shownNotes_)
            return;
        const QSignalBlocker quiet(notes_);
        notes_->setPlainText(stored);
        shownNotes_ = stored;
        order_->notes = stored;
        return;
    }
    case PositionChange::Changed:
        stale_ = true;
        refresh();
        return;
    case PositionChange::Sold:
    case PositionChange::Deleted:
        break;
    }
    if (change == PositionChange::Deleted) {
        deleted_ = true;
        draft_.discard();
    } else {
        flushNotes();
    }
    if (services_.navigator)
        services_.navigator->close(this, PositionNotices::word(change));
}

OrderDetails::~OrderDetails()
{
    // Whatever way the page left the stack (a sale, a reset), the last words are not lost.
    flushNotes();
}

void OrderDetails::flushNotes()
{
    // Leaving within the typing pause must not lose the last words.
    if (!deleted_ && draft_.takeUnsaved())
        saveNotes();
}

void OrderDetails::back()
{
    flushNotes();
    if (services_.navigator)
        services_.navigator->pop(PositionRules::pageResult(deleted_, pendingResult_));
}

void OrderDetails::notesEdited()
{
    const int pause = draft_.edited();
    runFor(this, services_.wait(kNotesPause), [this, pause] {
        if (draft_.pauseEnded(pause))
            saveNotes();
    });
}

void OrderDetails::saveNotes()
{
    if (!state_->backendAPI)
        return;
    // A cursor move is an edit too: only a text other than the stored one (or the one on its way) is
    // sent, and never while another save of this position runs.
    const QString text = notes_->toPlainText();
    // Nothing typed here since the page loaded (or last sent) its text: another page may have stored
    // newer notes meanwhile, and this page's older text must not overwrite them.
    if (text == shownNotes_)
        return;
    shownNotes_ = text;
    if (!notesQueue_->offer(text))
        return;
    debugLog(QStringLiteral("Updating notes"));
    runFor(QCoreApplication::instance(), storeNotes(state_->backendAPI, order_, notesQueue_, text), [] {});
}

void OrderDetails::askRemove()
{
    if (removeDialog_)
        return;
    const ColorNotifier &colors = ColorNotifier::shared();
    const QColor text = dialogTextColor(colors.isDark());
    auto *dialog = new AppDialog(this, true);
    removeDialog_ = dialog;
    dialog->setObjectName(QStringLiteral("removeOrderDialog"));
    const QString title = pick(QStringLiteral("Remove this Order from Tavolin"), QStringLiteral("Diesen Datensatz von Tavolin entfernen"));
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(DialogKeys::title);
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(hex(text)));
    layout->addWidget(heading);
    auto *error = new QLabel(dialog);
    error->setObjectName(QStringLiteral("removeError"));
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.colorLoss())));
    error->hide();
    layout->addWidget(error);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(pick(QStringLiteral("Cancel"), QStringLiteral("Zurück")), dialog);
    cancel->setObjectName(DialogKeys::cancelButton);
    auto *confirm = new QPushButton(pick(QStringLiteral("Remove"), QStringLiteral("Entfernen")), dialog);
    confirm->setObjectName(QStringLiteral("removeConfirmButton"));
    for (QPushButton *button : {cancel, confirm}) {
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 14px; }").arg(hex(text)));
        row->addWidget(button);
    }
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &OrderDetails::remove);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

void OrderDetails::remove()
{
    if (!state_->backendAPI || !removeDialog_)
        return;
    QPointer<AppDialog> dialog = removeDialog_;
    // A second press while the removal runs (the button is disabled then, a queued click is not).
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("removeConfirmButton"));
    if (confirm && !confirm->isEnabled())
        return;
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("removeError"));
    // A sale, batch or realize-losses run of this position may be under way.
    PositionsInFlight::Claim claim = PositionsInFlight::shared().claim(QList<qint64>{order_->id});
    if (!claim) {
        if (error) {
            error->setText(PositionsInFlight::refusalText());
            error->show();
        }
        return;
    }
    // Once sent, the removal runs to its end: the question stays open, without a way to cancel it.
    for (const QString &name : {QStringLiteral("removeConfirmButton"), DialogKeys::cancelButton})
        if (auto *button = dialog->findChild<QPushButton *>(name))
            button->setEnabled(false);
    dialog->setDismissible(false);
    if (error)
        error->hide();
    runFor(QCoreApplication::instance(), removeRun(this, state_, *order_, dialog, std::move(claim)), [] {});
}

QCoro::Task<void> OrderDetails::removeRun(QPointer<OrderDetails> self, std::shared_ptr<MainState> state, Order position,
                                          QPointer<AppDialog> dialog, PositionsInFlight::Claim claim)
{
    // Made before the request leaves: the outcome shows on the page's window even once the page is gone.
    const OutcomeNotice notice(self.data());
    const QObject *source = self.data();
    QPointer<Navigator> navigator = self ? self->services_.navigator : nullptr;
    std::optional<QString> failure;
    try {
        QCoro::Task<HttpResponse> request = state->backendAPI->deleteOrder(position);
        co_await std::move(request);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Removing the position failed: ") + QString::fromUtf8(e.what()));
        failure = pick(QStringLiteral("The position could not be removed. Please try again."),
                       QStringLiteral("Der Datensatz konnte nicht entfernt werden. Bitte erneut versuchen."));
    }
    claim.release();
    if (failure) {
        if (!dialog) {
            notice.show(*failure, SnackBarType::error);
            co_return;
        }
        // The question stays open so the user can try again or cancel, and says why nothing happened.
        if (auto *error = dialog->findChild<QLabel *>(QStringLiteral("removeError"))) {
            error->setText(*failure);
            error->show();
        }
        for (const QString &name : {QStringLiteral("removeConfirmButton"), DialogKeys::cancelButton})
            if (auto *button = dialog->findChild<QPushButton *>(name))
                button->setEnabled(true);
        dialog->setDismissible(true);
        co_return;
    }
    if (self) {
        self->deleted_ = true;
        // The position is gone: an unsaved note has nowhere to go.
        self->draft_.discard();
    }
    if (dialog)
        dialog->accept();
    // The page closes itself by name (a page opened above it meanwhile goes with it, not instead of it).
    if (self && navigator)
        navigator->close(self.data(), PositionRules::pageResult(true, self->pendingResult_));
    PositionNotices::shared().announce(position.id, PositionChange::Deleted, source);
    notice.show(PositionRules::deletedMessage(position), SnackBarType::success);
}

void OrderDetails::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    badge_->setText(PositionRules::profitBadge(order_->pnlEuro, symbol));
    badge_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 12px; padding: 0 16px; }")
                              .arg(hex(colors.getPNLColor(order_->pnl)), hex(colors.background()),
                                   hex(colors.getContainerBorder())));
    if (auto *header = badge_->parentWidget())
        static_cast<HeaderWithBadge *>(header)->place();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.background());
    setPalette(pal);
    body_->setStyleSheet(QStringLiteral("QWidget#orderDetailsBody { background: %1; }").arg(hex(colors.background())));
    sell_->setStyleSheet(colors.getSellButtonStyle());
    sell_->setEnabled(!stale_);
    realizeLoss_->setEnabled(!stale_);
    staleNote_->setVisible(stale_);
    staleNote_->setText(pick(QStringLiteral("A sale of this position was not confirmed by the exchange. Check Open Orders, "
                                            "History or the exchange, then open the position again from the Assets list."),
                             QStringLiteral("Ein Verkauf dieser Position wurde von der Börse nicht bestätigt. Prüfe Offene "
                                            "Orders, die Historie oder die Börse und öffne die Position dann erneut aus der "
                                            "Assets-Liste.")));
    staleNote_->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.colorLoss())));
    remove_->setText(pick(QStringLiteral("Remove"), QStringLiteral("Entfernen")));
    remove_->setStyleSheet(colors.getSellButtonStyle());
    notesPanel_->setStyleSheet(QStringLiteral("QWidget#notesPanel { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                              "QPlainTextEdit { background: transparent; border: none; color: %3; }")
                                   .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()),
                                        hex(colors.textColor())));
}
