#pragma once
// What the holdings doughnut decides, without widgets: the slices built from the backend's portfolio
// summary (order, values, colours), the text in the ring's middle, the heading and the table's cells.
#include "model/account_asset_info.h"
#include "model/asset_balance.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <random>

namespace DoughnutRules {

// One slice of the ring and one row of the table.
struct ChartData
{
    QString name;
    double value = 0.0;
    AssetBalance balance;
    QColor color;
};

// The ring shown before the first load: three unnamed slices with empty balances.
QList<ChartData> placeholderSlices();

// The balance's own colour, unless it is absent or exactly "#ffffff" (the backend's "no colour": the
// upper-case form is taken as the colour it names); then an opaque colour whose channels are each drawn
// from 0 to 254. Throws FormatException for a colour text that is no hex colour.
QColor sliceColour(const AssetBalance &balance, std::mt19937 &random);

// Appends one slice per balance of the summary's doughnut series, in the order the backend sent them.
// Appends into `slices` as it goes, so after a throw the list holds the slices built before the failing
// one (the chart keeps showing those).
void appendSlices(const AccountAssetInfo &summary, std::mt19937 &random, QList<ChartData> &slices);

// The ring's middle: a blank, the symbol and the total. "0.00" until a summary was loaded, the hidden
// marker while balances are hidden, otherwise the formatted total value.
QString centreText(const QString &currencySymbol, const std::optional<AccountAssetInfo> &summary, bool hideBalance);

// "Assets (3)".
QString heading(int sliceCount);

// The table's cells of one slice: the amount ("0" without one) and the symbol followed by the value;
// the hidden marker in place of either number while balances are hidden.
QString amountText(const ChartData &slice, bool hideBalance);
QString valueText(const QString &currencySymbol, const ChartData &slice, bool hideBalance);

// The whole state of the chart and how a load changes it.
class Model
{
public:
    explicit Model(std::mt19937::result_type seed);

    const QList<ChartData> &slices() const { return slices_; }
    const std::optional<AccountAssetInfo> &summary() const { return summary_; }
    int sliceCount() const { return sliceCount_; }

    // A load's answer. Only its first summary counts. Throws (after keeping the slices built so far) when
    // the answer is empty or a colour cannot be read; summary and count then keep their previous values.
    void apply(const QList<AccountAssetInfo> &answer);

private:
    std::mt19937 random_;
    QList<ChartData> slices_ = placeholderSlices();
    std::optional<AccountAssetInfo> summary_;
    int sliceCount_ = 1;
};

} // namespace DoughnutRules
