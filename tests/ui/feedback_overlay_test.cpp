/*
 * Tests the feedback overlay, which covers a window with a screenshot of it, lets the user draw on
 * that and type a text, and hands both to a callback. The sketch is tested first by itself, as a
 * list of strokes that can be rendered onto an image. The overlay tests then work through real
 * mouse and key events on a shown window and record what the callback receives. Closing hides the
 * overlay at once but deletes it later, so tests hold it in a QPointer and deliver the pending
 * deletions before checking that it is gone.
 */
#include "ui/widgets/feedback_overlay.h"

#include "support/qt_printers.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Looks down the middle column only, from 8 rows above the centre to 8 below. In an image 300 high
// these are rows 142 to 158. Scaling the canvas up to the screenshot can shift a line a little, so
// a single pixel would be too strict. Alpha is not compared.
bool crossedNearMiddle(const QImage &image, const QColor &colour)
{
    const int x = image.width() / 2;
    for (int y = image.height() / 2 - 8; y <= image.height() / 2 + 8; ++y)
        if (image.pixelColor(x, y).rgb() == colour.rgb())
            return true;
    return false;
}

struct Submitted
{
    QString text;
    QByteArray png;
};

class FeedbackOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window_.resize(400, 300);
        // A plain strong green makes it easy to tell the window's own pixels from those of the
        // overlay.
        window_.setStyleSheet(QStringLiteral("background: #00ff00;"));
        auto *label = new QLabel(QStringLiteral("Screen"), &window_);
        label->move(10, 10);
        window_.show();
    }

    FeedbackOverlay *openOverlay()
    {
        return FeedbackOverlay::open(&window_, [this](QString text, QByteArray png) {
            submitted_ = Submitted{std::move(text), std::move(png)};
            // Counted apart from the stored values, because a second call would overwrite those
            // unnoticed.
            ++calls_;
        });
    }

    template<typename T>
    T *child(FeedbackOverlay *overlay, const QString &name)
    {
        auto *w = overlay->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Drags across the middle of the canvas.
    void drawLine(FeedbackOverlay *overlay)
    {
        // Draws 60 pixels from left to right through the centre, where crossedNearMiddle looks for
        // the colour.
        QWidget *canvas = child<QWidget>(overlay, FeedbackKeys::canvas);
        const QPoint mid = canvas->rect().center();
        QTest::mousePress(canvas, Qt::LeftButton, {}, mid - QPoint(30, 0));
        QTest::mouseMove(canvas, mid);
        // Built by hand so that the event says the left button is held during the move, as it is
        // in a real drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(mid + QPoint(30, 0)), canvas->mapToGlobal(QPointF(mid + QPoint(30, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, mid + QPoint(30, 0));
    }

    QWidget window_;
    std::optional<Submitted> submitted_;
    int calls_ = 0;
};

} // namespace

TEST(FeedbackSketch, UndoRemovesTheLastStrokeAndClearRemovesAll)
{
    FeedbackSketch sketch;
    // With nothing drawn, undo reports false instead of failing.
    EXPECT_FALSE(sketch.undo());
    sketch.beginStroke({1, 1}, Qt::red, 4);
    sketch.extendStroke({5, 5});
    sketch.endStroke();
    sketch.extendStroke({9, 9}); // not drawing: ignored
    sketch.beginStroke({2, 2}, Qt::blue, 4);
    // A stroke that was begun and ended without moving still counts as one.
    sketch.endStroke();
    ASSERT_EQ(sketch.strokes().size(), 2);
    // The starting point and one extension; the point sent after the end was not added.
    EXPECT_EQ(sketch.strokes()[0].points.size(), 2);
    EXPECT_TRUE(sketch.undo());
    ASSERT_EQ(sketch.strokes().size(), 1);
    EXPECT_EQ(sketch.strokes()[0].colour, QColor(Qt::red));
    sketch.clear();
    EXPECT_TRUE(sketch.isEmpty());
}

TEST(FeedbackSketch, RendersStrokesOntoTheScreenshotAtTheirPlace)
{
    QImage shot(100, 50, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    FeedbackSketch sketch;
    // Six wide around row 25, so the line covers the checked point at (50, 25) and stays far from
    // the one at (50, 5).
    sketch.beginStroke({10, 25}, Qt::red, 6);
    sketch.extendStroke({90, 25});
    sketch.endStroke();
    const QImage out = sketch.renderOnto(shot);
    EXPECT_EQ(out.size(), shot.size());
    EXPECT_EQ(out.pixelColor(50, 25).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(out.pixelColor(50, 5).rgb(), QColor(Qt::white).rgb());
    // PNG loses nothing, so the colour can be compared exactly after the round trip.
    const QImage back = QImage::fromData(FeedbackSketch::toPng(out), "PNG");
    EXPECT_EQ(back.pixelColor(50, 25).rgb(), QColor(Qt::red).rgb());
}

TEST_F(FeedbackOverlayTest, CoversTheWindowWithItsScreenshot)
{
    QPointer<FeedbackOverlay> overlay = openOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parentWidget(), &window_);
    EXPECT_EQ(overlay->geometry(), window_.rect());
    // Compared in device-independent pixels, because on a high-density screen the pixmap has more
    // pixels than the window has units.
    EXPECT_EQ(overlay->screenshot().deviceIndependentSize().toSize(), window_.size());
    // The screenshot is of the screen, not of the overlay.
    EXPECT_EQ(overlay->screenshot().toImage().pixelColor(200, 250).rgb(), QColor(0, 255, 0).rgb());
    EXPECT_EQ(FeedbackOverlay::open(&window_, {}), overlay.data()); // one at a time
}

TEST_F(FeedbackOverlayTest, SubmitHandsTextAndDrawnScreenshotAndCloses)
{
    QPointer<FeedbackOverlay> overlay = openOverlay();
    drawLine(overlay);
    ASSERT_EQ(overlay->sketch().strokes().size(), 1);
    QTest::keyClicks(child<QPlainTextEdit>(overlay, FeedbackKeys::text), QStringLiteral("I want it now"));
    QTest::mouseClick(child<QPushButton>(overlay, FeedbackKeys::submit), Qt::LeftButton);

    ASSERT_EQ(calls_, 1);
    EXPECT_EQ(submitted_->text, QStringLiteral("I want it now"));
    ASSERT_FALSE(submitted_->png.isEmpty());
    const QImage image = QImage::fromData(submitted_->png, "PNG");
    ASSERT_FALSE(image.isNull());
    // The overlay can still be asked here, as its deletion is pending until the posted events are
    // sent below. The image handed over has the screenshot's full pixel size, not that of the
    // canvas.
    EXPECT_EQ(image.size(), overlay->screenshot().size());
    // The red stroke crosses the middle of the screenshot (give or take one canvas pixel, scaled up).
    EXPECT_TRUE(crossedNearMiddle(image, QColor::fromRgba(FeedbackOverlay::kRed)));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(overlay);
}

TEST_F(FeedbackOverlayTest, SecondPenColourUndoAndClear)
{
    QPointer<FeedbackOverlay> overlay = openOverlay();
    QTest::mouseClick(child<QPushButton>(overlay, FeedbackKeys::penBlue), Qt::LeftButton);
    drawLine(overlay);
    ASSERT_EQ(overlay->sketch().strokes().size(), 1);
    EXPECT_EQ(overlay->sketch().strokes()[0].colour.rgba(), FeedbackOverlay::kBlue);
    QTest::mouseClick(child<QPushButton>(overlay, FeedbackKeys::undo), Qt::LeftButton);
    EXPECT_TRUE(overlay->sketch().isEmpty());
    // Two strokes, so that clear is seen to remove more than undo would.
    drawLine(overlay);
    drawLine(overlay);
    QTest::mouseClick(child<QPushButton>(overlay, FeedbackKeys::clear), Qt::LeftButton);
    EXPECT_TRUE(overlay->sketch().isEmpty());

    QTest::mouseClick(child<QPushButton>(overlay, FeedbackKeys::submit), Qt::LeftButton);
    ASSERT_EQ(calls_, 1);
    const QImage image = QImage::fromData(submitted_->png, "PNG");
    // The cleared strokes must be missing from the image handed over too, not just from the
    // sketch.
    EXPECT_FALSE(crossedNearMiddle(image, QColor::fromRgba(FeedbackOverlay::kBlue)));
}

TEST_F(FeedbackOverlayTest, CancelAndEscapeCloseWithoutCallback)
{
    for (bool escape : {false, true}) {
        // The second pass also shows that a new overlay can be opened once the first is gone.
        QPointer<FeedbackOverlay> overlay = openOverlay();
        if (escape)
            QTest::keyClick(overlay.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(overlay, FeedbackKeys::cancel), Qt::LeftButton);
        EXPECT_FALSE(overlay->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(overlay);
    }
    // Checked after both passes, so neither way of closing has called back.
    EXPECT_EQ(calls_, 0);
}

TEST_F(FeedbackOverlayTest, PresenterOpensTheOverlay)
{
    OverlayFeedbackPresenter presenter;
    presenter.show(&window_, [](QString, QByteArray) {});
    // The presenter returns nothing, so the overlay is looked up among the window's children.
    EXPECT_NE(window_.findChild<FeedbackOverlay *>(), nullptr);
}
