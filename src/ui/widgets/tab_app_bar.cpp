/*
 * Assembles the bar that the tab screens share and hands back pointers to the bar and its title.
 * The child widgets take the bar as parent, so the returned struct owns nothing. Actions are added
 * in the order of the calls.
 */
#include "ui/widgets/tab_app_bar.h"

#include "ui/widgets/manage_visibility_widget.h"
#include "ui/widgets/user_feedback_icon.h"
#include "ui/kit/app_bar.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/notification_widget.h"
#include "ui/widgets/select_exchange_widget.h"

TabAppBar TabAppBar::create(const std::shared_ptr<MainState> &state, std::function<void()> onVisibilityChanged,
                            std::function<void()> onExchangeChanged, QWidget *parent)
{
    TabAppBar made;
    made.bar = new AppBar(parent);
    made.title = new AppTitleWidget(state, made.bar);
    made.bar->addLeading(made.title);
    // The null presenter makes the icon fall back to the application's own.
    made.bar->addAction(new UserFeedbackIcon(state, nullptr, made.bar));
    made.bar->addAction(new ManageVisibilityWidget(state, std::move(onVisibilityChanged), made.bar));
    made.bar->addAction(new SelectExchangeWidget(state, std::move(onExchangeChanged), made.bar));
    made.bar->addAction(new NotificationWidget(state, made.bar));
    return made;
}
