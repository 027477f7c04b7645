#include "ui/shell/shell_openers.h"

#include "ui/nav/navigator.h"
#include "ui/run_for.h"
#include "ui/shell/keys/manage_api_keys.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QPointer>

namespace ShellOpeners {

void install(ScreenServices services)
{
    SetupNotCompletedCard::setDefaultOpener([services](QWidget *context, std::shared_ptr<MainState> state) {
        QPointer<Navigator> nav = services.navigator;
        if (!nav)
            return;
        runFor(context, nav->push(new ManageAPIKeys(std::move(state), services)), [](const QVariant &) {});
    });
}

} // namespace ShellOpeners
