// The small shared elements: pulse dot, vector animation, skeleton, glass panel, notices and the
// navigation result.
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_glossy_container.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/circular_progress_pulse.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/lottie_animation.h"
#include "ui/widgets/navigation_action.h"
#include "ui/widgets/no_connection_widget.h"
#include "ui/widgets/warning_widget.h"

#include "support/qt_printers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QVariantAnimation>

#include <gtest/gtest.h>

// ---- CircularProgressPulse ----

TEST(CircularProgressPulse, TapRunsTheCallback)
{
    int taps = 0;
    CircularProgressPulse pulse([&taps] { ++taps; }, true);
    pulse.show();
    QTest::mouseClick(&pulse, Qt::LeftButton, {}, pulse.rect().center());
    EXPECT_EQ(taps, 1);
}

// The click has no expectation of its own: getting past it to the cursor check shows that a tap
// with a null callback is survived.
TEST(CircularProgressPulse, WithoutCallbackIgnoresTapsButShowsTheHand)
{
    CircularProgressPulse pulse(nullptr, false);
    pulse.show();
    QTest::mouseClick(&pulse, Qt::LeftButton, {}, pulse.rect().center());
    EXPECT_EQ(pulse.cursor().shape(), Qt::PointingHandCursor);
}

// Pulsing is tied to visibility, not to the active flag: it is off before show(), on while shown
// and off again after hide(), all while the dot is inactive.
TEST(CircularProgressPulse, ColourFollowsActiveAndTheGlowRunsWhileShown)
{
    CircularProgressPulse pulse(nullptr, true);
    EXPECT_EQ(pulse.dotColor().rgba(), 0xFF34C759u);
    pulse.setActive(false);
    EXPECT_EQ(pulse.dotColor().rgba(), 0xFFFF9500u);
    EXPECT_FALSE(pulse.isPulsing());
    pulse.show();
    EXPECT_TRUE(pulse.isPulsing());
    pulse.hide();
    EXPECT_FALSE(pulse.isPulsing());
    // 8 of space each side of the glow.
    EXPECT_GE(pulse.width(), pulse.height() + 16);
    // grab() also renders a hidden widget, so the centre pixel can be read after hide(). It must
    // have the inactive colour, because setActive(false) is still in force.
    const QImage drawn = pulse.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.rect().center()).rgb(), QColor::fromRgba(0xFFFF9500).rgb());
}

// ---- LottieAnimation ----

TEST(LottieAnimation, ResourcePathOfAnAsset)
{
    // The leading "assets" gives way to ":", the prefix of Qt's compiled-in resources; a path that
    // already starts with ":/" comes back unchanged.
    EXPECT_EQ(LottieAnimation::resourcePathFor(QStringLiteral("assets/animations/crypto-loading.json")),
              QStringLiteral(":/animations/crypto-loading.json"));
    EXPECT_EQ(LottieAnimation::resourcePathFor(QStringLiteral(":/animations/x.json")),
              QStringLiteral(":/animations/x.json"));
}

TEST(LottieAnimation, LoadsTheLoadingAnimationAndAdvancesFramesWhenDriven)
{
    LottieAnimation animation(QStringLiteral("assets/animations/crypto-loading.json"), true);
    animation.resize(50, 50);
    ASSERT_TRUE(animation.isLoaded());
    ASSERT_GT(animation.totalFrames(), 2);
    EXPECT_FALSE(animation.isPlaying());
    animation.show();
    EXPECT_TRUE(animation.isPlaying());
    // The interval is whole milliseconds, rounded: 30 frames a second would give 33.
    EXPECT_EQ(animation.frameTimer()->interval(), qRound(1000.0 / animation.frameRate()));
    EXPECT_EQ(animation.currentFrame(), 0);
    const QImage first = animation.currentImage();
    ASSERT_FALSE(first.isNull());
    // The image is sized in device pixels, so a 50 by 50 widget on a screen with ratio 2 needs a
    // 100 by 100 image.
    EXPECT_EQ(first.size(), QSize(50, 50) * animation.devicePixelRatioF());

    // Frames are stepped by hand, so the result doesn't depend on real time. Ending on frame 10
    // also needs an asset of at least 11 frames; with fewer, the repeat would wrap.
    for (int i = 0; i < 10; ++i)
        animation.advance();
    EXPECT_EQ(animation.currentFrame(), 10);
    EXPECT_NE(animation.currentImage(), first);
}

TEST(LottieAnimation, RepeatWrapsToTheStartAndWithoutRepeatStopsAtTheEnd)
{
    for (bool repeat : {true, false}) {
        LottieAnimation animation(QStringLiteral("assets/animations/crypto-loading.json"), repeat);
        animation.resize(40, 40);
        animation.show();
        // Frames count from 0, so totalFrames() - 1 steps reach the last one. The next advance()
        // is the case under test: back to 0 with repeat, otherwise staying on the last frame with
        // playing switched off.
        const int last = animation.totalFrames() - 1;
        for (int i = 0; i < last; ++i)
            animation.advance();
        EXPECT_EQ(animation.currentFrame(), last);
        animation.advance();
        EXPECT_EQ(animation.currentFrame(), repeat ? 0 : last) << repeat;
        EXPECT_EQ(animation.isPlaying(), repeat);
    }
}

TEST(LottieAnimation, StopsWhenHiddenAndRestartsFromTheStart)
{
    LottieAnimation animation(QStringLiteral("assets/animations/crypto-loading.json"), true);
    animation.resize(40, 40);
    animation.show();
    // Two steps move off frame 0; without them the check after the second show() couldn't tell a
    // restart from a resume.
    animation.advance();
    animation.advance();
    animation.hide();
    EXPECT_FALSE(animation.isPlaying());
    animation.show();
    EXPECT_EQ(animation.currentFrame(), 0);
    EXPECT_TRUE(animation.isPlaying());
}

TEST(LottieAnimation, MissingAssetShowsNothingAndDoesNotPlay)
{
    LottieAnimation animation(QStringLiteral("assets/animations/none.json"), true);
    animation.show();
    EXPECT_FALSE(animation.isLoaded());
    EXPECT_FALSE(animation.isPlaying());
    // Stepping with nothing loaded must leave the frame at 0, so a caller may call advance()
    // without checking isLoaded().
    animation.advance();
    EXPECT_EQ(animation.currentFrame(), 0);
}

// ---- AppSkeletonizer ----

TEST(AppSkeletonizer, OnCoversTheContentAndShimmersOffShowsItAsIs)
{
    auto *content = new QLabel(QStringLiteral("1.234,56 €"));
    AppSkeletonizer skeleton(content, true);
    skeleton.resize(200, 40);
    skeleton.show();
    EXPECT_TRUE(skeleton.isShimmering());
    // The overlay is found by its object name, so renaming it in the widget breaks this test and
    // the click test below.
    auto *overlay = skeleton.findChild<QWidget *>(QStringLiteral("skeletonOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), skeleton.rect());

    // The same overlay pointer is read again afterwards, so switching off has to hide the overlay,
    // not delete it.
    skeleton.setOn(false);
    EXPECT_FALSE(skeleton.isShimmering());
    EXPECT_FALSE(overlay->isVisible());
    skeleton.setOn(true);
    EXPECT_TRUE(skeleton.isShimmering());
}

TEST(AppSkeletonizer, SwallowsClicksMeantForTheContentWhileOn)
{
    auto *button = new QPushButton(QStringLiteral("Buy"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    AppSkeletonizer skeleton(button, true);
    skeleton.resize(120, 40);
    skeleton.show();
    // QTest sends the click straight to the widget it is given, without working out which one lies
    // on top. This therefore checks that the overlay doesn't pass a click on to the button; that
    // it covers the content is checked by its geometry in the test above.
    QTest::mouseClick(skeleton.findChild<QWidget *>(QStringLiteral("skeletonOverlay")), Qt::LeftButton, {},
                      QPoint(60, 20));
    EXPECT_EQ(clicks, 0);
    skeleton.setOn(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(AppSkeletonizer, HighlightMovesAcrossInTwoSeconds)
{
    AppSkeletonizer skeleton(new QLabel(QString(40, u'x')), true);
    EXPECT_EQ(AppSkeletonizer::kShimmerPeriodMs, 2000);
    skeleton.resize(300, 20);
    skeleton.show();
    const QImage before = skeleton.grab().toImage();
    // The search is by type alone, so a second QVariantAnimation under the skeleton could be
    // picked up instead of the shimmer.
    auto *shimmer = skeleton.findChild<QVariantAnimation *>();
    ASSERT_NE(shimmer, nullptr);
    EXPECT_EQ(shimmer->duration(), 2000);
    // In Qt a loop count of -1 repeats until stopped.
    EXPECT_EQ(shimmer->loopCount(), -1);
    // Setting the time by hand avoids a real wait: 1000 of 2000 ms puts the highlight at 0.5.
    shimmer->setCurrentTime(1000);
    EXPECT_NEAR(skeleton.shimmerPosition(), 0.5, 0.01);
    EXPECT_NE(skeleton.grab().toImage(), before);
}

// ---- AppGlossyContainer ----

TEST(AppGlossyContainer, PanelIsFullWidthAndHundredLessHighHoldingTheChildren)
{
    auto *a = new QLabel(QStringLiteral("E-Mail"));
    auto *b = new QLabel(QStringLiteral("Passwort"));
    AppGlossyContainer glossy({a, b});
    glossy.resize(400, 600);
    glossy.show();
    // The 100 taken off the height is split evenly: 600 - 100 = 500 high, starting at y = 50.
    EXPECT_EQ(glossy.panelRect(), QRect(0, 50, 400, 500));
    EXPECT_EQ(glossy.panel()->geometry(), QRect(0, 50, 400, 500));
    EXPECT_TRUE(glossy.panel()->isAncestorOf(a));
    EXPECT_TRUE(glossy.panel()->isAncestorOf(b));
    // The loss circle shows at the top left, outside the panel.
    const QImage drawn = glossy.grab().toImage();
    // At y = 20 the point lies above the panel's top edge at 50. The expected colour comes from
    // the shared notifier, so a theme change doesn't break the check.
    EXPECT_EQ(drawn.pixelColor(70, 20).rgb(), ColorNotifier::shared().colorLoss().rgb());
}

// ---- FlowLayout ----

TEST(FlowLayout, CentresARowAndWrapsWhenTooNarrow)
{
    QWidget holder;
    auto *flow = new FlowLayout(&holder, 10);
    auto *a = new QWidget;
    auto *b = new QWidget;
    a->setFixedSize(50, 20);
    b->setFixedSize(50, 20);
    flow->addWidget(a);
    flow->addWidget(b);
    // The row needs 50 + 10 + 50 = 110 of 210, leaving 100, half of it on the left: a starts at 50
    // and b at 50 + 50 + 10 = 110.
    flow->setGeometry(QRect(0, 0, 210, 100));
    EXPECT_EQ(a->geometry(), QRect(50, 0, 50, 20));
    EXPECT_EQ(b->geometry(), QRect(110, 0, 50, 20));
    // 110 doesn't fit in 80, so each widget gets its own row, centred at (80 - 50) / 2 = 15. The
    // spacing also applies between rows: the second starts at 20 + 10 = 30, which makes the height
    // 50.
    flow->setGeometry(QRect(0, 0, 80, 100));
    EXPECT_EQ(a->geometry(), QRect(15, 0, 50, 20));
    EXPECT_EQ(b->geometry(), QRect(15, 30, 50, 20));
    EXPECT_EQ(flow->heightForWidth(80), 50);
    EXPECT_EQ(flow->heightForWidth(210), 20);
}

// ---- Notices ----

TEST(NoConnectionWidget, ShowsTheTextInTheErrorColour)
{
    NoConnectionWidget widget(std::chrono::milliseconds(500));
    EXPECT_EQ(widget.label()->text(), QStringLiteral("No connection"));
    EXPECT_EQ(widget.label()->font().pixelSize(), 22);
    // Qt writes the alpha first in an eight-digit colour, so the leading ff means opaque.
    EXPECT_TRUE(widget.label()->styleSheet().contains(QStringLiteral("#ffa10505")));
}

TEST(WarningWidget, IconAndTextSideBySideTenApart)
{
    auto *text = new QLabel(QStringLiteral("Achtung"));
    WarningWidget warning(text);
    warning.resize(400, 60);
    warning.show();
    EXPECT_EQ(warning.text(), text);
    // The icon's edge is x() + width(), because QRect::right() is one pixel less and would make
    // the gap look one too wide.
    EXPECT_EQ(text->x() - (warning.icon()->x() + warning.icon()->width()), WarningWidget::kGap);
    // Integer centres of an odd and an even height can differ by one pixel, hence the tolerance.
    EXPECT_NEAR(text->geometry().center().y(), warning.icon()->geometry().center().y(), 1);
}

// ---- NavigationAction ----

TEST(NavigationAction, PrintsAndTravelsInAVariant)
{
    EXPECT_EQ(toString(NavigationAction::boughtSuccessfully), QStringLiteral("NavigationAction.boughtSuccessfully"));
    const QVariant result = QVariant::fromValue(NavigationAction::boughtSuccessfully);
    ASSERT_TRUE(result.canConvert<NavigationAction>());
    EXPECT_EQ(result.value<NavigationAction>(), NavigationAction::boughtSuccessfully);
    // An empty variant must not convert, so a caller can tell "no result" from an action.
    EXPECT_FALSE(QVariant().canConvert<NavigationAction>());
}
