/*
 * Builds a centred row of a label, an info button and a request button. The request button opens
 * the feedback overlay through the presenter; what the user submits there comes back to
 * submitFeedback(), which sends it to the backend and reports success or failure in a snackbar.
 * Colours come from the shared ColorNotifier and are set again whenever it changes.
 */
#include "ui/widgets/not_implemented_widget.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_feedback.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

// A presenter passed in wins; with nullptr the application's own is taken once, here, and kept for
// the life of the widget.
NotImplementedWidget::NotImplementedWidget(std::shared_ptr<MainState> mainState,
                                           std::shared_ptr<FeedbackPresenter> presenter, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)),
      presenter_(presenter ? std::move(presenter) : AppFeedback::presenter())
{
    setObjectName(QStringLiteral("notImplementedWidget"));
    auto *row = new QHBoxLayout(this);
    // This stretch and the one after the last button share the spare width equally, which centres
    // the row.
    row->addStretch(1);

    label_ = new QLabel(QStringLiteral("Not implemented"), this);
    label_->setObjectName(QStringLiteral("notImplementedText"));
    QFont font = label_->font();
    font.setPixelSize(26);
    label_->setFont(font);
    row->addWidget(label_);

    info_ = new QToolButton(this);
    info_->setObjectName(QStringLiteral("notImplementedInfo"));
    info_->setAutoRaise(true);
    info_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    info_->setIconSize(QSize(15, 15));
    row->addWidget(info_);
    connect(info_, &QToolButton::clicked, this, [this] {
        // The dialog picks up the current theme of the shared notifier when it opens.
        runFor(this, showInfoDialog(this, QStringLiteral("This has not been implemented yet"), ColorNotifier::shared()),
               [](const std::optional<QString> &) {});
    });

    wantIt_ = new QPushButton(QStringLiteral("I want it now"), this);
    wantIt_->setObjectName(QStringLiteral("iWantItNow"));
    row->addWidget(wantIt_);
    connect(wantIt_, &QPushButton::clicked, this, &NotImplementedWidget::requestFeature);
    row->addStretch(1);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &NotImplementedWidget::applyColours);
}

// Needs label_ and wantIt_, so the constructor calls it only after both exist.
void NotImplementedWidget::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.error().name(QColor::HexArgb)));
    wantIt_->setStyleSheet(colors.getButtonStyle());
}

void NotImplementedWidget::requestFeature()
{
    // The overlay may answer after this widget is gone. The callback holds a QPointer, which is
    // null by then, so the feedback is dropped instead of reaching a dead object.
    QPointer<NotImplementedWidget> self(this);
    presenter_->show(this, [self](QString text, QByteArray png) {
        if (self)
            self->submitFeedback(text, png);
    });
}

void NotImplementedWidget::submitFeedback(const QString &text, const QByteArray &pngScreenshot)
{
    // The local copy keeps the API object alive until this function returns, whatever becomes of
    // the state's own pointer.
    std::shared_ptr<BackendAPI> backend = mainState_->backendAPI;
    // Thanks only once the feedback has arrived; a failed upload says so.
    runFor(
        this, backend->submitFeedback(Feedback{text, pngScreenshot}),
        [this](const HttpResponse &) {
            showTopSnackbarMessage(AppLocalizations::current().thanksForFeedback(), SnackBarType::success, this);
        },
        [this](const std::exception &e) {
            // The exception's text goes to the log only; the user reads a general, localized
            // message.
            debugLog(QStringLiteral("Sending feedback failed: ") + QString::fromUtf8(e.what()));
            showTopSnackbarMessage(AppLocalizations::current().errorContactSupport(), SnackBarType::error, this);
        });
}
