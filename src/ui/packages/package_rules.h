#pragma once
// What the asset-package screens decide, without widgets: each coin's amount, whether a package can be
// bought, the grid's columns, and the buying run itself with what it reports.
#include "model/ticker_info.h"
#include "model/ticker_info_package.h"

#include <QCoro/QCoroTask>
#include <QSet>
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

// Why a package cannot be bought on this exchange, or empty when it can: a package is made for one
// exchange and one base currency, and its amounts mean nothing on another (the same value in dollars
// on a euro account, coins another exchange may not list). A package that names no exchange or no
// currency is refused as well: it cannot be told to fit.
QString placeMismatch(const TickerInfoPackage &package, const QString &exchangeName,
                      const QStringList &baseCurrencyNames);
// The same for the connector the buy would go through.
QString placeMismatch(const TickerInfoPackage &package, const IExchangeAPI &connector);
// The buy verdict on this connector: a mismatch refuses with its reason before the balance counts.
Verdict buyVerdict(const TickerInfoPackage &package, double cachedBalance, const IExchangeAPI *connector);

// What a coin of a package is known by across loads of the package list: its ticker id, else its name.
QString coinKey(const TickerInfo &coin);

// The coins of each package bought in this session, so that reopening a partly bought package (from
// a fresh list) buys only the rest. Held per user, exchange and package.
namespace BoughtCoins {
QString packageKey(const QString &userEmail, const QString &exchangeName, const TickerInfoPackage &package);
QSet<QString> of(const QString &packageKey);
void add(const QString &packageKey, const QString &coinKey);
// Forgets everything (a package bought completely starts afresh; tests).
void clear(const QString &packageKey);
void clearAll();
// The coin whose order the exchange did not answer (its coinKey), remembered for the session: it may
// or may not have been bought, so every page of the package stays locked until the user has checked
// and said which it was (settleUnanswered).
std::optional<QString> unanswered(const QString &packageKey);
void setUnanswered(const QString &packageKey, const QString &coinKey);
// The user checked: bought counts the coin as bought, otherwise the next run buys it with the rest.
void settleUnanswered(const QString &packageKey, bool bought);
} // namespace BoughtCoins

// Columns of the package grid for a window width.
int columns(int windowWidth);
inline constexpr double kCellAspectRatio = 1.1;
inline constexpr int kCellSpacing = 5;

// What a buying run did.
struct RunReport
{
    QStringList bought;          // coins ordered, in order
    QStringList boughtKeys;      // their coinKey()s
    QStringList alreadyBought;   // coins skipped because they were bought before
    std::optional<QString> failed; // the coin whose order failed or went unanswered (the run stopped there)
    QString failedKey;           // its coinKey()
    bool unknown = false;        // failed got no answer: it may have been bought
    QString reason;              // the exchange's own words for a refusal
    QString error;               // the failure's text
    QStringList skipped;         // coins after the failed one, not ordered
    QStringList unorderable;     // coins that made the run refuse before ordering anything

    bool succeeded() const { return !failed && unorderable.isEmpty(); }
};

// The run: refuses (ordering nothing) when a coin's amount is not positive; otherwise buys each coin in
// the package's order except those whose coinKey is in `skip`, each awaited before the next, with the
// coin's price; the first failure (or order without an answer) stops it. A retry after a failure skips
// what was bought, so no coin is bought twice.
QCoro::Task<RunReport> run(std::shared_ptr<IExchangeAPI> connector, TickerInfoPackage package, QSet<QString> skip = {});

// The snackbar text of a run: "Asset Package bought" / "Asset Paket gekauft" on success, otherwise what
// was bought and what failed with the exchange's reason, or which order the exchange did not confirm and
// where to look.
QString reportText(const RunReport &report);

} // namespace PackageRules
