/*
 * Keeps the last read profiles and selection and turns them, with the edit flag, into cards in a
 * flow layout. reload() starts two reads; each current answer is stored and followed by rebuild(),
 * which throws away the old widgets and makes new ones, so cards are not patched in place. Opening
 * a profile ends in the sign-in form; deleting one ends there too if it was the active one, and
 * otherwise in a reload.
 */
#include "ui/profile/profile_list.h"

#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/shell_icons.h"
#include "ui/profile/add_profile_widget.h"
#include "ui/profile/session_restart.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

ProfileList::ProfileList(std::shared_ptr<MainState> state, ScreenServices services, bool editMode, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), editMode_(editMode)
{
    setObjectName(QStringLiteral("profileList"));
    flow_ = new FlowLayout(this, 12);
    flow_->setContentsMargins(16, 16, 16, 16);
    // Draws the list from empty data first, so that in edit mode the creation card is there before
    // the reads answer.
    rebuild();
    reload();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ProfileList::rebuild);
}

void ProfileList::setEditMode(bool editMode)
{
    if (editMode == editMode_)
        return;
    editMode_ = editMode;
    rebuild();
}

void ProfileList::reload()
{
    // Numbers this pair of reads. If reload() runs again while number 1 is pending, generation_
    // becomes 2 and the answers captured with 1 are dropped, so old data cannot overwrite newer.
    const int generation = ++generation_;
    // Two reads, each stored as it arrives.
    runFor(this, state_->keyStorage.readProfiles(), [this, generation](const QList<LocalUserProfile> &profiles) {
        if (generation != generation_)
            return;
        // If the profiles of the first load come before the selection, no card is active yet and
        // each shows the open button until the second answer rebuilds the list.
        profiles_ = profiles;
        rebuild();
    });
    runFor(this, state_->keyStorage.getSelectedProfile(), [this, generation](const KeyStorage::Profile &selected) {
        if (generation != generation_)
            return;
        selected_ = selected;
        rebuild();
    });
}

void ProfileList::rebuild()
{
    // takeAt() gives the item to the caller and returns null once the layout is empty; the item
    // does not own its widget, so both are disposed of separately.
    while (QLayoutItem *item = flow_->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the list at once (a card's own handler may still be running: it dies later).
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    cards_ = ProfileRules::profileCards(profiles_, selected_);
    for (const ProfileRules::ProfileCard &card : cards_)
        flow_->addWidget(makeCard(card));
    if (editMode_)
        flow_->addWidget(new AddProfileWidget(state_->keyStorage, [this] { reload(); }, this));
    updateGeometry();
}

QWidget *ProfileList::makeCard(const ProfileRules::ProfileCard &card)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const AppLocalizations &texts = AppLocalizations::current();
    auto *frame = new QFrame(this);
    frame->setObjectName(cardKey(card.name));
    frame->setMinimumWidth(300);
    frame->setFixedHeight(64);
    // The selector names the frame, so border and background do not reach the labels inside. The
    // three-argument arg() fills in one pass, so a name containing %2 is not itself replaced.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                             .arg(frame->objectName(), colors.assetCardColor().name(QColor::HexArgb),
                                  colors.getContainerBorder().name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(10);
    auto *icon = new QLabel(frame);
    icon->setPixmap(ShellIcons::icon(ShellIcons::Kind::person, colors.textColor()).pixmap(24, 24));
    row->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("Profil ") + card.name, frame);
    title->setObjectName(QStringLiteral("profileTitle"));
    title->setFont(themeFont(QStringLiteral("Manrope-Bold"), 15));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColor().name(QColor::HexArgb)));
    row->addWidget(title, 1);
    if (card.active) {
        auto *chip = new QLabel(texts.active(), frame);
        chip->setObjectName(kActiveChip);
        chip->setAlignment(Qt::AlignCenter);
        chip->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 12px; padding: 4px 12px; font-weight: 600;")
                                .arg(ColorNotifier::shared().activeChipColor().name()));
        row->addWidget(chip);
    } else {
        auto *openButton = new QPushButton(texts.open(), frame);
        openButton->setObjectName(kOpenButton);
        openButton->setCursor(Qt::PointingHandCursor);
        openButton->setMinimumHeight(32);
        openButton->setStyleSheet(colors.getButtonStyle());
        // A copy, because card refers into cards_, which the next rebuild() replaces while the
        // handler may still exist.
        const LocalUserProfile profile = card.profile;
        connect(openButton, &QPushButton::clicked, this, [this, profile] { open(profile); });
        row->addWidget(openButton);
    }
    if (editMode_) {
        auto *remove = new QToolButton(frame);
        remove->setObjectName(kDeleteButton);
        remove->setAutoRaise(true);
        remove->setFixedSize(40, 40);
        remove->setIconSize(QSize(22, 22));
        remove->setIcon(ShellIcons::icon(ShellIcons::Kind::bin, colors.colorDanger()));
        remove->setCursor(Qt::PointingHandCursor);
        const LocalUserProfile profile = card.profile;
        connect(remove, &QToolButton::clicked, this, [this, profile] { askToDelete(profile); });
        row->addWidget(remove);
    } else {
        // Holds the delete button's width of 40 free, so the chip or open button keeps about the
        // same place when edit mode changes.
        row->addSpacing(40);
    }
    return frame;
}

void ProfileList::open(const LocalUserProfile &profile)
{
    ScreenServices services = services_;
    runFor(this, ProfileRules::openProfile(state_->keyStorage, profile), [services] { SessionRestart::toSignIn(services); });
}

void ProfileList::askToDelete(const LocalUserProfile &profile)
{
    runFor(this, showConfirmDialog(this, AppLocalizations::current().deleteProfileQuestion(), ColorNotifier::shared()),
           [this, profile](const std::optional<bool> &answer) {
               if (answer != true)
                   return;
               // The active profile is the session's: once it is gone, so is the session (its pairs,
               // its stored sign-in), and the sign-in form starts one for the profile that is left.
               const auto same = [&profile](const KeyStorage::Profile &other) {
                   // Unnamed or absent profiles never match: with no selection, other is empty and
                   // the result is false.
                   return other && profile.profileName && other->profileName == profile.profileName;
               };
               // Worked out before the removal, which may change the stored selection. The
               // session's profile and the list's selection both count, so a match in either ends
               // the session. Deleting "work" while both are "home" gives false, and the list is
               // just read again.
               const bool active = same(state_->session.facts().profile) || same(selected_);
               ScreenServices services = services_;
               runFor(this, state_->keyStorage.removeProfile(profile), [this, active, services] {
                   if (active)
                       SessionRestart::toSignIn(services);
                   else
                       reload();
               });
           });
}
