#pragma once
// The decisions of the Assets page that need no widget: the sort text sent to the backend, the header
// height and the selection sheet's summary.
#include "model/order.h"

#include <QList>
#include <QString>

namespace MeineAssetsRules {

// "kaufdatum,DESC": the sort field, a comma and the direction.
QString sortText(const QString &key, bool ascending);
// The header is max(screen height / 2.8, 300) high.
int headerHeight(int screenHeight);
// "2 Assets selected | PNL: €7.50 | Volume: €150.00" (English and with the euro sign in every language);
// while balances are hidden both sums read as the hidden mark.
QString selectionSummary(const QList<Order> &selection, bool hideBalances);

// The selection after a load: for each selected position (in selection order) the loaded entry with its
// id, so a batch sale sells the amount the backend holds now; positions the load no longer lists (sold,
// deleted, filtered away) and positions without an id drop out.
QList<Order> freshSelection(const QList<Order> &selection, const QList<Order> &loaded);

} // namespace MeineAssetsRules
