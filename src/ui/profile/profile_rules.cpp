/*
 * Turns typed text into a profile name, checks it, picks the cards to show and runs the two
 * storage sequences that end a session. Nothing is kept here between calls; the coroutines take
 * their arguments by value, so these live on in the coroutine while it is suspended.
 */
#include "ui/profile/profile_rules.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/select_exchange_widget.h"

namespace ProfileRules {

QString candidateName(const QString &typed)
{
    return typed.toLower().trimmed();
}

std::optional<QString> getErrorString(const QString &candidate, const AppLocalizations &texts)
{
    // Characters, not UTF-16 units: an emoji counts once.
    const qsizetype length = candidate.toUcs4().size();
    // Both limits are inclusive: 3 and 20 characters pass, 2 and 21 do not.
    if (length < kMinLength)
        return texts.minLength() + QStringLiteral(": ") + QString::number(kMinLength);
    if (length > kMaxLength)
        return texts.maxLength() + QStringLiteral(": ") + QString::number(kMaxLength);
    if (candidate.contains(QLatin1Char('.'))) {
        return texts.localeName() == QStringLiteral("de") ? QStringLiteral("Der Name darf keinen \".\" enthalten")
                                                           : QStringLiteral("The name may not contain \".\"");
    }
    return std::nullopt;
}

QList<ProfileCard> profileCards(const QList<LocalUserProfile> &profiles, const KeyStorage::Profile &selected)
{
    // Stays empty for no selection and for the unnamed default profile; then no card is active.
    const std::optional<QString> selectedName = selected ? selected->profileName : std::nullopt;
    QList<ProfileCard> cards;
    for (const LocalUserProfile &profile : profiles) {
        if (!profile.profileName)
            continue;
        cards.append({profile, *profile.profileName, selectedName && *selectedName == *profile.profileName});
    }
    return cards;
}

QCoro::Task<void> signOut(KeyStorage storage)
{
    QCoro::Task<KeyStorage::Profile> reading = storage.getSelectedProfile();
    const KeyStorage::Profile selected = co_await std::move(reading);
    QCoro::Task<void> clearing = storage.clearUser(selected);
    co_await std::move(clearing);
}

QCoro::Task<void> openProfile(KeyStorage storage, LocalUserProfile profile)
{
    QCoro::Task<void> selecting = storage.selectProfile(profile);
    co_await std::move(selecting);
    debugLog(QStringLiteral("Profile ") + profile.toString() + QStringLiteral(" was selected"));
    // Reached once the selection is stored; if that throws, the exchange list is left as it was.
    SelectExchangeWidget::resetExchangeList();
}

} // namespace ProfileRules
