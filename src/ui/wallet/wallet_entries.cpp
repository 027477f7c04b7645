/*
 * Turns a page of wallet JSON into a list of entries and those entries into the texts of the
 * wallet tiles. fromPage() walks the page and hands each object to fromJson(), whose field readers
 * fall back to an empty string or 0. The text functions keep no state; they take the currency
 * symbol and the hide flag with each call and leave number formatting to the shared ColorNotifier.
 */
#include "ui/wallet/wallet_entries.h"

#include "core/formatter.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

#include <cmath>

namespace WalletEntries {

namespace {

QString text(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get<std::string>());
}

// Accepts what doubleOrStringValue() can read. A standard exception from it and a NaN or infinite
// result both end as 0, because a single NaN entry would turn the whole total into NaN.
double number(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end())
        return 0.0;
    try {
        const double value = formatter::doubleOrStringValue(*it);
        return std::isfinite(value) ? value : 0.0;
    } catch (const std::exception &) {
        return 0.0;
    }
}

} // namespace

WalletEntry fromJson(const Json &json)
{
    WalletEntry entry;
    if (!json.is_object())
        return entry;
    entry.address = text(json, "address");
    entry.assetName = text(json, "assetName");
    entry.balance = number(json, "balance");
    entry.eurValue = number(json, "eurValue");
    entry.logo = text(json, "logo");
    return entry;
}

QList<WalletEntry> fromPage(const Json &page)
{
    QList<WalletEntry> entries;
    if (!page.is_object())
        return entries;
    const auto content = page.find("content");
    if (content == page.end() || !content->is_array())
        return entries;
    for (const Json &item : *content) {
        if (item.is_object())
            entries.append(fromJson(item));
    }
    return entries;
}

double totalWorth(const QList<WalletEntry> &entries)
{
    double total = 0.0;
    for (const WalletEntry &entry : entries)
        total += entry.eurValue;
    return total;
}

QString totalText(const QList<WalletEntry> &entries, const QString &currencySymbol, bool hideBalance)
{
    // The symbol stays in front of the hidden marker, and the sum is not computed while hidden.
    return currencySymbol + (hideBalance ? PortfolioTexts::kHidden : ColorNotifier::shared().formatCurrency(totalWorth(entries)));
}

QString detailLine(const WalletEntry &entry, const QString &currencySymbol, bool hideBalance)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString balance = hideBalance ? PortfolioTexts::kHidden : colors.formatCurrency(entry.balance);
    const QString value = hideBalance ? PortfolioTexts::kHidden : colors.formatCurrency(entry.eurValue);
    return balance + QLatin1Char(' ') + entry.assetName + QStringLiteral(" | ") + currencySymbol + value;
}

} // namespace WalletEntries
