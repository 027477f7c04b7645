#pragma once
// What the History tab decides, without widgets: the sums and the tax estimate of a load, the year and
// search that a load sends, the export's file name, the grid's shape and the texts of the summary and
// of one history card.
#include "model/history_entity.h"
#include "ui/cards/history_card_text.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace HistoryRules {

// The year picker's entry for all years, the same word in both languages.
inline const QString kAllYears = QStringLiteral("Alle");
// The share of a positive realized total that is estimated as tax.
constexpr double kTaxRate = 0.275;

struct Sums
{
    double profit = 0.0; // sum of the positive realized amounts
    double loss = 0.0;   // sum of the others (zero or negative)
    double total = 0.0;
    double tax = 0.0;
    double net = 0.0;
};

// The sums of the realized amounts ("pnleuro") of one load. A zero amount counts to the loss; an
// amount that is not a finite number is left out, so one broken record cannot turn every figure into
// "nan".
Sums sums(const QList<double> &realized);
Sums sums(const QList<HistoryEntity> &entries);

// A stored year the tab can use: "Alle" or four digits; anything else falls back to "Alle". The year
// ends up in a file name, so nothing else may pass.
QString normalizedYear(const QString &stored);
// The year a load sends: empty for all years.
QString yearSent(const QString &year);
// "History_<year>.pdf".
QString exportFileName(const QString &year);

// Columns of the list for a window this wide; 0 stacks the cards one under the other.
int columns(double windowWidth);
// Width-to-height ratio of one grid cell for a window this high.
double aspectRatio(double windowHeight);

// "Realized Profit (2024)" / "Realisierter Verlust (Alle)": a total of exactly 0 reads as a loss.
QString realizedLabel(double total, const QString &year, bool german);
// The label under the large total, saying what the figures above it are: the realized label of the
// sums shown, with "newest 1000 sales" when the list reached the backend's cap (older sales are not
// in the sums); while they load, the year and a placeholder; after a failed load, that they are missing.
QString sumsLabel(const std::optional<Sums> &sums, const QString &year, bool failed, bool capped, int cap, bool german);
// A summary value: the symbol before the currency text, or the hidden mark.
QString summaryValue(double value, const QString &symbol, bool hidden);
// The large total: "1,234.56€", or the hidden mark.
QString largeTotal(double total, const QString &symbol, bool hidden);


} // namespace HistoryRules
