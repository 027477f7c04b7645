/*
 * Formats one order into a value of plain strings and colours, holding no state of its own. Number
 * formats, date format and colours come from the shared ColorNotifier at the moment of the call,
 * so a result made before a theme change keeps its old colours until of() runs again.
 */
#include "ui/cards/asset_card_text.h"

#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

QString AssetCardText::unitOf(const Order &order)
{
    // An empty string counts as missing, so an empty base falls through to the pair's display
    // name.
    if (order.tradingPair.base && !order.tradingPair.base->isEmpty())
        return *order.tradingPair.base;
    if (order.tradingPair.wsname && !order.tradingPair.wsname->isEmpty())
        return *order.tradingPair.wsname;
    return order.asset;
}

AssetCardText AssetCardText::of(const Order &order, const QString &currencySymbol, bool hideBalances)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    AssetCardText text;
    const QString unit = unitOf(order);
    text.amount = (hideBalances ? PortfolioTexts::kHidden : colors.formatCurrency(order.anzahl)) + QLatin1Char(' ') + unit;
    text.value = currencySymbol + QLatin1Char(' ')
                 + (hideBalances ? PortfolioTexts::kHidden : colors.numberFormat2().format(order.gesamtwertAktuell));
    text.date = colors.formatDate(order.kaufdatum);
    // The symbol belongs to the visible branch only: a hidden result is the bare placeholder,
    // while a hidden value above keeps its symbol.
    text.pnlEuro = hideBalances ? PortfolioTexts::kHidden : colors.getPNLEuroString(order.pnlEuro) + currencySymbol;
    text.pnl = colors.getPNLString(order.pnl) + QLatin1Char('%');
    text.pnlColour = colors.getPNLColor(order.pnl);
    text.cardColour = colors.getColorForTag(order.tag);
    return text;
}
