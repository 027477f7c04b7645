// The exchange-tinted header background: computed once per size, exchange and theme and kept, so that
// a repaint copies it instead of blending every pixel again.
#include "fakes/fake_backend.h"
#include "state/exchange_selection.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/select_exchange_widget.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The selected exchange and the theme are shared by the whole process, so each test puts both back
// afterwards; otherwise the result of one test would depend on which ran before it.
class ExchangeBoxDecorationTest : public ::testing::Test
{
protected:
    void SetUp() override { ExchangeSelectionState::reset(); }
    void TearDown() override
    {
        ExchangeSelectionState::reset();
        ColorNotifier::shared().setIsDark(false);
    }
    static QImage kept(const QSize &size) { return SelectExchangeWidget::cachedExchangeBoxDecoration(size); }
};

} // namespace

TEST_F(ExchangeBoxDecorationTest, KeptUntilSizeExchangeOrThemeChanges)
{
    const QSize size(64, 24);
    const QImage first = kept(size);
    // Copies of a QImage that share their pixels have the same cache key, while a newly computed
    // image gets another one even if it looks alike. The key therefore tells reuse from
    // recomputing.
    EXPECT_EQ(kept(size).cacheKey(), first.cacheKey()) << "nothing changed: the same image";
    // Converted to the kept image's format first, so that the comparison is about pixels and not
    // about how they are stored.
    EXPECT_EQ(first, SelectExchangeWidget::getExchangeBoxDecoration(size).convertToFormat(first.format()));

    // A single pixel more in width already needs an image of its own.
    const QImage wider = kept(QSize(65, 24));
    EXPECT_NE(wider.cacheKey(), first.cacheKey());
    EXPECT_EQ(wider.size(), QSize(65, 24));

    SelectExchangeWidget::selectedExchange() = Exchange::fromJson(FakeBackend::exchangeRecord(2, QStringLiteral("Binance")));
    const QImage tinted = kept(size);
    EXPECT_NE(tinted.cacheKey(), first.cacheKey());
    EXPECT_EQ(tinted, SelectExchangeWidget::getExchangeBoxDecoration(size).convertToFormat(tinted.format()))
        << "the tint of the exchange now selected";

    ColorNotifier::shared().setIsDark(true);
    const QImage dark = kept(size);
    EXPECT_NE(dark.cacheKey(), tinted.cacheKey());
    EXPECT_EQ(kept(size).cacheKey(), dark.cacheKey());

    // Back to the first exchange and theme: the image kept for them serves again.
    SelectExchangeWidget::selectedExchange().reset();
    ColorNotifier::shared().setIsDark(false);
    // Three other images were made since the first: a wider one, a tinted one and a dark one.
    // Getting the first key back shows that they are kept side by side, not just the latest.
    EXPECT_EQ(kept(size).cacheKey(), first.cacheKey());
}

TEST_F(ExchangeBoxDecorationTest, PaintingAPartRepaintsExactlyThatPart)
{
    const QSize size(80, 30);
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&whole);
        SelectExchangeWidget::paintExchangeBoxDecoration(p, QRect(QPoint(0, 0), size));
    }
    QImage part(size, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    {
        QPainter p(&part);
        // The clip covers x 10 to 29 and y 5 to 14, while the call below still passes the full
        // rectangle. The part must come out as in the whole, not as a decoration scaled to the
        // clip.
        p.setClipRect(QRect(10, 5, 20, 10));
        SelectExchangeWidget::paintExchangeBoxDecoration(p, QRect(QPoint(0, 0), size));
    }
    EXPECT_EQ(part.copy(10, 5, 20, 10), whole.copy(10, 5, 20, 10));
    EXPECT_EQ(part.pixel(0, 0), 0u) << "outside the repainted part nothing is drawn";
    EXPECT_EQ(whole, SelectExchangeWidget::getExchangeBoxDecoration(size).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(ExchangeBoxDecorationTest, AWideHeaderLooksLikeBlendingEveryPixel)
{
    SelectExchangeWidget::selectedExchange() = Exchange::fromJson(FakeBackend::exchangeRecord(2, QStringLiteral("Binance")));
    const QColor tint = SelectExchangeWidget::selectedExchange()->getColor();
    for (const QSize size : {QSize(900, 230), QSize(1600, 230), QSize(300, 600)}) {
        const QImage decoration = SelectExchangeWidget::getExchangeBoxDecoration(size).convertToFormat(QImage::Format_ARGB32);
        // The reference is blended pixel by pixel for the same size and tint.
        const QImage exact = hueBlendedBackground(size, tint);
        ASSERT_EQ(decoration.size(), size);
        int worst = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = decoration.pixel(x, y), b = exact.pixel(x, y);
                // Keeps the largest difference of any one channel over the image, without alpha.
                // Reds of 120 and 123 with blues of 60 and 55 would give 5, which is over the
                // limit of 4.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        EXPECT_LE(worst, 4) << "at " << size.width() << "x" << size.height();
    }
}
