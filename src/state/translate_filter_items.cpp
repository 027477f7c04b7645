/*
 * Builds the sort items from the localized texts and the connector's base currency, then replaces
 * the whole list. The labels are fixed at that moment, so a later currency change shows only after
 * another call.
 */
#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "model/filter_item.h"

QString FilterItem::pnlCurrencyLabel(const AppLocalizations &texts, const IExchangeAPI &connector)
{
    // A setting without a currency name reads "Euro", while the symbol is asked of the connector
    // separately. With "PNL", "US Dollar" and "$" the label is "PNL US Dollar ($)".
    const QString name = connector.setting().baseCurrency.name.value_or(QStringLiteral("Euro"));
    return texts.pnl() + QLatin1Char(' ') + name + QStringLiteral(" (") + connector.getBaseCurrencySymbol()
        + QLatin1Char(')');
}

void FilterItem::translateFilterItems(const AppLocalizations &texts, const IExchangeAPI &connector)
{
    // A new list: screens that took the old one keep their items.
    setFilterItems({
        std::make_shared<const FilterItem>(texts.totalValue(), QStringLiteral("gesamtwertAktuell")),
        std::make_shared<const FilterItem>(texts.currentPricePerUnit(), QStringLiteral("stueckpreisAktuell")),
        std::make_shared<const FilterItem>(texts.purchaseDate(), QStringLiteral("kaufdatum")),
        std::make_shared<const FilterItem>(QStringLiteral("PNL Prozent(%)"), QStringLiteral("pnl")),
        std::make_shared<const FilterItem>(pnlCurrencyLabel(texts, connector), QStringLiteral("pnlEuro")),
    });
    debugLog(QStringLiteral("Translated FilterItems"));
}
