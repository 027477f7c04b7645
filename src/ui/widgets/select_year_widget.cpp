/*
 * Lets the user choose a year, or all years, from a drop-down and tells the owner through a
 * callback. The constructor builds the list once, reduces the stored year to an entry the list
 * holds and fills the box. From then on sort_ holds the choice and refresh() copies it into the
 * box. A user's choice goes from the box's activated signal to pick(), which sets sort_, refreshes
 * and then calls the owner.
 */
#include "ui/widgets/select_year_widget.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/theme/color_notifier.h"

#include <QComboBox>
#include <QHBoxLayout>

QStringList SelectYearWidget::buildYearList(const QDate &today)
{
    QStringList list{kAll};
    // The bound is inclusive, so with kYearsBack at 6 a date in 2025 gives 2025 down to 2019:
    // seven years, eight entries with kAll.
    for (int back = 0; back <= kYearsBack; ++back)
        list.append(QString::number(today.year() - back));
    return list;
}

QString SelectYearWidget::chosenEntry(const QString &stored, const QStringList &yearList)
{
    // A stored year that has since dropped out of the list falls back to all years.
    return yearList.contains(stored) ? stored : kAll;
}

SelectYearWidget::SelectYearWidget(std::shared_ptr<MainState> mainState, std::function<void(QString)> onSelected,
                                   Clock clock, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), onSelected_(std::move(onSelected))
{
    yearList_ = buildYearList(clock ? clock() : QDate::currentDate());
    QString stored = kAll;
    // A preference that cannot be read must not stop the widget from being built: stored keeps
    // kAll and the failure is only logged.
    try {
        stored = mainState_->appPrefs.getHistoryYear();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Stored history year unreadable: ") + QString::fromUtf8(e.what()));
    }
    sort_ = chosenEntry(stored, yearList_);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    combo_ = new QComboBox(this);
    combo_->setObjectName(IntegrationKeys::getKey(IntegrationKey::selectYearWidget));
    for (int i = 0; i < yearList_.size(); ++i) {
        combo_->addItem(yearList_.at(i));
        // Box index and list index are the same number, which the activated handler and refresh()
        // both rely on.
        combo_->setItemData(i, QStringLiteral("year_filter_") + yearList_.at(i), kKeyRole);
    }
    row->addWidget(combo_);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        pick(index >= 0 && index < yearList_.size() ? yearList_.at(index) : QString());
    });
    refresh();
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SelectYearWidget::applyColours);
}

void SelectYearWidget::pick(const QString &entry)
{
    sort_ = entry.isEmpty() ? kAll : entry;
    refresh();
    if (onSelected_)
        onSelected_(entry.isEmpty() ? kAll : entry);
}

void SelectYearWidget::refresh()
{
    // Moving the index from code must not reach listeners of the box as if the selection had been
    // changed by hand.
    const QSignalBlocker quiet(combo_);
    combo_->setCurrentIndex(int(yearList_.indexOf(sort_)));
}

void SelectYearWidget::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    combo_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border-radius: 8px; padding: 4px 8px; }")
                              .arg(colors.textColor().name(QColor::HexArgb),
                                   colors.isDark() ? QStringLiteral("#FF1E293B") : QStringLiteral("#FFF8F9FD")));
}
