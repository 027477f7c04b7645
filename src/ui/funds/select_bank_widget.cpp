/*
 * Loads the account's withdrawal addresses into a combo box and reports the chosen one through a
 * callback. The constructor shows a skeleton and queues the first load; a filled list replaces the
 * skeleton and selects its first entry. An empty list or an error leads to one delayed retry and
 * then to the give-up callback, while an unimplemented operation swaps in a notice at once. The
 * combo box rows and destinations_ keep the same order, so a row index serves for both.
 */
#include "ui/funds/select_bank_widget.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/deposit_button.h"
#include "ui/widgets/not_implemented_widget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

SelectBankWidget::SelectBankWidget(std::shared_ptr<MainState> state, ScreenServices services,
                                   std::function<void(const WithdrawalAddress &)> onSelected,
                                   std::function<void()> onGiveUp, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), onSelected_(std::move(onSelected)),
      onGiveUp_(std::move(onGiveUp))
{
    setObjectName(QStringLiteral("selectBank"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    row_ = new QWidget;
    auto *row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    icon_ = new QLabel(row_);
    icon_->setAlignment(Qt::AlignCenter);
    // Without a screen a height of 800 is assumed, giving 800 / 18 = 44 pixels. The lower bound of
    // 30 takes over on screens less than 540 pixels high.
    const int screenHeight = screen() ? screen()->geometry().height() : 800;
    icon_->setFixedSize(60, qMax(30, screenHeight / 18));
    row->addWidget(icon_);
    auto *choice = new QVBoxLayout;
    choice->setSpacing(2);
    combo_ = new QComboBox(row_);
    combo_->setObjectName(QStringLiteral("selectBankCombo"));
    combo_->setMinimumHeight(40);
    QFont large = combo_->font();
    large.setPixelSize(18);
    combo_->setFont(large);
    address_ = new QLabel(row_);
    address_->setObjectName(QStringLiteral("selectBankAddress"));
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    choice->addWidget(combo_);
    choice->addWidget(address_);
    row->addLayout(choice, 1);
    skeleton_ = new AppSkeletonizer(row_, true, this);
    column->addWidget(skeleton_);
    // Only a user's pick arrives this way; load() has to call choose() itself for the first entry.
    connect(combo_, &QComboBox::activated, this, &SelectBankWidget::choose);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SelectBankWidget::applyColours);
    // From the event loop: a connector that answers at once must not call back into an owner that is
    // still building itself.
    QTimer::singleShot(0, this, [this] { load(0); });
}

int SelectBankWidget::selectedIndex() const
{
    return combo_->currentIndex();
}

// attempt is 0 for the first request and 1 for the retry; it travels through the callbacks so that
// failed() knows whether another try is left.
void SelectBankWidget::load(int attempt)
{
    const auto api = state_->exchangeAPI();
    if (!api)
        return;
    runFor(this, api->getWithdrawalAddresses(),
           [this, attempt](QList<WithdrawalAddress> list) {
               // An empty list counts as a failure, so it is retried like an error, and choose(0)
               // below can rely on an entry being there.
               if (list.isEmpty()) {
                   failed(attempt);
                   return;
               }
               // The list must be stored before the next calls, since showDestinations() and
               // choose() both read destinations_.
               destinations_ = std::move(list);
               status_ = Status::loaded;
               showDestinations();
               // Reports the first destination to the owner without any user action, so the
               // owner's choice matches what the field shows.
               choose(0);
           },
           [this, attempt](const std::exception &e) {
               // The pointer form of dynamic_cast gives null for other exceptions instead of
               // throwing. This case ends here: asking again would not help, so there is neither a
               // retry nor a call to onGiveUp_.
               if (dynamic_cast<const UnimplementedOperationException *>(&e)) {
                   status_ = Status::notProvided;
                   skeleton_->hide();
                   layout()->addWidget(new NotImplementedWidget(state_, nullptr, this));
                   return;
               }
               debugLog(QStringLiteral("Withdrawal addresses failed: ") + QString::fromUtf8(e.what()));
               failed(attempt);
           });
}

void SelectBankWidget::failed(int attempt)
{
    // At most two requests are made: load(0) fails, the wait passes, load(1) runs, and its failure
    // sets gaveUp.
    if (attempt == 0) {
        debugLog(QStringLiteral("Error loading withdrawal addresses. Retrying in 8 seconds"));
        // A retry that comes due after the screen closed is dropped with the picker.
        runFor(this, services_.wait(kRetryDelay), [this] { load(1); });
        return;
    }
    status_ = Status::gaveUp;
    // Calling an empty std::function throws, so the callback is optional only because of this
    // check.
    if (onGiveUp_)
        onGiveUp_();
}

void SelectBankWidget::showDestinations()
{
    combo_->clear();
    for (const WithdrawalAddress &destination : destinations_)
        combo_->addItem(destination.key, destination.key);
    skeleton_->setOn(false);
}

void SelectBankWidget::choose(int index)
{
    // Also covers the -1 of a combo box without a selection.
    if (index < 0 || index >= destinations_.size())
        return;
    // Needed for the call from load(); after a user's pick the row is already current. It does not
    // emit activated, so choose() is not entered again.
    combo_->setCurrentIndex(index);
    const WithdrawalAddress &destination = destinations_.at(index);
    address_->setText(destination.address);
    // An empty address would otherwise leave a blank line under the combo box.
    address_->setVisible(!destination.address.isEmpty());
    // The reference points into destinations_, so an owner that needs the destination after the
    // call should copy it.
    if (onSelected_)
        onSelected_(destination);
}

void SelectBankWidget::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString text = colors.textColor().name(QColor::HexArgb);
    // The tint is baked into the pixmap, so the icon has to be made anew on each theme change,
    // just as the style sheets carry their colours as text.
    icon_->setPixmap(RoundAction::tinted(QStringLiteral(":/images/Recieve.png"), colors.textColor()).pixmap(25, 25));
    combo_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 10px; }"
                                         "QComboBox::drop-down { border: none; width: 24px; }"
                                         "QComboBox QAbstractItemView { color: %1; background: %2; }")
                              .arg(text, colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb)));
    address_->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: 11px;").arg(colors.textColorGrey().name(QColor::HexArgb)));
}
