#pragma once
// The watched wallet addresses as the backend lists them, read leniently: a holding the service could
// not value still shows, with 0 where a number is missing or unreadable.
#include "core/json.h"

#include <QList>
#include <QString>

struct WalletEntry
{
    QString address;
    QString assetName;
    double balance = 0.0;
    double eurValue = 0.0;
    QString logo;

    bool operator==(const WalletEntry &) const = default;
};

namespace WalletEntries {

// The entries of a page's "content" in the order given. A page without a "content" list reads as no
// entries; an entry that is no object is skipped.
QList<WalletEntry> fromPage(const Json &page);
WalletEntry fromJson(const Json &json);

// The sum of every entry's value.
double totalWorth(const QList<WalletEntry> &entries);

// The total tile's figure: the symbol and the sum of every entry's value.
QString totalText(const QList<WalletEntry> &entries, const QString &currencySymbol, bool hideBalance);

// The tile's second line: "<balance> <asset> | <symbol><value>", numbers as the theme formats money.
// While balances are hidden both numbers read as the hidden marker.
QString detailLine(const WalletEntry &entry, const QString &currencySymbol, bool hideBalance);

} // namespace WalletEntries
