/*
 * Turns a portfolio summary into coloured slices and display texts, and keeps the state of the
 * last load. Model::apply() rebuilds the slices through appendSlices(), which asks sliceColour()
 * for each balance, and stores the summary and count afterwards. The model's one random generator
 * runs on across loads, so a balance without a colour of its own draws a new one at each load.
 */
#include "ui/portfolio/doughnut_rules.h"

#include "core/exceptions.h"
#include "core/formatter.h"
#include "core/number_format.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

namespace DoughnutRules {

QList<ChartData> placeholderSlices()
{
    AssetBalance empty;
    empty.anzahl = 0.0;
    empty.eurValue = 0.0;
    empty.logo = QString();
    empty.colorHex = QStringLiteral("#FFFFFF");
    // The values add up to 100, so the ring splits into 180, 90 and 90 degrees. The colour numbers
    // are read as alpha, red, green, blue, and the leading FF makes them opaque.
    return {
        {QString(), 50.0, empty, QColor::fromRgba(0xFF6B39F4)},
        {QString(), 25.0, empty, QColor::fromRgba(0xFF0153FF)},
        {QString(), 25.0, empty, QColor::fromRgba(0xFF1DCE5C)},
    };
}

QColor sliceColour(const AssetBalance &balance, std::mt19937 &random)
{
    if (balance.colorHex && *balance.colorHex != QLatin1String("#ffffff"))
        return formatter::hexStringToColor(*balance.colorHex);
    std::uniform_int_distribution<int> channel(0, 254);
    // Drawn in separate statements because C++ leaves the order of evaluating function arguments
    // open; this way the first draw is the red one with every compiler.
    const int red = channel(random);
    const int green = channel(random);
    const int blue = channel(random);
    return QColor::fromRgb(red, green, blue);
}

void appendSlices(const AccountAssetInfo &summary, std::mt19937 &random, QList<ChartData> &slices)
{
    for (const auto &[name, balance] : summary.donutSeries)
        slices.append({name, balance.eurValue, balance, sliceColour(balance, random)});
}

QString centreText(const QString &currencySymbol, const std::optional<AccountAssetInfo> &summary, bool hideBalance)
{
    QString total;
    // A missing summary is tested before the hidden flag, so "0.00" shows even while balances are
    // hidden.
    if (!summary)
        total = QStringLiteral("0.00");
    else if (hideBalance)
        total = PortfolioTexts::kHidden;
    else
        total = ColorNotifier::shared().formatCurrency(summary->totalValue);
    return QLatin1Char(' ') + currencySymbol + total;
}

QString heading(int sliceCount)
{
    return QStringLiteral("Assets (") + QString::number(sliceCount) + QLatin1Char(')');
}

QString amountText(const ChartData &slice, bool hideBalance)
{
    if (hideBalance)
        return PortfolioTexts::kHidden;
    return NumberFormat::format2().format(slice.balance.anzahl.value_or(0.0));
}

QString valueText(const QString &currencySymbol, const ChartData &slice, bool hideBalance)
{
    if (hideBalance)
        return currencySymbol + PortfolioTexts::kHidden;
    return currencySymbol + NumberFormat::format2().format(slice.value);
}

Model::Model(std::mt19937::result_type seed) : random_(seed) {}

void Model::apply(const QList<AccountAssetInfo> &answer)
{
    // Checked before anything changes: an empty answer leaves the former slices whole, and first()
    // needs a non-empty list.
    if (answer.isEmpty())
        throw FormatException(QStringLiteral("the account summary list is empty"));
    const AccountAssetInfo &first = answer.first();
    // The new list replaces the old one at once: a colour failing halfway leaves the slices before it.
    slices_.clear();
    appendSlices(first, random_, slices_);
    // Reached only when each colour could be read. If the second of three balances fails, slices_
    // holds one entry while summary_ and sliceCount_ still describe the former load.
    summary_ = first;
    sliceCount_ = int(slices_.size());
}

} // namespace DoughnutRules
