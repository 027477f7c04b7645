/*
 * Declares the concrete class behind AppLocalizations::english(), which callers use through the
 * base type.
 */
#pragma once
// The English texts.
#include "l10n/app_localizations.h"

class AppLocalizationsEn : public AppLocalizations
{
public:
    QString localeName() const override { return QStringLiteral("en"); }

// Overrides the accessor that the base class declares as pure virtual for the same entry, so a new
// list entry needs no edit here; its body comes from the matching expansion in the source file.
#define TAVOLIN_TEXT(name, en, de) QString name() const override;
#include "l10n/app_localizations_texts.h"
#undef TAVOLIN_TEXT

    QString wereSuccessfullyBought(const QString &asset, double amount) const override;
    std::function<QString(QString)> wasSuccessfullyPlaced() const override;
    QString wasSuccessfullyDeleted(double amount, const QString &asset) const override;
    QString wereSuccessfullySold(double amount, const QString &asset) const override;
    QString ordersWereSuccessfullySold(qint64 count) const override;
    QString krakenKeyPermissions(const QString &relayAddress) const override;
};
