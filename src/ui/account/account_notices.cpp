/*
 * Chooses the wording of the account notices by the locale of the texts passed in. The keyring
 * notice is taken from StoreNotices, so both places show the same words.
 */
#include "ui/account/account_notices.h"

#include "ui/kit/store_notices.h"

namespace AccountNotices {

namespace {

// Tests the prefix only, so "en" and "en_US" both count as English.
bool english(const AppLocalizations &texts)
{
    return texts.localeName().startsWith(QStringLiteral("en"));
}

} // namespace

QString keyringUnavailable(const AppLocalizations &texts)
{
    return StoreNotices::keyringUnavailable(texts);
}

QString registrationFailed(const AppLocalizations &texts)
{
    return english(texts)
        ? QStringLiteral("The account could not be created. If it exists already, sign in or reset the password.")
        : QStringLiteral("Das Konto konnte nicht angelegt werden. Falls es bereits besteht, melden Sie sich an oder setzen Sie das Passwort zurück.");
}

} // namespace AccountNotices
