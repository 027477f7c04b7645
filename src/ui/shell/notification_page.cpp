/*
 * Stacks an app bar over a notice of fixed height and paints the page in the theme's background.
 * The colour is set once while building and again on every changed() of the shared ColorNotifier.
 */
#include "ui/shell/notification_page.h"

#include "ui/kit/app_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/not_implemented_widget.h"

#include <QVBoxLayout>

NotificationPage::NotificationPage(std::shared_ptr<MainState> state, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotificationPage"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppBar(this));
    // This stretch and the one below the notice share the spare height equally, which centres it.
    column->addStretch(1);
    auto *notice = new NotImplementedWidget(std::move(state), nullptr, this);
    notice->setFixedHeight(kNoticeHeight);
    column->addWidget(notice);
    column->addStretch(1);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &NotificationPage::applyColours);
}

void NotificationPage::applyColours()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorNotifier::shared().background());
    setPalette(palette);
}
