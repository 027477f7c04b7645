/*
 * Runs a submission when the user completes a slide, optionally after a PIN check. The slider
 * calls submit(), which marks the control busy and hands the gateAndSubmit coroutine to runFor;
 * success and failure both end in finish(), which frees the control and emits submitted. refresh()
 * derives the whole appearance from busy_ and params_, so state changes are followed by a call to
 * it.
 */
#include "ui/widgets/submit_slider_button.h"

#include "api/i_exchange_api.h"
#include "core/auth_util.h"
#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/kit_icons.h"
#include "ui/widgets/shimmer_label.h"
#include "ui/widgets/slider_button.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/lottie_animation.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kLoadingAnimation = QStringLiteral("assets/animations/crypto-loading.json");

// The submission without the control: it must not touch the control, which may be gone by the time
// the gate or the screen answers. The control is a child of its screen: once it is gone, so is the
// screen, and a gate answered after that sends nothing.
QCoro::Task<bool> gateAndSubmit(QPointer<QObject> control, bool requirePin, SubmitSliderButton::Submit onSubmit)
{
    if (requirePin) {
        debugLog(QStringLiteral("Extra security is enabled. Asking for pin"));
        // The coroutine suspends here for as long as the user takes, so anything known about the
        // control before this point has to be checked again afterwards.
        const bool allowed = co_await AuthUtil::checkAuth(&AppLocalizations::current());
        if (!allowed) {
            debugLog(QStringLiteral("User did not authenticate"));
            co_return false;
        }
        if (!control) {
            debugLog(QStringLiteral("The screen closed during the pin check: nothing submitted"));
            co_return false;
        }
    }
    // onSubmit was taken by value and lives in this coroutine's frame, so what a lambda captured
    // stays alive until the submission has finished.
    QCoro::Task<bool> submission = onSubmit();
    const bool result = co_await std::move(submission);
    co_return result;
}

} // namespace

SubmitSliderButton::SubmitSliderButton(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    slider_ = new SliderButton([this] { submit(); }, this);
    slider_->setObjectName(QStringLiteral("submitSlider"));
    row->addWidget(slider_);

    // Created without a parent and handed to the slider below, once its children are in place.
    labelArea_ = new QWidget;
    auto *labelRow = new QHBoxLayout(labelArea_);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(4);
    text_ = new ShimmerLabel(labelArea_);
    text_->setObjectName(QStringLiteral("submitSliderText"));
    labelRow->addWidget(text_);
    info_ = new QToolButton(labelArea_);
    info_->setObjectName(QStringLiteral("submitSliderInfo"));
    info_->setCursor(Qt::PointingHandCursor);
    info_->setAutoRaise(true);
    labelRow->addWidget(info_);
    loading_ = new LottieAnimation(kLoadingAnimation, true, labelArea_);
    loading_->setObjectName(QStringLiteral("submitSliderLoading"));
    loading_->setFixedSize(120, 50);
    labelRow->addWidget(loading_);
    slider_->setLabelArea(labelArea_);

    connect(info_, &QToolButton::clicked, this, [this] { showInfo(this, infoDialogText()); });
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &SubmitSliderButton::refresh);
    // Comes last because it touches the slider and every part of the label area.
    refresh();
}

void SubmitSliderButton::update(const QString &label, bool inputInvalid, const QString &infoText)
{
    params_.label = label;
    params_.inputInvalid = inputInvalid;
    params_.infoText = infoText;
    refresh();
}

int SubmitSliderButton::sideMargin(int windowWidth)
{
    // 1500 gives 500 per side, leaving the slider a third of the window; 1000 gives 200. At 600 or
    // less it fills the whole width.
    if (windowWidth > 1400)
        return windowWidth / 3;
    if (windowWidth > 600)
        return windowWidth / 5;
    return 0;
}

QString SubmitSliderButton::labelText(const QString &label, bool inputInvalid)
{
    const AppLocalizations &texts = AppLocalizations::current();
    return inputInvalid ? texts.checkInput() : texts.slideTo() + QLatin1Char(' ') + label;
}

int SubmitSliderButton::labelFontSize(const QString &text)
{
    // Counts the full text including the "slide to" prefix: 9 characters still get the large size,
    // 10 the small one.
    return text.size() > 9 ? 14 : 20;
}

QString SubmitSliderButton::infoDialogText() const
{
    return QStringLiteral("Exchange: ") + params_.mainState->exchangeAPI()->getExchangeName() + QLatin1Char('\n')
        + params_.infoText;
}

void SubmitSliderButton::submit()
{
    // A slide during a running submission is answered with false and starts nothing. The running
    // one is unaffected and emits its own result later.
    if (busy_) {
        emit submitted(false);
        return;
    }
    busy_ = true;
    // Shows the loading animation before the coroutine starts, so it is also visible during the
    // PIN check.
    refresh();
    // Read at each submission, so a changed setting takes effect with the next slide.
    const bool requirePin = params_.mainState->appPrefs.getEnableRequirePinOnBuyAndSell();
    runFor(
        this, gateAndSubmit(QPointer<QObject>(this), requirePin, params_.onSubmit), [this](bool result) { finish(result); },
        [this](const std::exception &e) {
            debugLog(QStringLiteral("Submission failed: ") + QString::fromUtf8(e.what()));
            // An exception counts as a failed submission; without this call busy_ would stay set
            // and block later slides.
            finish(false);
        });
}

void SubmitSliderButton::finish(bool result)
{
    // Cleared before the signal, so a handler of submitted may start another submission right
    // away.
    busy_ = false;
    refresh();
    emit submitted(result);
}

void SubmitSliderButton::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString text = labelText(params_.label, params_.inputInvalid);
    text_->setText(text + QLatin1Char(' '));
    QFont font = text_->font();
    font.setPixelSize(labelFontSize(text));
    font.setWeight(QFont::Medium);
    text_->setFont(font);
    text_->setTextColor(colors.textColor());
    info_->setIcon(KitIcons::info(colors.textColor(), 20));
    info_->setIconSize(QSize(20, 20));
    info_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Busy shows only the animation. Otherwise the text is visible, joined by the info button when
    // the input is valid.
    text_->setVisible(!busy_);
    info_->setVisible(!busy_ && !params_.inputInvalid);
    loading_->setVisible(busy_);
    slider_->setTrackColor(colors.sliderBackground());
    slider_->setDisabledColor(colors.textColorGrey());
    slider_->setAccentColor(colors.primaryColor());
    // Disabled follows the input alone; a running submission is passed on separately through
    // setBusy.
    slider_->setDisabled(params_.inputInvalid);
    slider_->setShowKnobIcon(!busy_ && !params_.inputInvalid);
    slider_->setBusy(busy_);
    slider_->setAccessibleName(QStringLiteral("Slide to buy"));
    // Done after fonts and visibility are set, since both change the size needed, and the slider
    // is then given the resized area again.
    labelArea_->adjustSize();
    slider_->setLabelArea(labelArea_);
}

void SubmitSliderButton::applyMargins()
{
    // Uses the width of the whole window, not of this widget, so the thresholds in sideMargin
    // refer to the window.
    const int margin = window() ? sideMargin(window()->width()) : 0;
    layout()->setContentsMargins(margin, 0, margin, 0);
}

void SubmitSliderButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyMargins();
}

void SubmitSliderButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The control may have been placed in its window without being resized since, so the margins
    // are worked out on showing too.
    applyMargins();
}
