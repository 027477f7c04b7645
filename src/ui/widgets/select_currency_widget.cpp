/*
 * Keeps a combo box in step with a fetched list of currencies and the id its owner has selected.
 * Loading, its success or failure, a new selection and a user's pick all lead to one rebuild of
 * the box from entries_ and selectedId_. The widget never changes selectedId_ on a pick; it
 * reports the currency and then shows whatever the owner has set.
 */
#include "ui/widgets/select_currency_widget.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"

#include <QComboBox>
#include <QHBoxLayout>

SelectCurrencyWidget::SelectCurrencyWidget(std::shared_ptr<MainState> mainState, QString exchangeName,
                                           std::function<void(FiatCurrency)> onSelected,
                                           std::optional<qint64> selectedId, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), exchangeName_(std::move(exchangeName)),
      onSelected_(std::move(onSelected)), selectedId_(selectedId)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("selectCurrency"));
    combo_->setPlaceholderText(AppLocalizations::current().baseCurrency());
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(combo_);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= entries_.size())
            return;
        // A copy, because the callback may call setExchangeName(), which clears entries_ while the
        // picked currency is still in use.
        const FiatCurrency picked = entries_.at(index);
        if (onSelected_)
            onSelected_(picked);
        // The owner decides what is chosen: show its selected id again (a new one if it passed one).
        refresh();
    });
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SelectCurrencyWidget::applyColours);
    load();
}

void SelectCurrencyWidget::setExchangeName(const QString &exchangeName)
{
    if (exchangeName == exchangeName_)
        return;
    exchangeName_ = exchangeName;
    load();
}

void SelectCurrencyWidget::setSelectedId(std::optional<qint64> selectedId)
{
    selectedId_ = selectedId;
    refresh();
}

void SelectCurrencyWidget::load()
{
    // With requests 1 and 2 under way, request_ is 2, so a late answer to 1 is ignored whether it
    // succeeded or failed. It can neither replace the newer list nor end its loading state.
    const quint64 request = ++request_;
    loading_ = true;
    entries_.clear();
    refresh();
    std::shared_ptr<BackendAPI> backend = mainState_->backendAPI;
    runFor(
        this, backend->getSupportedCurrencies(exchangeName_),
        [this, request](QList<FiatCurrency> currencies) {
            if (request != request_)
                return;
            loading_ = false;
            entries_.clear();
            for (const FiatCurrency &currency : currencies) {
                // Entries without an id are dropped here, which is what lets refresh() dereference
                // the id unchecked.
                if (currency.id)
                    entries_.append(currency);
            }
            refresh();
        },
        [this, request](const std::exception &e) {
            if (request != request_)
                return;
            loading_ = false;
            // A failure ends like an empty list: the box stays hidden.
            entries_.clear();
            debugLog(QStringLiteral("Loading the currencies failed: ") + QString::fromUtf8(e.what()));
            refresh();
        });
}

void SelectCurrencyWidget::refresh()
{
    // Clearing and refilling would otherwise emit index changes that look like real ones to
    // listeners of the box.
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    int current = -1;
    for (int i = 0; i < entries_.size(); ++i) {
        const FiatCurrency &currency = entries_.at(i);
        combo_->addItem(currency.code.value_or(QString()));
        combo_->setItemData(i, QString::number(*currency.id), kKeyRole);
        // The first match wins if an id occurs twice. With ids 3 and 7, a selected 7 gives index
        // 1, while a selected 9 leaves -1 and the placeholder shows.
        if (current < 0 && selectedId_ && *currency.id == *selectedId_)
            current = i;
    }
    combo_->setCurrentIndex(current);
    // An unknown selected id doesn't hide the box; only kHidden does, even when the list has
    // loaded.
    const bool hidden = loading_ || entries_.isEmpty() || (selectedId_ && *selectedId_ == kHidden);
    combo_->setVisible(!hidden);
}

void SelectCurrencyWidget::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    combo_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border-radius: 8px; padding: 6px 10px; }")
                              .arg(colors.textColor().name(QColor::HexArgb),
                                   colors.isDark() ? QStringLiteral("#FF1E293B") : QStringLiteral("#FFF8F9FD")));
}
