/*
 * Picks the sentence for a secure-store failure by the runtime type of the exception, then by the
 * language of the texts passed in. No state is kept, so each call stands on its own.
 */
#include "ui/kit/store_notices.h"

#include "core/exceptions.h"
#include "storage/keychain_secure_store.h"

namespace StoreNotices {

namespace {

// A prefix test, so "en_US" and "en_GB" count as English just like "en"; every locale that does
// not start with "en" gets the German text.
bool english(const AppLocalizations &texts)
{
    return texts.localeName().startsWith(QStringLiteral("en"));
}

} // namespace

QString keyringUnavailable(const AppLocalizations &texts)
{
    return english(texts)
        ? QStringLiteral("The system keyring is not available: sign-ins and key pairs are not remembered.")
        : QStringLiteral("Der Schlüsselbund des Systems ist nicht verfügbar: Anmeldungen und Schlüsselpaare werden nicht gespeichert.");
}

QString damaged(const QString &entry, const AppLocalizations &texts)
{
    const QString service = QString::fromLatin1(KeychainSecureStore::kDefaultService);
    const QString item = QString::fromLatin1(KeychainSecureStore::kDefaultItem);
    // Both languages number their places alike: %1 entry, %2 item, %3 service. One arg call fills
    // all three at once, so an entry name that itself contains "%2" is left as it is.
    return english(texts)
        ? QStringLiteral("The list of profiles in the system keyring is damaged (entry \"%1\" of the item \"%2\" of \"%3\"): "
                         "stored sign-ins and key pairs cannot be read or remembered until it is mended.")
              .arg(entry, item, service)
        : QStringLiteral("Die Profilliste im Schlüsselbund des Systems ist beschädigt (Eintrag \"%1\" des Elements \"%2\" "
                         "von \"%3\"): Gespeicherte Anmeldungen und Schlüsselpaare können erst nach einer Reparatur "
                         "wieder gelesen oder gespeichert werden.")
              .arg(entry, item, service);
}

QString forError(const std::exception &error, const AppLocalizations &texts)
{
    // The pointer form of dynamic_cast yields null instead of throwing, so every other kind of
    // exception falls through to the general keyring text.
    if (const auto *damage = dynamic_cast<const DamagedStoreException *>(&error))
        return damaged(damage->entry(), texts);
    return keyringUnavailable(texts);
}

} // namespace StoreNotices
