#include "ui/shell/shell_openers.h"

#include "l10n/app_localizations.h"
#include "ui/nav/navigator.h"
#include "ui/run_for.h"
#include "ui/shell/stub_page.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QPointer>

namespace ShellOpeners {

void install(Navigator *navigator)
{
    QPointer<Navigator> nav(navigator);
    SetupNotCompletedCard::setDefaultOpener([nav](QWidget *context, std::shared_ptr<MainState> state) {
        if (!nav)
            return;
        auto *page = new StubPage(QStringLiteral("ManageAPIKeys"), AppLocalizations::current().manageApiKeys(),
                                  std::move(state), nav);
        runFor(context, nav->push(page), [](const QVariant &) {});
    });
}

} // namespace ShellOpeners
