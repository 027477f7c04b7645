#pragma once
// The account screens' notices about the secure store and a refused registration, in the language of
// the given texts (English for English, German otherwise, as every other text).
#include "l10n/app_localizations.h"

#include <QString>

namespace AccountNotices {

// Shown when the system keyring cannot be reached: the session works, it is only not remembered.
QString keyringUnavailable(const AppLocalizations &texts = AppLocalizations::current());
// Shown when the backend refused a registration or did not answer.
QString registrationFailed(const AppLocalizations &texts = AppLocalizations::current());

} // namespace AccountNotices
