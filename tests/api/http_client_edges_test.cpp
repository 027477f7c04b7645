// The HTTP client at the edges of a transfer: whether a request that ran into a limit may have reached
// the peer, and which answers are taken as whole.
#include "api/http_client.h"

#include "fakes/fake_http_server.h"
#include "support/async.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// ---- a peer on its own thread that records what reached it whole and never answers ----

// Reads requests as they arrive and notes each one whose head and declared body are all in. Runs on a
// thread of its own, as a real peer would: it reads while the client's thread is busy with its timers.
class RecordingPeer : public QTcpServer
{
public:
    // "METHOD /path" of every request received whole.
    QSet<QByteArray> whole() const
    {
        QMutexLocker lock(&mutex_);
        return whole_;
    }
    int openConnections() const
    {
        QMutexLocker lock(&mutex_);
        return open_;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        {
            QMutexLocker lock(&mutex_);
            ++open_;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            takeWholeRequests(*buffer);
        });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            {
                QMutexLocker lock(&mutex_);
                --open_;
            }
            socket->deleteLater();
        });
    }

private:
    void takeWholeRequests(QByteArray &buffer)
    {
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            qsizetype length = 0;
            for (const QByteArray &line : lines) {
                const QByteArray trimmed = line.trimmed();
                if (trimmed.toLower().startsWith("content-length:"))
                    length = trimmed.mid(15).trimmed().toLongLong();
            }
            const qsizetype end = headEnd + 4 + length;
            if (buffer.size() < end)
                return;
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            {
                QMutexLocker lock(&mutex_);
                whole_.insert(requestLine.value(0) + ' ' + requestLine.value(1));
            }
            buffer.remove(0, end);
        }
    }

    mutable QMutex mutex_;
    QSet<QByteArray> whole_;
    int open_ = 0;
};

class PeerThread
{
public:
    PeerThread()
    {
        peer_ = new RecordingPeer;
        peer_->moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            peer_, [this] { peer_->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }
    ~PeerThread()
    {
        QMetaObject::invokeMethod(peer_, [this] { delete peer_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    const RecordingPeer &peer() const { return *peer_; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(peer_->serverPort()); }

private:
    QThread thread_;
    RecordingPeer *peer_ = nullptr;
};

struct Outcome
{
    bool done = false;
    std::optional<HttpException> error;
};

QCoro::Task<void> recordOutcome(QCoro::Task<HttpResponse> task, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (const HttpException &e) {
        outcome->error = e;
    }
    outcome->done = true;
}

// The limits run out while Qt's thread writes requests: many at once, connecting at once (the peer's
// system takes each connection), with limits of a few milliseconds. Whatever reached the peer whole
// must never be reported as not sent, with a body or without one.
TEST(HttpClientDeliveryRace, ARequestThePeerReceivedWholeIsNeverReportedAsNotSent)
{
    PeerThread peerThread;
    struct Kind
    {
        const char *method;
        HttpBody body;
    };
    const Kind kinds[] = {
        {"POST", HttpBody::json(Json{{"pair", "XXBTZEUR"}, {"volume", "0.5"}})},
        {"PUT", HttpBody::form("volume=0.5")},
        {"DELETE", {}},
        {"POST", {}},
        {"GET", {}},
    };
    constexpr int kRounds = 12;
    constexpr int kClients = 5;
    constexpr int kPerClient = 6;
    int receivedWhole = 0;
    int notSent = 0;
    QStringList misreported;
    for (int round = 0; round < kRounds; ++round) {
        // 1 to 12 ms for connecting and sending, a little more for an answer that never comes.
        const int limit = 1 + round;
        const HttpTimeouts limits{limit, limit + 10, limit};
        std::vector<std::shared_ptr<HttpClient>> clients;
        std::vector<std::shared_ptr<Outcome>> outcomes;
        std::vector<QByteArray> names;
        std::vector<QCoro::Task<void>> runs;
        for (int c = 0; c < kClients; ++c) {
            clients.push_back(HttpClient::create(peerThread.baseUrl(), limits));
            for (int i = 0; i < kPerClient; ++i) {
                const Kind &kind = kinds[(c * kPerClient + i) % std::size(kinds)];
                const QString path = QStringLiteral("/r%1/c%2/%3").arg(round).arg(c).arg(i);
                names.push_back(QByteArray(kind.method) + ' ' + path.toLatin1());
                outcomes.push_back(std::make_shared<Outcome>());
                runs.push_back(recordOutcome(clients.back()->send(kind.method, path, kind.body), outcomes.back()));
            }
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            return std::all_of(outcomes.begin(), outcomes.end(), [](const auto &o) { return o->done; });
        }));
        // What the clients wrote before they gave up reaches the peer before their connections' end.
        clients.clear();
        TestAsync::spinUntil([&] { return peerThread.peer().openConnections() == 0; }, 500);
        const QSet<QByteArray> whole = peerThread.peer().whole();
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            ASSERT_TRUE(outcomes[i]->error.has_value()) << names[i].constData() << " was answered by a silent peer";
            const HttpException &error = *outcomes[i]->error;
            EXPECT_EQ(error.status(), 0);
            if (error.delivery() == HttpDelivery::NotSent)
                ++notSent;
            if (!whole.contains(names[i]))
                continue;
            ++receivedWhole;
            if (error.delivery() != HttpDelivery::SentNoAnswer)
                misreported.append(QString::fromLatin1(names[i]) + QStringLiteral(": ") + error.message());
        }
    }
    EXPECT_TRUE(misreported.isEmpty()) << misreported.size() << " received whole yet reported not sent, e.g. "
                                       << misreported.mid(0, 5).join(QStringLiteral("; ")).toStdString();
    // The tries reached both sides of the race.
    EXPECT_GT(receivedWhole, 0);
    RecordProperty("receivedWhole", receivedWhole);
    RecordProperty("notSent", notSent);
}

} // namespace

#include "raw_answer_peer.h"

namespace {

// ---- answers taken whole only when they are ----

// What a request came to: the body, or the error it threw.
struct Ending
{
    std::optional<QByteArray> body;
    std::optional<HttpException> http;
    std::optional<FormatException> format;
    // The request left and came back unreadable: a money action must take that as unknown, not refused.
    bool unconfirmed = false;
};

Ending endingOf(QCoro::Task<HttpResponse> &&task)
{
    Ending ending;
    try {
        ending.body = TestAsync::await(std::move(task)).body;
    } catch (const HttpException &e) {
        ending.http = e;
    } catch (const FormatException &e) {
        ending.format = e;
        ending.unconfirmed = dynamic_cast<const UnconfirmedAnswerException *>(&e) != nullptr;
    }
    return ending;
}

QByteArray head(const char *statusLine, const QByteArray &headers)
{
    return QByteArray(statusLine) + "\r\nContent-Type: application/octet-stream\r\n" + headers + "\r\n";
}

TEST(HttpClientAnswers, OnlyAnAnswerKnownToBeWholeAndUnpackedIsTaken)
{
    const QByteArray json = R"({"result":{"txid":["O1"]}})";
    const QByteArray packed = gzipped(json);
    const QByteArray length = "Content-Length: " + QByteArray::number(json.size()) + "\r\n";
    const QByteArray packedLength = "Content-Length: " + QByteArray::number(packed.size()) + "\r\n";
    enum class Expect { Body, Cut, Unreadable, Status };
    struct Case
    {
        const char *name;
        QByteArray answer;
        bool download;
        Expect expect;
        int status = 0;
    };
    const Case cases[] = {
        // Declared and whole.
        {"length, whole", head("HTTP/1.1 200 OK", length) + json, false, Expect::Body},
        {"length, whole, download", head("HTTP/1.1 200 OK", length) + json, true, Expect::Body},
        {"length, identity named", head("HTTP/1.1 200 OK", length + "Content-Encoding: identity\r\n") + json, false,
         Expect::Body},
        // Chunked and ended by the last chunk: whole for an ordinary request; a file needs its length.
        {"chunked, ended", head("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\n") + "9\r\n{\"result\"\r\n6\r\n:\"ok\"}\r\n0\r\n\r\n",
         false, Expect::Body},
        {"chunked, ended, download",
         head("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\n") + "9\r\n{\"result\"\r\n6\r\n:\"ok\"}\r\n0\r\n\r\n", true,
         Expect::Cut},
        {"chunked, broken off between chunks, download",
         head("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\n") + "4\r\n%PDF\r\n", true, Expect::Cut},
        // No length, to the connection's end: a cut one looks the same.
        {"no length, to the end", head("HTTP/1.1 200 OK", {}) + json, false, Expect::Cut},
        {"no length, to the end, download", head("HTTP/1.1 200 OK", {}) + "%PDF-1.4 half", true, Expect::Cut},
        {"no length, HTTP/1.0", head("HTTP/1.0 200 OK", {}) + json, false, Expect::Cut},
        // An error status stays that error, whatever the body's end.
        {"no length, error page", head("HTTP/1.1 404 Not Found", {}) + "<html>gone</html>", false, Expect::Status, 404},
        {"no content at all", "HTTP/1.1 204 No Content\r\n\r\n", false, Expect::Body},
        // Packed although identity was asked for.
        {"gzip", head("HTTP/1.1 200 OK", packedLength + "Content-Encoding: gzip\r\n") + packed, false,
         Expect::Unreadable},
        {"gzip, download", head("HTTP/1.1 200 OK", packedLength + "Content-Encoding: gzip\r\n") + packed, true,
         Expect::Unreadable},
        {"deflate", head("HTTP/1.1 200 OK", packedLength + "Content-Encoding: deflate\r\n") + packed, false,
         Expect::Unreadable},
        {"gzip in capitals, then identity",
         head("HTTP/1.1 200 OK", packedLength + "Content-Encoding: GZIP, identity\r\n") + packed, false,
         Expect::Unreadable},
        {"gzip error page", head("HTTP/1.1 502 Bad Gateway", packedLength + "Content-Encoding: gzip\r\n") + packed, false,
         Expect::Status, 502},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawAnswerPeer peer(c.answer);
        const auto client = HttpClient::create(peer.baseUrl(), {2000, 2000, 2000});
        auto task = c.download ? client->download(peer.baseUrl() + QStringLiteral("/api/export"))
                               : client->get(QStringLiteral("/api/export"));
        const Ending ending = endingOf(std::move(task));
        EXPECT_TRUE(peer.lastHead().toLower().contains("accept-encoding: identity")) << peer.lastHead().constData();
        switch (c.expect) {
        case Expect::Body:
            ASSERT_TRUE(ending.body.has_value());
            if (QByteArray(c.name).startsWith("chunked"))
                EXPECT_EQ(*ending.body, QByteArray(R"({"result":"ok"})"));
            else if (QByteArray(c.name).startsWith("no content"))
                EXPECT_TRUE(ending.body->isEmpty());
            else
                EXPECT_EQ(*ending.body, json);
            break;
        case Expect::Cut:
            ASSERT_TRUE(ending.http.has_value());
            EXPECT_EQ(ending.http->status(), 0);
            EXPECT_FALSE(ending.http->timedOut());
            // The request was answered in part: whatever it asked for may have happened.
            EXPECT_EQ(ending.http->delivery(), HttpDelivery::SentNoAnswer);
            EXPECT_TRUE(ending.http->body().isEmpty());
            break;
        case Expect::Unreadable:
            ASSERT_TRUE(ending.format.has_value());
            EXPECT_TRUE(ending.format->message().contains("encoding")) << ending.format->message().toStdString();
            EXPECT_TRUE(ending.unconfirmed) << "a packed success answer leaves the outcome unknown";
            break;
        case Expect::Status:
            ASSERT_TRUE(ending.http.has_value());
            EXPECT_EQ(ending.http->status(), c.status);
            EXPECT_EQ(ending.http->delivery(), HttpDelivery::Answered);
            if (QByteArray(c.name).startsWith("gzip")) {
                EXPECT_TRUE(ending.http->body().isEmpty()) << "a packed body is no reason anybody can read";
            }
            break;
        }
    }
}

} // namespace
