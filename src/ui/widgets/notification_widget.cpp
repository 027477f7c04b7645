/*
 * Builds an element fixed at zero size, which a layout cannot stretch.
 */
#include "ui/widgets/notification_widget.h"

NotificationWidget::NotificationWidget(std::shared_ptr<MainState> state, QWidget *parent)
    : QWidget(parent), state_(std::move(state))
{
    setObjectName(QStringLiteral("notificationWidget"));
    setFixedSize(0, 0);
}
