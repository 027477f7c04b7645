/*
 * Drives the slide control with mouse events and checks which slides lead to a submission. The
 * first tests use the bare slider, where the drag distance over the travel gives the position; the
 * later ones use the submit control built around it. There, open() has to come before slide(), and
 * every answer of the control's signal is collected in results. A manual gate holds a submission
 * open so that a test can look at the busy state, slide again or destroy the control before the
 * answer arrives.
 */
#include "trading_fixture.h"

#include "core/auth_util.h"
#include "core/debug_log.h"
#include "ui/widgets/shimmer_label.h"
#include "ui/widgets/slider_button.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/lottie_animation.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drags the knob from its centre by dx pixels with real mouse events.
void drag(SliderButton *slider, int dx)
{
    const QPoint start = slider->knobRect().center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
        // A move event names no button of its own, but must list the left one as held to count as
        // a drag. Multiplying before dividing keeps the steps even: 300 gives 60, 120, 180, 240
        // and 300.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx * i / steps, 0)),
                         slider->mapToGlobal(QPointF(start + QPoint(dx * i / steps, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, 0));
}

// Jumps a running return to its end instead of waiting for it; a return that isn't running is left
// alone.
void finishReturn(SliderButton *slider)
{
    QVariantAnimation *a = slider->returnAnimation();
    if (a->state() == QAbstractAnimation::Running)
        a->setCurrentTime(a->duration());
}

TEST(SliderButton, OnlyADragToTheEndSubmitsAndAShortOneEasesBack)
{
    int actions = 0;
    SliderButton slider([&] { ++actions; });
    // This width leaves 400 pixels of travel, so a drag of 300 ends at 300 / 400 = 0.75.
    slider.resize(455, SliderButton::kTrackHeight);
    slider.show();
    ASSERT_EQ(slider.travel(), 400.0);

    drag(&slider, 300);
    EXPECT_EQ(actions, 0);
    ASSERT_EQ(slider.returnAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(slider.returnAnimation()->duration(), 225); // three quarters of a full return
    EXPECT_NEAR(slider.position(), 0.75, 0.01);
    finishReturn(&slider);
    EXPECT_EQ(slider.position(), 0.0);

    drag(&slider, 900); // past the end: clamped at the end
    // The knob stays at the end after submitting; the slider itself doesn't send it back as it
    // does after a short drag.
    EXPECT_EQ(slider.position(), 1.0);
    EXPECT_EQ(actions, 1);
}

TEST(SliderButton, HalfwayThroughTheReturnTheKnobFollowsTheEaseInCurve)
{
    SliderButton slider([] {});
    slider.resize(455, SliderButton::kTrackHeight);
    slider.show();
    // One pixel short of the end, 399 / 400 = 0.9975, so the release starts a return instead of a
    // submit.
    drag(&slider, 400 - 1);
    const double from = slider.position();
    QVariantAnimation *a = slider.returnAnimation();
    ASSERT_EQ(a->state(), QAbstractAnimation::Running);
    a->setCurrentTime(a->duration() / 2);
    // The position is the square of a value that falls evenly from sqrt(from) to 0. Halfway, that
    // value is about 0.499, so the knob is at about 0.249, not at half the distance.
    const double v = std::sqrt(from) / 2.0; // the value halfway down
    EXPECT_NEAR(slider.position(), v * v, 0.01);
}

TEST(SliderButton, DisabledTakesNoDragAndHidesTheKnob)
{
    int actions = 0;
    SliderButton slider([&] { ++actions; });
    slider.setTrackColor(Qt::blue);
    slider.setDisabledColor(Qt::gray);
    slider.resize(455, SliderButton::kTrackHeight);
    slider.setDisabled(true);
    slider.show();
    drag(&slider, 900);
    EXPECT_EQ(slider.position(), 0.0);
    EXPECT_EQ(actions, 0);
    EXPECT_FALSE(slider.knobVisible());
    // While disabled, trackColor() reports the disabled colour, although the blue set earlier is
    // never cleared.
    EXPECT_EQ(slider.trackColor(), QColor(Qt::gray));
}

TEST(SubmitSliderButton, SideMarginsAndFontSizes)
{
    // The margin is a third of the width at 1500, a fifth at 1000 and nothing at 600 or less. The
    // widths where it switches are not pinned here.
    EXPECT_EQ(SubmitSliderButton::sideMargin(1500), 500);
    EXPECT_EQ(SubmitSliderButton::sideMargin(1000), 200);
    EXPECT_EQ(SubmitSliderButton::sideMargin(600), 0);
    EXPECT_EQ(SubmitSliderButton::sideMargin(400), 0);
    // The label shrinks at ten characters; nine still get the large size.
    EXPECT_EQ(SubmitSliderButton::labelFontSize(QStringLiteral("123456789")), 20);
    EXPECT_EQ(SubmitSliderButton::labelFontSize(QStringLiteral("1234567890")), 14);
}

TEST(SubmitSliderButton, LabelTextInBothLanguages)
{
    const AppLocalizations &previous = AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(SubmitSliderButton::labelText(QStringLiteral("kaufen"), false), QStringLiteral("Wischen um kaufen"));
    EXPECT_EQ(SubmitSliderButton::labelText(QStringLiteral("kaufen"), true), QStringLiteral("Eingabe überprüfen"));
    AppLocalizations::setCurrent(AppLocalizations::english());
    EXPECT_EQ(SubmitSliderButton::labelText(QStringLiteral("buy"), false), QStringLiteral("Slide to buy"));
    // The language is shared by the whole process, so it is put back for the tests that run later.
    AppLocalizations::setCurrent(previous);
}

// Holds one control together with the state it works on and the answers it has emitted, in order.
class SubmitSliderTest : public TradingFixture
{
protected:
    void TearDown() override
    {
        // The authenticator is process-wide too; without this reset a refusing one would stay in
        // place for later tests.
        AuthUtil::resetAuthenticator();
        TradingFixture::TearDown();
    }
    SubmitSliderButton *open(SubmitSliderButton::Submit submit, bool invalid = false)
    {
        state = stateOn(QStringLiteral("kraken"));
        SubmitSliderButton::Params p{state, QStringLiteral("buy"), invalid, std::move(submit), QStringLiteral("1 XBT")};
        control = std::make_unique<SubmitSliderButton>(p);
        control->resize(455, 60);
        control->show();
        QObject::connect(control.get(), &SubmitSliderButton::submitted, [this](bool r) { results << r; });
        settle();
        return control.get();
    }
    // 2000 pixels is more than the whole 455 wide control, so this is always a full slide.
    void slide() { drag(control->slider(), 2000); }
    std::shared_ptr<MainState> state;
    std::unique_ptr<SubmitSliderButton> control;
    QList<bool> results;
};

// A submission that waits at a gate the test opens.
QCoro::Task<bool> gated(std::shared_ptr<ManualDelay> gate, int *calls)
{
    // Counted before the first suspension, so calls tells how many submissions started, not how
    // many finished. The counter is a raw pointer and must outlive the task, while the gate is
    // kept alive by the coroutine's own copy.
    ++*calls;
    QCoro::Task<void> wait = ManualDelay::source(gate)(std::chrono::milliseconds(0));
    co_await std::move(wait);
    co_return true;
}

QCoro::Task<bool> throwing(int *calls)
{
    ++*calls;
    throw std::runtime_error("order refused");
    // Never reached, but it makes this function a coroutine: the exception is then kept in the
    // task and comes out when the task is awaited, not at the call.
    co_return true;
}

TEST_F(SubmitSliderTest, BusyRefusesASecondSlideAndEndsWithTheAnswer)
{
    auto gate = std::make_shared<ManualDelay>();
    int calls = 0;
    open([gate, &calls] { return gated(gate, &calls); });
    EXPECT_EQ(control->textLabel()->text(), QStringLiteral("Slide to buy "));
    EXPECT_TRUE(control->textLabel()->isSweeping());
    slide();
    EXPECT_TRUE(control->isBusy());
    EXPECT_TRUE(control->loading()->isVisible());
    EXPECT_FALSE(control->textLabel()->isVisible());
    EXPECT_FALSE(control->textLabel()->isSweeping());
    EXPECT_FALSE(control->slider()->knobVisible());
    // The second slide is answered with false at once and doesn't call submit again; the first
    // answer follows only after the gate opens, so results reads false, then true.
    slide();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(results, QList<bool>{false});
    gate->release();
    settle();
    EXPECT_EQ(results, (QList<bool>{false, true}));
    EXPECT_FALSE(control->isBusy());
    EXPECT_EQ(control->slider()->returnAnimation()->state(), QAbstractAnimation::Running);
}

TEST_F(SubmitSliderTest, ThrowingSubmitClearsBusyAndTheUserCanSlideAgain)
{
    int calls = 0;
    open([&calls] { return throwing(&calls); });
    slide();
    settle();
    EXPECT_FALSE(control->isBusy());
    EXPECT_EQ(results, QList<bool>{false});
    // Brings the knob back to the start, so the second slide begins from rest.
    finishReturn(control->slider());
    slide();
    settle();
    EXPECT_EQ(calls, 2);
}

TEST_F(SubmitSliderTest, SubmitThatThrowsBeforeReturningATaskAlsoClearsBusy)
{
    // With no co_await or co_return this lambda is a plain function, so it throws during the call
    // itself, before there is a task to await. The control has to cover both ways of failing.
    open([]() -> QCoro::Task<bool> { throw std::runtime_error("no task"); });
    slide();
    settle();
    EXPECT_FALSE(control->isBusy());
    EXPECT_EQ(results, QList<bool>{false});
}

TEST_F(SubmitSliderTest, PinGateRefusalSubmitsNothing)
{
    class Refusing : public LocalAuthenticator
    {
    public:
        QCoro::Task<bool> authenticate(const AppLocalizations *) override { co_return false; }
    };
    AuthUtil::setAuthenticator(std::make_shared<Refusing>());
    int calls = 0;
    open([&calls] { return gated(std::make_shared<ManualDelay>(), &calls); });
    // Set after the control was opened, so the setting must be read at the time of the slide, not
    // at construction.
    state->appPrefs.setEnableRequirePinOnBuyAndSell(true);
    DebugLog::Capture log;
    slide();
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(control->isBusy());
    EXPECT_EQ(results, QList<bool>{false});
    EXPECT_TRUE(log.contains(QStringLiteral("Extra security is enabled. Asking for pin")));
    EXPECT_TRUE(log.contains(QStringLiteral("User did not authenticate")));
}

TEST_F(SubmitSliderTest, WithoutThePinSettingNoGateAndNoLogLine)
{
    auto gate = std::make_shared<ManualDelay>();
    int calls = 0;
    open([gate, &calls] { return gated(gate, &calls); });
    DebugLog::Capture log;
    slide();
    // There is no settle() before this check: without the pin question, submit has to be called
    // within the slide itself.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Asking for pin")));
    gate->release();
    settle();
}

TEST_F(SubmitSliderTest, InvalidInputShowsCheckInputAndTakesNoSlide)
{
    int calls = 0;
    open([&calls] { return gated(std::make_shared<ManualDelay>(), &calls); }, true);
    EXPECT_EQ(control->textLabel()->text(), QStringLiteral("Check input "));
    EXPECT_FALSE(control->infoButton()->isVisible());
    EXPECT_FALSE(control->slider()->knobVisible());
    slide();
    EXPECT_EQ(calls, 0);
    // The open control is updated in place: the input becomes valid and the new details replace "1
    // XBT" in the dialog text.
    control->update(QStringLiteral("buy"), false, QStringLiteral("2 XBT"));
    EXPECT_TRUE(control->infoButton()->isVisible());
    EXPECT_EQ(control->infoDialogText(), QStringLiteral("Exchange: kraken\n2 XBT"));
}

TEST_F(SubmitSliderTest, ClosingWhileTheSubmissionRunsIsSafe)
{
    auto gate = std::make_shared<ManualDelay>();
    int calls = 0;
    open([gate, &calls] { return gated(gate, &calls); });
    slide();
    // Destroys the control while its submission is suspended at the gate. Releasing the gate then
    // resumes the work with no control left, and nothing may be emitted.
    control.reset();
    gate->release();
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(results.isEmpty());
}

} // namespace
