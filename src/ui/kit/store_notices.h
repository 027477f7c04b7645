#pragma once
// What the user reads when the secure store let a screen down, in the language of the given texts
// (English for English, German otherwise): the keyring that cannot be reached, or an entry of it that
// no longer reads. Every screen that carries on without the store says it with these words.
#include "l10n/app_localizations.h"

#include <QString>

#include <exception>

namespace StoreNotices {

// The system keyring cannot be reached: the session works, it is only not remembered.
QString keyringUnavailable(const AppLocalizations &texts = AppLocalizations::current());
// An entry of the keyring item is damaged: names the item and the entry, so that it can be mended.
QString damaged(const QString &entry, const AppLocalizations &texts = AppLocalizations::current());
// The line for a failure of the secure store: the damaged entry when the store named one, else the
// keyring that cannot be reached.
QString forError(const std::exception &error, const AppLocalizations &texts = AppLocalizations::current());

} // namespace StoreNotices
