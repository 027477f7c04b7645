/*
 * Checks that setting up the image cache deletes files past their maximum age, keeps its first
 * root, and builds file names without URL text.
 */
#include "api/network_image_cache.h"

#include "support/async.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes and closes first, then reopens to set the time, since data flushed at closing would stamp
// the file with the present time. Opening with WriteOnly again would also truncate it.
void writeFileAged(const QString &path, const QDateTime &modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

TEST(NetworkImageCache, InitRemovesImagesOlderThanFifteenDaysOnly)
{
    QTemporaryDir tmp;
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);
    const QString root = tmp.filePath(QStringLiteral("images"));
    QDir().mkpath(root);
    // One minute either side of the limit, measured from the fixed now passed to init, so the real
    // clock plays no part.
    writeFileAged(root + QStringLiteral("/stale"), now.addSecs(-NetworkImageCache::maxAgeSeconds - 60));
    writeFileAged(root + QStringLiteral("/fresh"), now.addSecs(-NetworkImageCache::maxAgeSeconds + 60));

    auto &cache = NetworkImageCache::instance();
    // The instance is shared by the whole process and keeps its first root, so it is reset before
    // use and again at the end.
    cache.resetForTests();
    cache.init(root, now);
    TestAsync::await(cache.diskSettled()); // the purge runs on a worker
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/stale")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/fresh")));

    // Initialised once per process: a second root is ignored.
    cache.init(tmp.filePath(QStringLiteral("other")), now);
    EXPECT_EQ(cache.root(), QDir(root).absolutePath());
    cache.resetForTests();
}

TEST(NetworkImageCache, FileNamesAreHashesNotUrlText)
{
    // A slash in the name would let a URL's ../ steps lead out of the cache folder.
    const QString name = NetworkImageCache::fileNameFor(QUrl(QStringLiteral("https://x.test/../../etc/passwd")));
    EXPECT_EQ(name.size(), 64);
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
}
