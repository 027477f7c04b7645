// The image cache keeps an image only when it is known to be whole: asked for unpacked, exactly its
// declared length. A cut or packed image would otherwise stay on disk for two weeks.
#include "api/network_image_cache.h"

#include "core/exceptions.h"
#include "fakes/fake_http_server.h"
#include "raw_answer_peer.h"
#include "support/async.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray logoBytes()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 11317; ++i)
        png += char(i * 7919 % 251);
    return png;
}

class NetworkImageCacheWholenessTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    FakeHttpServer server;
    NetworkImageCache &cache = NetworkImageCache::instance();

    void SetUp() override
    {
        cache.resetForTests();
        cache.init(tmp.filePath(QStringLiteral("images")));
    }
    void TearDown() override { cache.resetForTests(); }

    bool stored(const QUrl &url) const
    {
        return QFile::exists(QDir(cache.root()).filePath(NetworkImageCache::fileNameFor(url)));
    }
};

TEST_F(NetworkImageCacheWholenessTest, OnlyAWholeUnpackedImageIsKept)
{
    const QByteArray logo = logoBytes();
    const QByteArray packed = gzipped(logo);
    struct Case
    {
        const char *name;
        FakeResponse answer;
        bool whole;
    };
    const Case cases[] = {
        {"whole", FakeResponse::bytes(logo, "image/png"), true},
        {"cut short", FakeResponse::bytes(logo, "image/png").cutShort(4803), false},
        {"packed", FakeResponse::bytes(packed, "image/png").withHeader("Content-Encoding", "gzip"), false},
        {"packed and cut", FakeResponse::bytes(packed, "image/png").withHeader("Content-Encoding", "gzip").cutShort(packed.size() / 2),
         false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/logo%1.png").arg(n++);
        server.on("GET", path, c.answer);
        const QUrl url(server.baseUrl() + path);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (c.whole) {
                EXPECT_EQ(TestAsync::await(cache.load(url)), logo);
            } else {
                EXPECT_THROW(TestAsync::await(cache.load(url)), HttpException);
            }
        }
        EXPECT_EQ(server.last().header("accept-encoding"), QByteArray("identity"));
        TestAsync::await(cache.diskSettled());
        EXPECT_EQ(stored(url), c.whole);
        // Kept: asked for once. Not kept: asked for again on the next load.
        EXPECT_EQ(server.requestsTo("GET", path).size(), c.whole ? 1 : 2);
    }
}

TEST_F(NetworkImageCacheWholenessTest, AnImageWithoutADeclaredLengthIsShownButNotKept)
{
    const QByteArray logo = logoBytes();
    RawAnswerPeer peer("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n" + logo);
    const QUrl url(peer.baseUrl() + QStringLiteral("/logo.png"));
    EXPECT_EQ(TestAsync::await(cache.load(url)), logo);
    TestAsync::await(cache.diskSettled());
    EXPECT_FALSE(stored(url));
    EXPECT_EQ(TestAsync::await(cache.load(url)), logo);
    // Not kept, so asked for again. Qt may resend a request once on a fresh connection when the peer
    // closed the kept-alive one first, so the peer can count one more.
    EXPECT_GE(peer.requestCount(), 2);
}

} // namespace
