#pragma once
// What the asset-package screens decide, without widgets: each coin's amount, whether a package can be
// bought, the grid's columns, and the buying run itself with what it reports.
#include "model/ticker_info.h"
#include "model/ticker_info_package.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class IExchangeAPI;

namespace PackageRules {

// One unit of the base currency is held back from each coin's equal share, so fees and price moves
// between the buys do not make the last order exceed the balance.
inline constexpr double kHeldBack = 1.0;

// (value / coins - 1.0) / price. 0 for a coin without a usable price (nothing sensible can be ordered).
double coinAmount(double packageValue, qsizetype coinCount, double price);
double coinAmount(const TickerInfoPackage &package, const TickerInfo &coin);

// What a coin is called on the screens: its name, else its pair name, else "?".
QString coinName(const TickerInfo &coin);

// The package name as shown (empty without one).
QString packageName(const TickerInfoPackage &package);

// "Top 2 | € 44250.75": the value in its shortest form.
QString header(const TickerInfoPackage &package);

// One line of the buy page: "0.00052380 Bitcoin = € 22.00".
QString buyLine(const TickerInfoPackage &package, const TickerInfo &coin);

struct Verdict
{
    bool enabled = false;
    // Why it cannot be bought; empty when it can, or when the only reason is the balance.
    QString reason;
};

// Names of the coins whose amount comes out at or below zero (the package is too small for them).
QStringList unorderableCoins(const TickerInfoPackage &package);

// Whether the package can be bought with the cached available balance (its value as last stored,
// whatever its age): the balance must cover the package and every coin must get a positive amount.
Verdict buyVerdict(const TickerInfoPackage &package, double cachedBalance);

// Columns of the package grid for a window width.
int columns(int windowWidth);
inline constexpr double kCellAspectRatio = 1.1;
inline constexpr int kCellSpacing = 5;

// What a buying run did.
struct RunReport
{
    QStringList bought;          // coins ordered, in order
    std::optional<QString> failed; // the coin whose order failed (the run stopped there)
    QString error;               // the failure's text
    QStringList skipped;         // coins after the failed one, not ordered
    QStringList unorderable;     // coins that made the run refuse before ordering anything

    bool succeeded() const { return !failed && unorderable.isEmpty(); }
};

// The run: refuses (ordering nothing) when a coin's amount is not positive; otherwise buys each coin in
// the package's order from coin `from` on, each awaited before the next, with the coin's price; the first
// failure stops it. A retry after a failure starts at the failed coin, so no coin is bought twice.
QCoro::Task<RunReport> run(std::shared_ptr<IExchangeAPI> connector, TickerInfoPackage package, qsizetype from = 0);

// The snackbar text of a run: "Asset Package bought" / "Asset Paket gekauft" on success, otherwise what
// was bought and what failed.
QString reportText(const RunReport &report);

} // namespace PackageRules
