/*
 * Shows a pencil button that passes each click to the callback it was given and redraws its icon
 * in the new text colour whenever the theme changes.
 */
#include "ui/profile/user_edit_icon.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/shell_icons.h"
#include "ui/theme/color_notifier.h"

UserEditIcon::UserEditIcon(std::shared_ptr<MainState> state, std::function<void()> onPressed, QWidget *parent)
    : QToolButton(parent), state_(std::move(state))
{
    setObjectName(kKey);
    setToolTip(AppLocalizations::current().edit());
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(22, 22));
    // An empty callback is allowed: calling an empty std::function would throw, so the click then
    // does nothing.
    connect(this, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &UserEditIcon::applyColours);
}

void UserEditIcon::applyColours()
{
    setIcon(ShellIcons::icon(ShellIcons::Kind::pencil, ColorNotifier::shared().textColor()));
}
