#pragma once
// The named local profiles as cards in a flowing row: "Active" on the selected one, "Open" on the
// others, and in edit mode a delete button on each and the creation card after them. The default
// profile is never listed.
//
// Profiles and selection are read when the list is set up and after each change; an answer of an
// older read is dropped.
#include "ui/profile/profile_rules.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class FlowLayout;
class MainState;

class ProfileList : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kOpenButton = QStringLiteral("openProfile");
    static inline const QString kActiveChip = QStringLiteral("activeProfile");
    static inline const QString kDeleteButton = QStringLiteral("deleteProfile");
    // A card's objectName: "profileCard_" followed by the profile's name.
    static QString cardKey(const QString &name) { return QStringLiteral("profileCard_") + name; }

    ProfileList(std::shared_ptr<MainState> state, ScreenServices services, bool editMode, QWidget *parent = nullptr);

    // The owner rebuilt with another edit flag.
    void setEditMode(bool editMode);
    bool editMode() const { return editMode_; }
    const QList<ProfileRules::ProfileCard> &cards() const { return cards_; }

    void reload();
    void open(const LocalUserProfile &profile);
    void askToDelete(const LocalUserProfile &profile);

private:
    void rebuild();
    QWidget *makeCard(const ProfileRules::ProfileCard &card);

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    bool editMode_ = false;
    QList<LocalUserProfile> profiles_;
    KeyStorage::Profile selected_;
    QList<ProfileRules::ProfileCard> cards_;
    FlowLayout *flow_ = nullptr;
    int generation_ = 0;
};
