/*
 * Maps a page index to its name, its rail label and the widget behind it. Widgets are made through
 * factory(), which answers with the replacement set by setFactory() or, without one, with
 * defaultPage(). That choice is held in one process-wide slot, so it affects every later caller
 * until resetFactory().
 */
#include "ui/shell/shell_pages.h"

#include "l10n/app_localizations.h"
#include "ui/history/history.h"
#include "ui/portfolio/meine_assets.h"
#include "ui/shell/notification_page.h"
#include "ui/portfolio/portfolio_page.h"
#include "ui/profile/profile.h"
#include "ui/widgets/stub_page.h"
#include "ui/trading/trade.h"

#include <optional>

namespace ShellPages {

QString pageName(int index)
{
    switch (index) {
    case portfolio: return QStringLiteral("PortfolioPage");
    case trade: return QStringLiteral("Trade");
    case assets: return QStringLiteral("MeineAssets");
    case history: return QStringLiteral("History");
    case profile: return QStringLiteral("Profile");
    case notifications: return QStringLiteral("NotificationPage");
    default: return QString();
    }
}

QString railLabel(int index)
{
    const AppLocalizations &texts = AppLocalizations::current();
    switch (index) {
    case portfolio: return texts.portfolio();
    case trade: return texts.trade();
    case assets: return texts.assets();
    case history: return QStringLiteral("Trade History"); // the same in both languages
    case profile: return texts.profile();
    // The notifications page has no rail entry, so its index ends here too and gives an empty
    // label.
    default: return QString();
    }
}

QWidget *defaultPage(int index, const Context &context)
{
    switch (index) {
    case portfolio:
        return new PortfolioPage(context.state, context.changeTab, context.services);
    case notifications:
        return new NotificationPage(context.state);
    case profile:
        return new Profile(context.state, context.services);
    case assets:
        return new MeineAssets(context.state, context.services);
    case trade:
        return new Trade(context.state, context.services, context.search);
    case history:
        return new History(context.state, context.services);
    default:
        // An index outside the enum gives no widget, which a caller has to check.
        return nullptr;
    }
}

namespace {
std::optional<Factory> &slot()
{
    static std::optional<Factory> factory;
    return factory;
}
} // namespace

const Factory &factory()
{
    static const Factory builtIn = defaultPage;
    // The reference can lead into the slot, so it must not be kept across setFactory() or
    // resetFactory().
    return slot() ? *slot() : builtIn;
}

void setFactory(Factory factory)
{
    // An empty std::function still fills the slot and hides the built-in factory; resetFactory()
    // is what brings that back.
    slot() = std::move(factory);
}

void resetFactory()
{
    slot().reset();
}

} // namespace ShellPages
