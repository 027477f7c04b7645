/*
 * Turns a click into a feedback upload. The click opens a presenter with a callback; the callback
 * passes the text and the picture to submitFeedback, which sends them through the backend client
 * and reports the outcome in a snack bar. The icon is redrawn from the shared colours whenever
 * they change.
 */
#include "ui/widgets/user_feedback_icon.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/shell_icons.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_feedback.h"
#include "ui/widgets/snack_bar.h"

#include <QPointer>

UserFeedbackIcon::UserFeedbackIcon(std::shared_ptr<MainState> state, std::shared_ptr<FeedbackPresenter> presenter,
                                   QWidget *parent)
    : QToolButton(parent), state_(std::move(state)), presenter_(std::move(presenter))
{
    setObjectName(kKey);
    setToolTip(QStringLiteral("Report bug"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(24, 24));
    connect(this, &QToolButton::clicked, this, &UserFeedbackIcon::openOverlay);
    // Needed once by hand, because the signal connected below reports later changes.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &UserFeedbackIcon::applyColours);
}

void UserFeedbackIcon::applyColours()
{
    // The colour is drawn into the icon, so a new colour needs a new icon.
    setIcon(ShellIcons::icon(ShellIcons::Kind::bug, ColorNotifier::shared().textColor()));
}

void UserFeedbackIcon::openOverlay()
{
    // The overlay may answer after this button is gone; the guarded pointer then reads null and
    // the feedback is dropped.
    QPointer<UserFeedbackIcon> self(this);
    std::shared_ptr<FeedbackPresenter> presenter = presenter_ ? presenter_ : AppFeedback::presenter();
    presenter->show(this, [self](QString text, QByteArray png) {
        if (self)
            self->submitFeedback(text, png);
    });
}

void UserFeedbackIcon::submitFeedback(const QString &text, const QByteArray &pngScreenshot)
{
    std::shared_ptr<BackendAPI> backend = state_->backendAPI;
    runFor(
        this, backend->submitFeedback(Feedback{text, pngScreenshot}),
        [this](const HttpResponse &) {
            showTopSnackbarMessage(AppLocalizations::current().thanksForFeedback(), SnackBarType::info, this);
        },
        [this](const std::exception &e) {
            debugLog(QStringLiteral("Sending feedback failed: ") + QString::fromUtf8(e.what()));
            showTopSnackbarMessage(AppLocalizations::current().errorContactSupport(), SnackBarType::error, this);
        });
}
