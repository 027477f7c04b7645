/*
 * Pure functions that leave their arguments unchanged and keep no state between calls. The
 * selection summary alone also reads the shared ColorNotifier, for its number format.
 */
#include "ui/portfolio/meine_assets_rules.h"

#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

#include <algorithm>
#include <cmath>

namespace MeineAssetsRules {

QString sortText(const QString &key, bool ascending)
{
    // An empty key falls back to the default field, so ("", false) gives "kaufdatum,DESC".
    return (key.isEmpty() ? QStringLiteral("kaufdatum") : key) + QLatin1Char(',')
           + (ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
}

int headerHeight(int screenHeight)
{
    // A height of 1080 gives 385 (385.71 rounded down); from 840 downwards the minimum of 300
    // applies.
    return std::max(int(std::floor(screenHeight / 2.8)), 300);
}

QString selectionSummary(const QList<Order> &selection, bool hideBalances)
{
    if (hideBalances)
        return QString::number(selection.size()) + QStringLiteral(" Assets selected | PNL: ") + PortfolioTexts::kHidden
               + QStringLiteral(" | Volume: ") + PortfolioTexts::kHidden;
    double pnl = 0.0;
    double volume = 0.0;
    for (const Order &order : selection) {
        pnl += order.pnlEuro;
        volume += order.gesamtwertAktuell;
    }
    const ColorNotifier &colors = ColorNotifier::shared();
    return QString::number(selection.size()) + QStringLiteral(" Assets selected | PNL: €") + colors.formatCurrency(pnl)
           + QStringLiteral(" | Volume: €") + colors.formatCurrency(volume);
}

QList<Order> freshSelection(const QList<Order> &selection, const QList<Order> &loaded)
{
    QList<Order> fresh;
    for (const Order &selected : selection) {
        // -1 marks a position without an id; without this skip, it could match an unrelated loaded
        // entry that has none either.
        if (selected.id == -1)
            continue;
        const auto found = std::find_if(loaded.begin(), loaded.end(), [&](const Order &o) { return o.id == selected.id; });
        // A position selected twice is kept once.
        if (found != loaded.end() && !fresh.contains(*found))
            fresh.append(*found);
    }
    return fresh;
}

} // namespace MeineAssetsRules
