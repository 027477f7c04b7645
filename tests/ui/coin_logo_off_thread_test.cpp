// Coin logos are read from disk and decoded off the UI thread: while a cached file cannot be read yet
// the window keeps reacting and the views keep their placeholder; a late logo for an address no longer
// shown is dropped.
#include "api/network_image_cache.h"
#include "fakes/fake_http_server.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/coin_logo_cache.h"

#include "support/async.h"
#include "support/qt_printers.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

QByteArray pngOf(QColor colour, int side = 8)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A named pipe in place of a cached file: opening it for reading waits until a writer comes, as a
// read waits on a busy disk. The writer is a thread of its own that writes when the test asks, or by
// itself once `patience` has passed, so that code reading on the UI thread fails the test instead of
// hanging it.
class FifoFeeder
{
public:
    FifoFeeder(const QString &path, QByteArray bytes, std::chrono::milliseconds patience)
        : path_(QFile::encodeName(path).toStdString()), bytes_(std::move(bytes))
    {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        thread_ = std::thread([this, patience] { run(patience); });
    }
    ~FifoFeeder()
    {
        feedNow();
        thread_.join();
    }
    bool made() const { return made_; }
    void feedNow()
    {
        {
            const std::lock_guard lock(mutex_);
            asked_ = true;
        }
        asked.notify_one();
    }
    bool fedUnasked()
    {
        const std::lock_guard lock(mutex_);
        return unasked_;
    }

private:
    void run(std::chrono::milliseconds patience)
    {
        {
            std::unique_lock lock(mutex_);
            unasked_ = !asked.wait_for(lock, patience, [this] { return asked_; });
        }
        // Opening without waiting fails until a reader has the pipe open; give up after a while, so a
        // reader that never comes does not hold the test either.
        int fd = -1;
        for (int i = 0; i < 1000 && fd < 0; ++i) {
            fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(5ms);
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const ssize_t written = ::write(fd, bytes_.constData(), size_t(bytes_.size()));
        (void)written;
        ::close(fd);
    }

    std::string path_;
    QByteArray bytes_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable asked;
    bool asked_ = false;
    bool unasked_ = false;
    std::thread thread_;
};

class CoinLogoOffThreadTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    NetworkImageCache &cache = NetworkImageCache::instance();

    void SetUp() override
    {
        cache.resetForTests();
        CoinLogoCache::shared().clear();
        cache.init(tmp.filePath(QStringLiteral("images")));
        TestAsync::await(cache.diskSettled());
    }
    void TearDown() override
    {
        cache.resetForTests();
        CoinLogoCache::shared().clear();
    }
    QString pathOf(const QString &url) const
    {
        return QDir(cache.root()).filePath(NetworkImageCache::fileNameFor(QUrl(url)));
    }
    // True once a zero-delay timer started now has fired: the event loop went round.
    static bool eventLoopRuns()
    {
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        return TestAsync::spinUntil([&] { return fired; });
    }
};

// Nothing listens on the discard port: only the disk cache can give these.
const QString kStoredLogo = QStringLiteral("http://127.0.0.1:9/coins/stored.png");

} // namespace

TEST_F(CoinLogoOffThreadTest, ACoinImageWaitsForItsCachedFileWithoutBlocking)
{
    FifoFeeder feeder(pathOf(kStoredLogo), pngOf(Qt::red), 3000ms);
    ASSERT_TRUE(feeder.made());
    CircularCoinImage image(kStoredLogo, 24, 24);
    image.show();
    EXPECT_EQ(image.state(), CircularCoinImage::State::loading);
    ASSERT_TRUE(eventLoopRuns());
    EXPECT_EQ(image.state(), CircularCoinImage::State::loading);
    feeder.feedNow();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return image.state() != CircularCoinImage::State::loading; }));
    EXPECT_FALSE(feeder.fedUnasked()) << "the file was read on the UI thread";
    ASSERT_EQ(image.state(), CircularCoinImage::State::loaded);
    EXPECT_EQ(image.image().pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(CoinLogoOffThreadTest, APaintedListShowsTheGreyDiscUntilTheLogoIsRead)
{
    CoinLogoCache &logos = CoinLogoCache::shared();
    QSignalSpy ready(&logos, &CoinLogoCache::ready);
    FifoFeeder feeder(pathOf(kStoredLogo), pngOf(Qt::red, 128), 3000ms);
    ASSERT_TRUE(feeder.made());
    EXPECT_EQ(logos.logo(kStoredLogo), nullptr);
    ASSERT_TRUE(eventLoopRuns());
    EXPECT_EQ(logos.logo(kStoredLogo), nullptr);
    EXPECT_EQ(ready.count(), 0);
    feeder.feedNow();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return ready.count() == 1; }));
    EXPECT_FALSE(feeder.fedUnasked()) << "the file was read on the UI thread";
    const QImage *logo = logos.logo(kStoredLogo);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(CoinLogoCache::kKeptSize, CoinLogoCache::kKeptSize));
    EXPECT_EQ(logo->pixelColor(32, 32), QColor(Qt::red));
}

TEST_F(CoinLogoOffThreadTest, BytesThatAreNoImageGiveTheFailureInEveryView)
{
    QFile file(pathOf(kStoredLogo));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html>gone</html>");
    file.close();

    CircularCoinImage image(kStoredLogo, 24, 24);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return image.state() != CircularCoinImage::State::loading; }));
    EXPECT_EQ(image.state(), CircularCoinImage::State::failed);

    CoinLogoCache &logos = CoinLogoCache::shared();
    QSignalSpy ready(&logos, &CoinLogoCache::ready);
    EXPECT_EQ(logos.logo(kStoredLogo), nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return ready.count() == 1; }));
    EXPECT_TRUE(logos.hasFailed(kStoredLogo));
    EXPECT_EQ(logos.logo(kStoredLogo), nullptr);
}

TEST_F(CoinLogoOffThreadTest, ALateLogoForAnAddressNoLongerShownIsDropped)
{
    FakeHttpServer server;
    server.on("GET", QStringLiteral("/old.png"), FakeResponse::bytes(pngOf(Qt::blue), "image/png"));
    server.on("GET", QStringLiteral("/new.png"), FakeResponse::bytes(pngOf(Qt::red), "image/png"));
    server.hold("GET", QStringLiteral("/old.png"));
    CircularCoinImage image(server.baseUrl() + QStringLiteral("/old.png"), 24, 24);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.heldCount() == 1; }));
    image.setLogoUrl(server.baseUrl() + QStringLiteral("/new.png"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return image.state() != CircularCoinImage::State::loading; }));
    ASSERT_EQ(image.image().pixelColor(4, 4), QColor(Qt::red));

    QSignalSpy changes(&image, &CircularCoinImage::stateChanged);
    server.release("GET", QStringLiteral("/old.png"));
    // The old address is downloaded and decoded to its end, and then not shown.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return cache.loadsRunning() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(image.state(), CircularCoinImage::State::loaded);
    EXPECT_EQ(image.image().pixelColor(4, 4), QColor(Qt::red));
}
