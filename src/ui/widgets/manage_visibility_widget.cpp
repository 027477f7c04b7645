/*
 * Flips the balance-hiding flag in the shared state on a click and draws the eye from it. The
 * button keeps no copy of the flag: refresh() reads it anew, whether a click or a theme change
 * calls it.
 */
#include "ui/widgets/manage_visibility_widget.h"

#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/eye_icon.h"

ManageVisibilityWidget::ManageVisibilityWidget(std::shared_ptr<MainState> state, std::function<void()> onChanged,
                                               QWidget *parent)
    : QToolButton(parent), state_(std::move(state)), onChanged_(std::move(onChanged))
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::hideBalance));
    setToolTip(AppLocalizations::current().balance());
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(22, 22));
    connect(this, &QToolButton::clicked, this, &ManageVisibilityWidget::toggle);
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ManageVisibilityWidget::refresh);
}

void ManageVisibilityWidget::toggle()
{
    // The flag changes first, so both the icon and the owner's callback already see the new value.
    state_->userOverview.changeHideBalance();
    refresh();
    if (onChanged_)
        onChanged_();
}

void ManageVisibilityWidget::refresh()
{
    const bool hidden = state_->userOverview.hideBalance;
    setIcon(eyeIcon(hidden, ColorNotifier::shared().textColor(), 22));
    setProperty("balancesHidden", hidden);
}
