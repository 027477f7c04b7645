#pragma once
// The decisions of the profile pages, free of widgets: what a typed profile name becomes and whether
// it may be stored, which profiles the list shows and which one is active, and the two actions that
// end the signed-in session (sign-out, opening another profile).
#include "storage/key_storage.h"
#include "storage/local_user_profile.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class AppLocalizations;

namespace ProfileRules {

inline constexpr int kMinLength = 3;
inline constexpr int kMaxLength = 20;

// The name as stored: the typed text in lower case, without surrounding blanks.
QString candidateName(const QString &typed);
// Nothing when the candidate may be stored, else the text shown under the field. Besides its length
// (in characters), a name may not hold ".": the store finds a profile's key pairs by "name.".
std::optional<QString> getErrorString(const QString &candidate, const AppLocalizations &texts);

struct ProfileCard
{
    LocalUserProfile profile;
    QString name;
    bool active = false;
};
// One card per named profile in stored order; the default profile is never listed. Active: the
// card whose name equals the selected profile's.
QList<ProfileCard> profileCards(const QList<LocalUserProfile> &profiles, const KeyStorage::Profile &selected);

// Deletes the stored e-mail address and password of the selected profile only; profiles, the
// selection, key pairs and preferences stay.
QCoro::Task<void> signOut(KeyStorage storage);
// Makes profile the selected one and empties the shared exchange list, so the next sign-in builds it
// from that profile's key pairs.
QCoro::Task<void> openProfile(KeyStorage storage, LocalUserProfile profile);

} // namespace ProfileRules
