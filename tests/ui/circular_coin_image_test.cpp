/*
 * Drives CircularCoinImage against loopback HTTP servers and checks its load state, its pixels and
 * its highlight. One server answers at once, with a logo, with bytes that do not decode, or with
 * an error for an unknown path; the other holds each request open until releaseHeld ends it. Both
 * are served by the test thread's event loop, so no answer comes until a test spins it, and a
 * state read straight after construction is the one before any reply.
 */
#include "ui/widgets/circular_coin_image.h"
#include "support/offline_images.h"

#include "api/network_image_cache.h"
#include "ui/widgets/app_skeletonizer.h"

#include "support/async.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

QByteArray pngOf(QColor colour)
{
    // One flat colour stored without loss, so tests can compare a decoded pixel for exact
    // equality.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves two coin logos and a reply that is no image.
// The widget drawn on a transparent image, so what lies outside the circle stays see-through.
QImage drawnOnly(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this fill the alpha checks would read garbage.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's own background out of the
    // corners, which would otherwise turn opaque.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

class LogoServer
{
public:
    LogoServer()
    {
        server_.route(QStringLiteral("/red.png"),
                      [] { return QHttpServerResponse(QByteArrayLiteral("image/png"), pngOf(Qt::red)); });
        server_.route(QStringLiteral("/blue.png"),
                      [] { return QHttpServerResponse(QByteArrayLiteral("image/png"), pngOf(Qt::blue)); });
        // The reply succeeds and claims to be a PNG, so only decoding can reveal the failure.
        server_.route(QStringLiteral("/broken.png"),
                      [] { return QHttpServerResponse(QByteArrayLiteral("image/png"), QByteArrayLiteral("nope")); });
        // Port 0 lets the system choose a free port, so parallel runs do not collide; url() needs
        // the number returned here.
        port_ = server_.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

private:
    QHttpServer server_;
    quint16 port_ = 0;
};

class CircularCoinImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&holdServer_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = holdServer_.nextPendingConnection())
                held_.append(socket);
        });
        ASSERT_TRUE(holdServer_.listen(QHostAddress::LocalHost, 0));
    }
    // The placeholder address is static and outlives a test, so it is set again after each one.
    void TearDown() override { TestImages::usePlaceholderOffline(); }

    // True means only that loading has ended, in success or in failure, so callers check the state
    // themselves. It also returns at once if no load has begun.
    bool settles(const CircularCoinImage &image)
    {
        return TestAsync::spinUntil([&] { return image.state() != CircularCoinImage::State::loading; });
    }

    // Accepts connections and never answers: a load that stays pending until the test lets go.
    QTcpServer holdServer_;
    // The sockets belong to holdServer_, and a QPointer turns null if one is deleted before
    // releaseHeld reaches it.
    QList<QPointer<QTcpSocket>> held_;
    // Fails every held request; a retry finds the port closed.
    void releaseHeld()
    {
        // Closing comes before the aborts, or a retry could connect again and be held as well.
        holdServer_.close();
        for (const QPointer<QTcpSocket> &socket : held_)
            if (socket)
                socket->abort();
    }
    // The port reads as 0 once the server is closed, so take this address before calling
    // releaseHeld.
    QString pendingUrl() const { return QStringLiteral("http://127.0.0.1:%1/slow.png").arg(holdServer_.serverPort()); }
    LogoServer logos_;
};

} // namespace

TEST_F(CircularCoinImageTest, WithLogoShowsItWithoutTheHighlight)
{
    CircularCoinImage image(logos_.url(QStringLiteral("/red.png")), 32, 32);
    image.show();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_FALSE(image.skeleton()->isOn());
    EXPECT_FALSE(image.skeleton()->isShimmering());
    EXPECT_EQ(image.imageKey(), logos_.url(QStringLiteral("/red.png")));
    ASSERT_TRUE(settles(image));
    ASSERT_EQ(image.state(), CircularCoinImage::State::loaded);
    EXPECT_EQ(image.image().pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(CircularCoinImageTest, WithoutLogoShowsThePlaceholderUnderTheHighlight)
{
    // Set before the widget is built, because a widget without a logo starts loading this address.
    CircularCoinImage::setPlaceholderUrl(QUrl(logos_.url(QStringLiteral("/blue.png"))));
    CircularCoinImage image(std::nullopt, 24, 24);
    image.show();
    EXPECT_TRUE(image.skeleton()->isOn());
    EXPECT_TRUE(image.skeleton()->isShimmering());
    // The key is a fixed name here, while imageUrl gives the real address; with a logo the key is
    // the address itself.
    EXPECT_EQ(image.imageKey(), QStringLiteral("alertCircleUrl"));
    EXPECT_EQ(image.imageUrl(), QUrl(logos_.url(QStringLiteral("/blue.png"))));
    ASSERT_TRUE(settles(image));
    EXPECT_EQ(image.state(), CircularCoinImage::State::loaded);
    EXPECT_EQ(image.image().pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_TRUE(image.skeleton()->isOn()); // the placeholder keeps the highlight
}

TEST_F(CircularCoinImageTest, PlaceholderAddressIsTheBuildSettingByDefault)
{
    // The test main points it at loopback; without an override the build setting holds.
    CircularCoinImage::resetPlaceholderUrl();
    EXPECT_EQ(CircularCoinImage::placeholderUrl().scheme(), QStringLiteral("https"));
    EXPECT_FALSE(CircularCoinImage::placeholderUrl().isEmpty());
}

TEST_F(CircularCoinImageTest, NewAddressReplacesTheImageAndSwitchesTheHighlight)
{
    CircularCoinImage::setPlaceholderUrl(QUrl(logos_.url(QStringLiteral("/blue.png"))));
    CircularCoinImage image(std::nullopt, 24, 24);
    image.show();
    ASSERT_TRUE(settles(image));
    // The wait below relies on this call putting the state back to loading; otherwise settles
    // would return at once and the pixel would still be blue.
    image.setLogoUrl(logos_.url(QStringLiteral("/red.png")));
    EXPECT_FALSE(image.skeleton()->isOn());
    ASSERT_TRUE(settles(image));
    EXPECT_EQ(image.image().pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(CircularCoinImageTest, LateAnswerForAnOldAddressIsDropped)
{
    CircularCoinImage image(pendingUrl(), 24, 24);
    // Wait until the request has reached the server, so that the address changes while a load is
    // really under way.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !held_.isEmpty(); }));
    // A probe on the same address shares the old request, so it tells when that one has ended.
    auto probe = NetworkImageCache::instance().load(QUrl(pendingUrl()));
    image.setLogoUrl(logos_.url(QStringLiteral("/red.png")));
    ASSERT_TRUE(settles(image));
    // Now the old request fails; the red logo must stay.
    releaseHeld();
    EXPECT_ANY_THROW(TestAsync::await(std::move(probe)));
    // The probe may finish before the widget's own share of the request, so give that a chance to
    // run before checking that nothing changed.
    QCoreApplication::processEvents();
    EXPECT_EQ(image.state(), CircularCoinImage::State::loaded);
    EXPECT_EQ(image.image().pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(CircularCoinImageTest, FailedLoadShowsTheFailureMark)
{
    const struct
    {
        // The first address fails in decoding, the second because the server has no such route;
        // both must end in the same state.
        QString url;
    } cases[] = {{logos_.url(QStringLiteral("/broken.png"))}, {logos_.url(QStringLiteral("/missing.png"))}};
    for (const auto &c : cases) {
        CircularCoinImage image(c.url, 24, 24);
        ASSERT_TRUE(settles(image));
        EXPECT_EQ(image.state(), CircularCoinImage::State::failed) << c.url.toStdString();
        const QImage drawn = drawnOnly(image);
        EXPECT_NE(drawn.pixelColor(12, 12).alpha(), 0); // something is drawn inside the circle
        // In a 24 by 24 widget the circle has radius 12 around (12, 12), and the corner is about
        // 17 away, so it lies outside.
        EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);   // and nothing outside it
    }
}

TEST_F(CircularCoinImageTest, LoadedImageIsClippedToACircle)
{
    CircularCoinImage image(logos_.url(QStringLiteral("/red.png")), 40, 40);
    image.show();
    ASSERT_TRUE(settles(image));
    auto *fade = image.findChild<QVariantAnimation *>(QStringLiteral("coinFadeIn"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 500);
    EXPECT_LT(image.imageOpacity(), 0.5); // it starts see-through
    // Jumps to the end of the fade instead of waiting half a second, so the drawing below is at
    // full opacity.
    fade->setCurrentTime(fade->duration());
    EXPECT_EQ(image.imageOpacity(), 1.0);
    const QImage drawn = drawnOnly(image);
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);
    EXPECT_GT(drawn.pixelColor(20, 20).red(), 0);
}

TEST_F(CircularCoinImageTest, ClosingWhileTheImageLoadsTouchesNothing)
{
    // Made on the heap so the test can destroy it in the middle of a load.
    auto *image = new CircularCoinImage(pendingUrl(), 24, 24);
    image->show();
    QPointer<CircularCoinImage> guard(image);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !held_.isEmpty(); }));
    // A probe on the same address shares the widget's request, so it tells when that one has ended.
    auto probe = NetworkImageCache::instance().load(QUrl(pendingUrl()));
    // The widget goes while its request is still held, so the failure released next arrives with
    // nobody to show it.
    delete image;
    releaseHeld();
    EXPECT_ANY_THROW(TestAsync::await(std::move(probe)));
    // Runs whatever the ended request still has queued, so a late use of the deleted widget would
    // happen inside this test.
    QCoreApplication::processEvents();
    EXPECT_FALSE(guard);
}
