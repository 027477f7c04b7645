/*
 * Turns a package into order amounts, decides whether it may be bought, and places the orders one
 * at a time. The amount formula feeds the displayed lines, the verdict and the run alike, so what
 * the user sees and what is ordered come from the same calculation. The run fills a report but
 * does not write to the session's bought and unanswered tables; a caller records the keys it
 * returns and passes the bought ones back as the skip set. Those tables live in memory and are
 * shared by the whole process.
 */
#include "ui/packages/package_rules.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "ui/widgets/money_outcome.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using PortfolioTexts::pick;

namespace PackageRules {

namespace {

QString symbolOf(const TickerInfoPackage &package)
{
    return package.baseCurrency.currencySymbol.value_or(QString());
}

} // namespace

// With a package value of 100, 4 coins and a price of 12, the share is 25, less 1 held back is 24,
// which gives an amount of 2. A value of 3 over 4 coins gives 0.75 - 1, a negative amount, which
// is returned as it is so that callers can reject it.
double coinAmount(double packageValue, qsizetype coinCount, double price)
{
    // Written as a negated comparison so that a NaN price is refused along with zero and negative
    // ones.
    if (coinCount <= 0 || !(price > 0.0) || !std::isfinite(price))
        return 0.0;
    const double amount = (packageValue / double(coinCount) - kHeldBack) / price;
    // Dividing by a tiny price can overflow to infinity; that becomes 0, which counts as not
    // orderable.
    return std::isfinite(amount) ? amount : 0.0;
}

double coinAmount(const TickerInfoPackage &package, const TickerInfo &coin)
{
    return coinAmount(package.totalPackageValue, package.tickerInfoList.size(), coin.price);
}

QString coinName(const TickerInfo &coin)
{
    if (coin.assetMetadata && !coin.assetMetadata->name.isEmpty())
        return coin.assetMetadata->name;
    if (coin.altname && !coin.altname->isEmpty())
        return *coin.altname;
    return QStringLiteral("?");
}

QString packageName(const TickerInfoPackage &package)
{
    return package.packageName.value_or(QString());
}

QString header(const TickerInfoPackage &package)
{
    return packageName(package) + QStringLiteral(" | ") + symbolOf(package) + QLatin1Char(' ')
        + NumberFormat::shortest(package.totalPackageValue);
}

QString buyLine(const TickerInfoPackage &package, const TickerInfo &coin)
{
    const double amount = coinAmount(package, coin);
    return NumberFormat::plainFormat8().format(amount) + QLatin1Char(' ') + coinName(coin) + QStringLiteral(" = ")
        + symbolOf(package) + QLatin1Char(' ') + ColorNotifier::shared().formatCurrency(coin.price * amount);
}

// Checks against the full coin count of the package, including coins already bought, so the shares
// stay the same on a retry.
QStringList unorderableCoins(const TickerInfoPackage &package)
{
    QStringList names;
    for (const TickerInfo &coin : package.tickerInfoList) {
        if (!(coinAmount(package, coin) > 0.0))
            names.append(coinName(coin));
    }
    return names;
}

// An amount problem is reported before the balance is looked at, because more balance would not
// cure it.
Verdict buyVerdict(const TickerInfoPackage &package, double cachedBalance)
{
    const QStringList tooSmall = unorderableCoins(package);
    if (!tooSmall.isEmpty()) {
        return {false, pick(QStringLiteral("The package value is too small for: "),
                            QStringLiteral("Der Paketwert reicht nicht für: "))
                           + tooSmall.join(QStringLiteral(", "))};
    }
    // A balance equal to the package value is enough. The reason stays empty even when the balance
    // falls short, and the card supplies its own text for that case.
    return {cachedBalance >= package.totalPackageValue, QString()};
}

// Exchange first, then currency, both compared without regard to case. An empty result means the
// package fits.
QString placeMismatch(const TickerInfoPackage &package, const QString &exchangeName, const QStringList &baseCurrencyNames)
{
    const QString packageExchange = package.exchange.exchangeName.value_or(QString());
    if (packageExchange.isEmpty())
        return pick(QStringLiteral("This package names no exchange"), QStringLiteral("Dieses Paket nennt keine Börse"));
    if (packageExchange.compare(exchangeName, Qt::CaseInsensitive) != 0)
        return pick(QStringLiteral("This package is for %1; the current exchange is %2"),
                    QStringLiteral("Dieses Paket ist für %1; die aktuelle Börse ist %2"))
            .arg(packageExchange, exchangeName);
    // A currency may be known by its code, its pair name or both; one match with one of the
    // account's names is enough.
    QStringList packageCurrency;
    for (const std::optional<QString> &name : {package.baseCurrency.code, package.baseCurrency.altname})
        if (name && !name->isEmpty())
            packageCurrency.append(*name);
    if (packageCurrency.isEmpty())
        return pick(QStringLiteral("This package names no currency"), QStringLiteral("Dieses Paket nennt keine Währung"));
    for (const QString &name : packageCurrency)
        for (const QString &mine : baseCurrencyNames)
            if (!mine.isEmpty() && name.compare(mine, Qt::CaseInsensitive) == 0)
                return {};
    // Shows the pair name when the package has one, since it was appended last, otherwise the
    // code.
    return pick(QStringLiteral("This package is priced in %1; the account trades in %2"),
                QStringLiteral("Dieses Paket ist in %1 bewertet; das Konto handelt in %2"))
        .arg(packageCurrency.constLast(), baseCurrencyNames.value(0));
}

QString placeMismatch(const TickerInfoPackage &package, const IExchangeAPI &connector)
{
    return placeMismatch(package, connector.getExchangeName(),
                         {connector.getBaseCurrency(), connector.getBaseCurrencyTradingPairName()});
}

Verdict buyVerdict(const TickerInfoPackage &package, double cachedBalance, const IExchangeAPI *connector)
{
    // Without a connector the place check is left out and only amounts and balance decide.
    if (connector) {
        if (const QString mismatch = placeMismatch(package, *connector); !mismatch.isEmpty())
            return {false, mismatch};
    }
    return buyVerdict(package, cachedBalance);
}

// An id of -1 counts as no id, so the coin is then known by its displayed name.
QString coinKey(const TickerInfo &coin)
{
    return coin.id != -1 ? QString::number(coin.id) : coinName(coin);
}

namespace BoughtCoins {

namespace {

// Created on first use and returned by reference, so the functions below change one shared table.
QHash<QString, QSet<QString>> &store()
{
    static QHash<QString, QSet<QString>> bought;
    return bought;
}

QHash<QString, QString> &unansweredStore()
{
    static QHash<QString, QString> coins;
    return coins;
}

} // namespace

// The exchange name is lowered so that a different spelling of its case finds the same entry, in
// line with the comparison in placeMismatch.
QString packageKey(const QString &userEmail, const QString &exchangeName, const TickerInfoPackage &package)
{
    return userEmail + QLatin1Char('|') + exchangeName.toLower() + QLatin1Char('|') + QString::number(package.id);
}

// Returns a copy, empty for an unknown package, so a run working with it is not affected by later
// additions.
QSet<QString> of(const QString &packageKey)
{
    return store().value(packageKey);
}

void add(const QString &packageKey, const QString &coinKey)
{
    store()[packageKey].insert(coinKey);
}

// Drops only the bought coins; an unanswered order of the package stays recorded until it is
// settled.
void clear(const QString &packageKey)
{
    store().remove(packageKey);
}

void clearAll()
{
    store().clear();
    unansweredStore().clear();
}

std::optional<QString> unanswered(const QString &packageKey)
{
    const auto it = unansweredStore().constFind(packageKey);
    if (it == unansweredStore().constEnd())
        return std::nullopt;
    return *it;
}

// Holds one coin per package and replaces an earlier one; a run stops at its first unanswered
// order, so it yields at most one.
void setUnanswered(const QString &packageKey, const QString &coinKey)
{
    unansweredStore().insert(packageKey, coinKey);
}

void settleUnanswered(const QString &packageKey, bool bought)
{
    const std::optional<QString> coin = unanswered(packageKey);
    // With nothing pending this does nothing, so a second answer cannot count a coin as bought.
    if (!coin)
        return;
    if (bought)
        add(packageKey, *coin);
    unansweredStore().remove(packageKey);
}

} // namespace BoughtCoins

// Each limit belongs to the wider layout: 499 gives 1 column, 500 gives 2, 1000 gives 3 and 1200
// gives 6.
int columns(int windowWidth)
{
    if (windowWidth < 500)
        return 1;
    if (windowWidth < 1000)
        return 2;
    if (windowWidth < 1200)
        return 3;
    return 6;
}

// The arguments are taken by value because the coroutine outlives the call that starts it; they
// stay in its frame across each await, and the coin references below point into that copy.
QCoro::Task<RunReport> run(std::shared_ptr<IExchangeAPI> connector, TickerInfoPackage package, QSet<QString> skip)
{
    RunReport report;
    // Ordering a coin at an amount of zero or less would fail at the exchange halfway through the package
    // (or, worse, be taken for a different order): nothing is ordered.
    report.unorderable = unorderableCoins(package);
    if (!report.unorderable.isEmpty())
        co_return report;
    for (qsizetype i = 0; i < package.tickerInfoList.size(); ++i) {
        const TickerInfo &coin = package.tickerInfoList.at(i);
        const QString name = coinName(coin);
        // If every coin is skipped, the run orders nothing and still counts as succeeded.
        if (skip.contains(coinKey(coin))) {
            report.alreadyBought.append(name);
            continue;
        }
        const QString amount = MoneyFormat::shortestPlain(coinAmount(package, coin));
        // Both the call and the await are inside the try, so an exception thrown at once and one
        // delivered later end up in the same report.
        try {
            QCoro::Task<HttpResponse> order = connector->buy(coin, amount, coin.price);
            co_await std::move(order);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Asset package buy of ") + name + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
            report.failed = name;
            report.failedKey = coinKey(coin);
            // Separates an order that may have gone through from one that was refused; the coin
            // must not be ordered again in the first case until the user has checked it.
            report.unknown = MoneyOutcomes::classify(e) == MoneyOutcome::Unknown;
            report.reason = MoneyOutcomes::exchangeReason(e);
            report.error = QString::fromUtf8(e.what());
            // Coins in the skip set are left out here, as they were bought earlier and would
            // wrongly be listed as not bought.
            for (qsizetype j = i + 1; j < package.tickerInfoList.size(); ++j)
                if (!skip.contains(coinKey(package.tickerInfoList.at(j))))
                    report.skipped.append(coinName(package.tickerInfoList.at(j)));
            co_return report;
        }
        debugLog(QStringLiteral("Asset package bought ") + amount + QLatin1Char(' ') + name);
        // Reached only after the order was awaited without an exception, so both lists hold
        // confirmed coins in matching order.
        report.bought.append(name);
        report.boughtKeys.append(coinKey(coin));
    }
    co_return report;
}

QString reportText(const RunReport &report)
{
    // Tested first because such a run has no failed coin and would otherwise read as a success.
    if (!report.unorderable.isEmpty())
        return pick(QStringLiteral("Nothing was bought: the package value is too small for "),
                    QStringLiteral("Nichts gekauft: der Paketwert reicht nicht für "))
            + report.unorderable.join(QStringLiteral(", "));
    if (!report.failed)
        return pick(QStringLiteral("Asset Package"), QStringLiteral("Asset Paket")) + QLatin1Char(' ')
            + pick(QStringLiteral("bought"), QStringLiteral("gekauft"));
    const QString none = pick(QStringLiteral("none"), QStringLiteral("keine"));
    // The exchange's reason belongs to the refused branch only; an unconfirmed order gets the
    // general advice at the end instead.
    const QString failure = report.unknown
        ? pick(QStringLiteral(". Not confirmed: "), QStringLiteral(". Nicht bestätigt: ")) + *report.failed
        : pick(QStringLiteral(". Failed: "), QStringLiteral(". Fehlgeschlagen: ")) + *report.failed
              + (report.reason.isEmpty() ? QString() : QStringLiteral(" (") + report.reason + QLatin1Char(')'));
    // If A was bought, B refused for reason R and C not reached, the English text is "Bought: A.
    // Failed: B (R). Not bought: C".
    return pick(QStringLiteral("Bought: "), QStringLiteral("Gekauft: "))
        + (report.bought.isEmpty() ? none : report.bought.join(QStringLiteral(", "))) + failure
        + (report.skipped.isEmpty() ? QString()
                                    : pick(QStringLiteral(". Not bought: "), QStringLiteral(". Nicht gekauft: "))
                 + report.skipped.join(QStringLiteral(", ")))
        + (report.unknown ? QStringLiteral(". ") + MoneyOutcomes::unknownText(MoneyAction::Order) : QString());
}

} // namespace PackageRules
