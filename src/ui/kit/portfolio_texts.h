#pragma once
// The English and German pair of a portfolio text, chosen by the current language. The portfolio views
// keep their own texts here rather than in the shared catalogue, which other screens are still filling.
#include "l10n/app_localizations.h"

#include <QString>

namespace PortfolioTexts {

inline bool german()
{
    return AppLocalizations::current().localeName().startsWith(QLatin1String("de"));
}

inline QString pick(const QString &english, const QString &german_)
{
    return german() ? german_ : english;
}

// What every amount shows while the user hides balances.
inline const QString kHidden = QStringLiteral("**********");

} // namespace PortfolioTexts
