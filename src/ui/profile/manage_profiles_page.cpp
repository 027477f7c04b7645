/*
 * Shows the local profiles in a scrolling list under a bar whose edit icon switches the delete and
 * create controls. The edit flag lives here and is handed down to the list, at creation and on
 * each toggle, so list and page agree. Storage work is left to the list.
 */
#include "ui/profile/manage_profiles_page.h"

#include "l10n/app_localizations.h"
#include "ui/nav/navigator.h"
#include "ui/profile/user_edit_icon.h"
#include "ui/profile/profile_list.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"

#include <QScrollArea>
#include <QVBoxLayout>

ManageProfilesPage::ManageProfilesPage(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(QStringLiteral("ManageProfilesPage"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(services_.navigator, AppLocalizations::current().manageProfiles(), true, this);
    bar->addAction(new UserEditIcon(state_, [this] { toggleEditMode(); }));
    column->addWidget(bar);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("profilesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent, as setWidget() below takes ownership of it.
    list_ = new ProfileList(state_, services_, editMode_);
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);
    // Has to follow the naming of the scroll area, which applyColours() looks up by that name.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ManageProfilesPage::applyColours);
}

void ManageProfilesPage::toggleEditMode()
{
    editMode_ = !editMode_;
    list_->setEditMode(editMode_);
}

void ManageProfilesPage::applyColours()
{
    const QColor bg = ColorNotifier::shared().background();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, bg);
    setPalette(palette);
    // The middle QWidget is the viewport; naming profileList keeps the cards' own styles out of
    // this rule.
    findChild<QScrollArea *>(QStringLiteral("profilesScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#profileList { background: %1; border: none; }")
                            .arg(bg.name(QColor::HexArgb)));
}
