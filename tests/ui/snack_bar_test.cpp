/*
 * Checks the looks and texts of the snack bar types, the cutting of a message to a number of
 * lines, and the life of a bar from its slide in to its removal. The bar cases share two
 * process-wide things: the durations, which the fixture sets and resets around each test, and the
 * bar that current() returns. A bar leaves current() before it is deleted, since its deletion is
 * deferred. The tests therefore hold bars in a QPointer and flush the deferred deletes before they
 * expect null.
 */
#include "ui/widgets/snack_bar.h"

#include "support/qt_printers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class SnackBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bar geometry expected further down follows from this width: 600 less a margin of 16
        // on each side leaves 568.
        window_.resize(600, 400);
        window_.show();
        // Slides happen at once; the stay is long enough that nothing leaves on its own.
        TopSnackBar::setDurations({0, 60'000, 0});
    }
    // The durations are static, so values set by one test would otherwise reach the next one.
    void TearDown() override { TopSnackBar::resetDurations(); }

    // processEvents() does not deliver deferred deletes here, where no event loop is running, so
    // they are sent by type. The null receiver stands for objects of the whole thread.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Lives until the fixture is destroyed, after TearDown, and then deletes the bars that are
    // still its children.
    QWidget window_;
};

} // namespace

TEST(SnackBarTypeText, PrintsAsTypeDotName)
{
    EXPECT_EQ(toString(SnackBarType::info), QStringLiteral("SnackBarType.info"));
    EXPECT_EQ(toString(SnackBarType::success), QStringLiteral("SnackBarType.success"));
    EXPECT_EQ(toString(SnackBarType::error), QStringLiteral("SnackBarType.error"));
}

TEST(SnackBarTypeText, ColoursAndLogoSpace)
{
    const struct
    {
        SnackBarType type;
        // Compared with rgba(), so the leading FF, the opaque alpha, is part of the check.
        QRgb colour;
        int above;
        int below;
    } cases[] = {
        {SnackBarType::info, 0xFF1565C0, 0, 5},
        {SnackBarType::success, 0xFF007A3D, 15, 0},
        {SnackBarType::error, 0xFFC62828, 15, 0},
    };
    for (const auto &c : cases) {
        const SnackBarLook look = snackBarLook(c.type);
        EXPECT_EQ(look.background.rgba(), c.colour) << toString(c.type).toStdString();
        EXPECT_EQ(look.logoSpaceAbove, c.above);
        EXPECT_EQ(look.logoSpaceBelow, c.below);
    }
}

TEST(ElideToLines, ShortTextStaysWhole)
{
    QFont font;
    // A pixel size keeps the measured widths independent of the screen's resolution.
    font.setPixelSize(16);
    EXPECT_EQ(elideToLines(QStringLiteral("Saved"), font, 400, 2), QStringLiteral("Saved"));
}

TEST(ElideToLines, FourLinesBecomeTwoEndingInEllipsis)
{
    QFont font;
    font.setPixelSize(16);
    // Four hard line breaks' worth of text against a limit of two: the first line must come
    // through unchanged, and the second carries the ellipsis for what was dropped.
    const QString text = QStringLiteral("first line of text\nsecond line of text\nthird line\nfourth line");
    const QString shown = elideToLines(text, font, 400, 2);
    const QStringList lines = shown.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("first line of text"));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("second"))) << shown.toStdString();
}

TEST(ElideToLines, LongSingleLineWrapsThenCutsToWidth)
{
    QFont font;
    font.setPixelSize(16);
    // 500 characters without a line break, so here the width of 200 forces the wrapping, and the
    // line limit then cuts the rest.
    const QString text = QString(QStringLiteral("word ")).repeated(100);
    const QStringList lines = elideToLines(text, font, 200, 2).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // Uses the same font as the call, and the measured second line includes its ellipsis, so the
    // ellipsis has to fit within the 200 pixels as well.
    const QFontMetrics metrics(font);
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 200);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
}

TEST_F(SnackBarTest, WithoutContextThrowsAndShowsNothing)
{
    EXPECT_THROW(showTopSnackbarMessage(QStringLiteral("x"), SnackBarType::info, nullptr), std::invalid_argument);
    EXPECT_EQ(TopSnackBar::current(), nullptr);
}

TEST_F(SnackBarTest, SitsAtTheTopOfTheWindowAboveScreens)
{
    auto *screen = new QLabel(QStringLiteral("screen"), &window_);
    screen->setGeometry(window_.rect());
    screen->show();
    // The context is a label inside the window, yet the bar must become a child of the window
    // itself. With a slide of 0 ms it is already in place when the call returns.
    QPointer<TopSnackBar> bar = showTopSnackbarMessage(QStringLiteral("Hello"), SnackBarType::success, screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->parentWidget(), &window_);
    EXPECT_EQ(bar->geometry(), QRect(16, 16, 600 - 32, 80));
    EXPECT_EQ(bar->phase(), TopSnackBar::Phase::shown);
    EXPECT_EQ(window_.children().last(), bar.data()); // raised over the screen
    EXPECT_EQ(bar->shownText(), QStringLiteral("Hello"));
    EXPECT_EQ(bar->logo().size(), QSize(50, 50));

    // A visible widget gets its resize event at once, so the new width of 768 can be read without
    // running the event loop.
    window_.resize(800, 400);
    EXPECT_EQ(bar->width(), 800 - 32);
}

TEST_F(SnackBarTest, SecondSnackbarReplacesTheFirst)
{
    QPointer<TopSnackBar> first = showTopSnackbarMessage(QStringLiteral("one"), SnackBarType::info, &window_);
    QPointer<TopSnackBar> second = showTopSnackbarMessage(QStringLiteral("two"), SnackBarType::error, &window_);
    EXPECT_EQ(TopSnackBar::current(), second.data());
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    // The replaced bar still exists as a child until this flush, so counting the children earlier
    // could find two.
    flushDeletes();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(window_.findChildren<TopSnackBar *>().size(), 1);
    EXPECT_EQ(second->message(), QStringLiteral("two"));
}

TEST_F(SnackBarTest, ReplacesTheFirstWhileItIsStillSlidingIn)
{
    // A real slide time keeps the first bar in slidingIn when the second arrives, so the
    // replacement happens in the middle of an animation.
    TopSnackBar::setDurations({1200, 3000, 550});
    QPointer<TopSnackBar> first = showTopSnackbarMessage(QStringLiteral("one"), SnackBarType::info, &window_);
    ASSERT_EQ(first->phase(), TopSnackBar::Phase::slidingIn);
    QPointer<TopSnackBar> second = showTopSnackbarMessage(QStringLiteral("two"), SnackBarType::info, &window_);
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(TopSnackBar::current(), second.data());
}

TEST_F(SnackBarTest, SlidesInStaysThenSlidesOutAndIsRemoved)
{
    TopSnackBar::setDurations({1200, 3000, 550});
    QPointer<TopSnackBar> bar = showTopSnackbarMessage(QStringLiteral("x"), SnackBarType::info, &window_);
    auto *slide = bar->findChild<QPropertyAnimation *>();
    auto *stay = bar->findChild<QTimer *>(QStringLiteral("snackBarStayTimer"));
    ASSERT_TRUE(slide && stay);
    EXPECT_EQ(slide->duration(), 1200);
    EXPECT_EQ(slide->easingCurve().type(), QEasingCurve::OutElastic);
    // The slide starts above the window's top edge, and the stay timer must not run before the
    // slide has ended.
    EXPECT_LT(bar->y(), 0);
    EXPECT_FALSE(stay->isActive());

    // Setting the time to the full 1200 ms finishes the animation synchronously, so no real time
    // passes.
    slide->setCurrentTime(slide->duration()); // drive the slide to its end
    EXPECT_EQ(bar->phase(), TopSnackBar::Phase::shown);
    EXPECT_EQ(bar->y(), TopSnackBar::shownY());
    ASSERT_TRUE(stay->isActive());
    EXPECT_EQ(stay->interval(), 3000);

    bar->dismiss(); // what the stay timer's end does
    EXPECT_FALSE(stay->isActive());
    // The slide out runs on the same animation object with a new duration, which is why the
    // pointer found earlier still serves.
    EXPECT_EQ(slide->duration(), 550);
    slide->setCurrentTime(slide->duration());
    EXPECT_EQ(bar->phase(), TopSnackBar::Phase::gone);
    EXPECT_EQ(TopSnackBar::current(), nullptr);
    flushDeletes();
    EXPECT_FALSE(bar);
}

TEST_F(SnackBarTest, StayTimerEndRemovesIt)
{
    TopSnackBar::setDurations({0, 0, 0});
    QPointer<TopSnackBar> bar = showTopSnackbarMessage(QStringLiteral("x"), SnackBarType::info, &window_);
    ASSERT_TRUE(bar);
    // Even a stay of 0 ms ends only when the event loop runs, so the bar is still current here.
    EXPECT_EQ(TopSnackBar::current(), bar.data());
    QCoreApplication::processEvents(); // the zero-length stay runs out
    flushDeletes();
    EXPECT_FALSE(bar);
    EXPECT_EQ(TopSnackBar::current(), nullptr);
}

TEST_F(SnackBarTest, TapRunsOnTapAndSlidesOut)
{
    int taps = 0;
    QPointer<TopSnackBar> bar =
        showTopSnackbarMessage(QStringLiteral("x"), SnackBarType::success, &window_, [&taps] { ++taps; });
    QTest::mouseClick(bar.data(), Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(taps, 1);
    // With a slide out of 0 ms the bar is gone within the click. A bar that was already deleted
    // counts as gone too.
    EXPECT_EQ(bar ? bar->phase() : TopSnackBar::Phase::gone, TopSnackBar::Phase::gone);
    flushDeletes();
    EXPECT_FALSE(bar);
}

TEST_F(SnackBarTest, TapWithoutActionStillSlidesOut)
{
    QPointer<TopSnackBar> bar = showTopSnackbarMessage(QStringLiteral("x"), SnackBarType::info, &window_);
    QTest::mouseClick(bar.data(), Qt::LeftButton, {}, QPoint(100, 40));
    flushDeletes();
    EXPECT_FALSE(bar);
}

TEST_F(SnackBarTest, TapActionShowingAnotherSnackbarKeepsTheNewOne)
{
    QPointer<TopSnackBar> next;
    // The action replaces the bar while that bar is still handling its click. When the old bar
    // then leaves, it must not clear current() or dismiss its successor.
    QPointer<TopSnackBar> bar = showTopSnackbarMessage(QStringLiteral("x"), SnackBarType::info, &window_, [&] {
        next = showTopSnackbarMessage(QStringLiteral("y"), SnackBarType::info, &window_);
    });
    QTest::mouseClick(bar.data(), Qt::LeftButton, {}, QPoint(100, 40));
    flushDeletes();
    EXPECT_FALSE(bar);
    ASSERT_TRUE(next);
    EXPECT_EQ(TopSnackBar::current(), next.data());
    EXPECT_EQ(next->phase(), TopSnackBar::Phase::shown);
}

TEST_F(SnackBarTest, ClosingTheWindowWhileSlidingStopsEverything)
{
    TopSnackBar::setDurations({1200, 3000, 550});
    // Allocated by hand so that the test can delete it, and the bar with it, while the slide is
    // running.
    auto *window = new QWidget;
    window->resize(400, 300);
    window->show();
    QPointer<TopSnackBar> bar = showTopSnackbarMessage(QStringLiteral("x"), SnackBarType::info, window);
    delete window;
    EXPECT_FALSE(bar);
    EXPECT_EQ(TopSnackBar::current(), nullptr);
    // Gives leftover animation or timer events a chance to run; one that still touched the deleted
    // bar would show up here.
    QCoreApplication::processEvents();
}
