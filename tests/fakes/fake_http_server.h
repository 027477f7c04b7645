#pragma once
// A scriptable HTTP server on 127.0.0.1 with an ephemeral port, for tests of everything that talks HTTP.
//
// It records every request exactly as it arrived (the query text undecoded, so a Base64 '+' or '/' is
// visible as sent) and answers from scripted handlers: one per method and path, then a queue of
// answers for anything unrouted, then 404. Answers can be delayed (by a timer, never blocking) or
// withheld so that clients run into their time-outs.
//
// Built on QAbstractHttpServer rather than QHttpServer's router: the router answers inside the
// handler call, while a delayed or withheld answer needs the responder after the handler returned.
#include "core/json.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QHttpServerResponder;
class QTcpSocket;

struct RecordedRequest
{
    QByteArray method; // "GET", "POST", ...
    QString path;      // percent-encoded as received, without the query
    QByteArray query;  // the text after '?', undecoded; empty when there was none
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Case-insensitive header lookup.
    std::optional<QByteArray> header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const { return header(name).has_value(); }
    // Decoded value of a query item ('+' stays '+'); nullopt when absent.
    std::optional<QString> queryItem(const QString &name) const;
    // Decoded fields of an application/x-www-form-urlencoded body, in order ('+' reads as a space).
    QList<std::pair<QString, QString>> formFields() const;
    // The body as JSON (throws FormatException when it is none).
    Json json() const;
    // Path and query as on the request line.
    QString target() const { return query.isEmpty() ? path : path + QLatin1Char('?') + QString::fromLatin1(query); }
};

// One part of a multipart/form-data body, as a fake backend needs to check it.
struct MultipartPart
{
    QByteArray name;
    std::optional<QByteArray> fileName;
    QByteArray contentType;
    QByteArray data;
};
// Splits a multipart/form-data body by the boundary of its content type; parts in the order sent.
QList<MultipartPart> parseMultipart(const RecordedRequest &request);

struct FakeResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool withheld = false; // no answer at all: the connection stays open until the client gives up
    // The request is read whole, then the connection is closed without a byte of answer.
    bool hangUp = false;
    // Above 0: status line and headers at once, then the body one byte per this many milliseconds.
    int trickleMs = 0;
    // Set by the server for a HEAD request: the head declares the body's length, no body follows.
    bool headOnly = false;
    // Set: Content-Length still declares the whole body, but only this many of its bytes are written
    // before the server closes the connection (a transfer broken off half way).
    std::optional<qsizetype> cutAfter{};

    static FakeResponse json(const Json &value, int status = 200);
    static FakeResponse text(const QByteArray &text, int status = 200,
                             const QByteArray &contentType = "text/plain; charset=utf-8");
    static FakeResponse bytes(const QByteArray &data, const QByteArray &contentType = "application/octet-stream");
    static FakeResponse empty(int status);
    static FakeResponse redirect(const QByteArray &location, int status = 302, const QByteArray &body = {});
    static FakeResponse noAnswer();
    // Reads the request, then closes the connection without answering.
    static FakeResponse closeAfterRequest();

    FakeResponse withHeader(const QByteArray &name, const QByteArray &value) &&;
    FakeResponse withDelay(int ms) &&;
    // Declares the whole body, writes only its first `bytes` bytes and closes the connection.
    FakeResponse cutShort(qsizetype bytes) &&;
    // Sends the head at once and then the body one byte every ms milliseconds, for as long as the
    // connection stays open.
    FakeResponse trickle(int ms) &&;
};

// A loopback port on which nothing listens right now: connecting to it is refused.
quint16 closedLoopbackPort();

// The bytes of a gzip member (RFC 1952) holding data, for answers that say "Content-Encoding: gzip".
QByteArray gzipped(const QByteArray &data);

class FakeHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    // Listens on 127.0.0.1 at once, on a port the system picks.
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // Answers method + path (exact, percent-encoded as sent). A path ending in '*' matches by prefix.
    // A later registration for the same method and path replaces the earlier one.
    void on(const QByteArray &method, const QString &path, Handler handler);
    void on(const QByteArray &method, const QString &path, FakeResponse response);
    // Answers for requests no route takes, one each, in order.
    void enqueue(FakeResponse response);
    // Answers what neither a route nor the queue takes (default: 404 "no route").
    void setFallback(Handler handler);

    // Holds the answers to method + path (as for on()) back: such a request is recorded and its answer
    // chosen when it arrives, but nothing is written until release(). Lets a test start further
    // requests while one is known to be on its way.
    void hold(const QByteArray &method, const QString &path);
    // Stops holding method + path and writes the answers held so far, in arrival order, to the
    // connections still open; answers how many were written.
    int release(const QByteArray &method, const QString &path);
    // Writes only the newest answer held for method + path (whose query contains queryPart) and keeps
    // holding the others, so a later request is answered before an earlier one.
    int releaseNewest(const QByteArray &method, const QString &path, const QByteArray &queryPart = {});
    // Requests whose answer is held back right now.
    qsizetype heldCount() const { return held_.size(); }

    const QList<RecordedRequest> &requests() const { return requests_; }
    qsizetype requestCount() const { return requests_.size(); }
    // The most recent request; an empty one (method "") when there was none.
    const RecordedRequest &last() const;
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const;
    void clearRequests() { requests_.clear(); }

signals:
    void requestReceived(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };
    struct Held;
    FakeResponse answerFor(const RecordedRequest &request);
    static bool matches(const QByteArray &method, const QString &path, const RecordedRequest &request);
    void deliver(const std::shared_ptr<Held> &answer);

    quint16 port_ = 0;
    QList<Route> routes_;
    std::deque<FakeResponse> queue_;
    Handler fallback_;
    QList<RecordedRequest> requests_;
    QList<std::pair<QByteArray, QString>> holds_;
    QList<std::shared_ptr<Held>> held_;
};
