// The image cache's disk work runs on workers: a downloaded image is on disk once the store has
// ended, a restarted app takes it from there, two loads of one address share a download, and images
// come decoded and scaled down without the caller decoding anything.
#include "api/network_image_cache.h"

#include "core/exceptions.h"
#include "fakes/fake_http_server.h"
#include "support/async.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the shared image cache against a local fake HTTP server and a temporary folder, checking
// both what callers receive and what lies on disk. Pictures are made in memory as one-colour PNG
// bytes, so a stored file can be compared byte for byte and a decoded picture by its middle pixel.
// The cache outlives each test, so the fixture resets it before and after. A load can end before
// its file is written, so tests wait for the disk to settle before they look there.
QByteArray pngOf(QColor colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    // A QImage made from a size starts with uninitialised pixels, so only this fill makes the
    // picture predictable.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class NetworkImageCacheStorageTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    FakeHttpServer server;
    NetworkImageCache &cache = NetworkImageCache::instance();

    void SetUp() override { restart(); }
    // Runs before the members are destroyed, so the cache is reset while its folder and the server
    // still exist.
    void TearDown() override { cache.resetForTests(); }

    // What a new start of the app does: nothing in memory, the same folder.
    void restart()
    {
        cache.resetForTests();
        cache.init(tmp.filePath(QStringLiteral("images")));
        // Without this wait, disk work still pending could race a test that writes or checks files
        // next.
        TestAsync::await(cache.diskSettled());
    }
    // Uses the cache's own naming, so a planted or expected file is where the cache itself looks.
    QString pathOf(const QUrl &url) const { return QDir(cache.root()).filePath(NetworkImageCache::fileNameFor(url)); }
};

TEST_F(NetworkImageCacheStorageTest, ADownloadedImageIsStoredAndReadBackAfterARestart)
{
    const QByteArray logo = pngOf(Qt::red, 16);
    server.on("GET", QStringLiteral("/red.png"), FakeResponse::bytes(logo, "image/png"));
    const QUrl url(server.baseUrl() + QStringLiteral("/red.png"));

    EXPECT_EQ(TestAsync::await(cache.load(url)), logo);
    TestAsync::await(cache.diskSettled());
    QFile stored(pathOf(url));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), logo);

    restart();
    const QImage image = TestAsync::await(cache.loadImage(url));
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::red));
    // Still one request after two loads with a restart between them, so the second picture came
    // from disk.
    EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/red.png")).size(), 1);
}

TEST_F(NetworkImageCacheStorageTest, TwoLoadsOfOneAddressShareOneDownload)
{
    const QByteArray logo = pngOf(Qt::blue, 8);
    const struct
    {
        const char *name;
        FakeResponse answer;
        bool ok;
    } cases[] = {
        {"answered", FakeResponse::bytes(logo, "image/png"), true},
        {"failed", FakeResponse::empty(500), false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/shared%1.png").arg(n++);
        server.on("GET", path, c.answer);
        // Keeps the first download open until the second load has joined it; a quick answer would
        // let the second be served from the cache and prove nothing about sharing.
        server.hold("GET", path);
        const QUrl url(server.baseUrl() + path);
        auto first = cache.load(url);
        auto second = cache.loadImage(url);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return server.heldCount() == 1; }));
        EXPECT_EQ(server.release("GET", path), 1);
        if (c.ok) {
            EXPECT_EQ(TestAsync::await(std::move(first)), logo);
            EXPECT_EQ(TestAsync::await(std::move(second)).pixelColor(4, 4), QColor(Qt::blue));
        } else {
            // Both learn of the failure, as the HTTP error it was.
            EXPECT_THROW(TestAsync::await(std::move(first)), HttpException);
            EXPECT_THROW(TestAsync::await(std::move(second)), HttpException);
        }
        EXPECT_EQ(server.requestsTo("GET", path).size(), 1);
        // Checked after the failure too: a load that ended badly must not stay listed as running.
        EXPECT_EQ(cache.loadsRunning(), 0);
    }
}

TEST_F(NetworkImageCacheStorageTest, ImagesComeDecodedAndScaledDown)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Zero means no limit: the 128 pixel picture stays 128 with 0, but becomes 64 with 64.
        int maxSide;
        QSize size; // empty: no image
    } cases[] = {
        {"larger than asked", pngOf(Qt::green, 128), 64, QSize(64, 64)},
        {"smaller than asked", pngOf(Qt::green, 16), 64, QSize(16, 16)},
        {"kept as it is", pngOf(Qt::green, 128), 0, QSize(128, 128)},
        {"no image", QByteArrayLiteral("<html>not found</html>"), 64, QSize()},
        {"nothing", QByteArray(), 64, QSize()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Read from the disk cache, as a logo of an earlier start.
        const QUrl url(QStringLiteral("http://127.0.0.1:9/coins/stored%1.png").arg(n++));
        QFile file(pathOf(url));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the buffered bytes, so the cache reads a complete file.
        file.close();
        const QImage image = TestAsync::await(cache.loadImage(url, c.maxSide));
        // Bytes that cannot be decoded, or none at all, give a null image and no exception.
        if (c.size.isEmpty()) {
            EXPECT_TRUE(image.isNull());
        } else {
            EXPECT_EQ(image.size(), c.size);
            EXPECT_EQ(image.pixelColor(c.size.width() / 2, c.size.height() / 2), QColor(Qt::green));
        }
    }
}

TEST_F(NetworkImageCacheStorageTest, ALoadStartedBeforeAResetStoresNothing)
{
    const QByteArray logo = pngOf(Qt::red, 8);
    server.on("GET", QStringLiteral("/late.png"), FakeResponse::bytes(logo, "image/png"));
    server.hold("GET", QStringLiteral("/late.png"));
    const QUrl url(server.baseUrl() + QStringLiteral("/late.png"));
    auto before = cache.load(url);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.heldCount() == 1; }));
    // The same folder is set up again while the answer is held, so a late store would have
    // somewhere to write and would be noticed.
    restart();
    server.release("GET", QStringLiteral("/late.png"));
    // The old caller still gets its bytes; only the storing is dropped.
    EXPECT_EQ(TestAsync::await(std::move(before)), logo);
    TestAsync::await(cache.diskSettled());
    EXPECT_FALSE(QFile::exists(pathOf(url)));
}

} // namespace
