/*
 * Records each incoming request, picks its scripted answer at once and then writes it, delays it,
 * holds it back or drops the connection. The choice goes from exact routes through prefix routes
 * and the queue to the fallback. An answer to be written travels in a Held object, which keeps the
 * responder usable after the request handler has returned; release() and releaseNewest() pass held
 * ones to the same delivery step as direct answers. Everything runs on timers and socket events,
 * so nothing here blocks the event loop the client may share.
 */
#include "fakes/fake_http_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// Writes in a fixed order: status line, headers, body. The special modes are tested in turn, so a
// HEAD answer ignores trickling and cutting, and a trickled answer ignores cutAfter.
void writeResponse(QHttpServerResponder &responder, QTcpSocket *connection, const FakeResponse &response)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    if (!response.contentType.isEmpty())
        responder.writeHeader("Content-Type", response.contentType);
    for (const auto &[name, value] : response.headers)
        responder.writeHeader(name, value);
    // Taken from the whole body before the modes branch, so HEAD, trickled and cut answers declare
    // the full length too.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    if (response.headOnly) {
        responder.writeBody(QByteArray());
        return;
    }
    if (response.trickleMs > 0) {
        // Ends the head; then one byte per tick while the connection lasts (the timer dies with it).
        responder.writeBody(QByteArray());
        auto *timer = new QTimer(connection);
        auto sent = std::make_shared<qsizetype>(0);
        const QByteArray body = response.body;
        // The body is captured as a copy because the response may be gone by the next tick, and
        // the counter is shared because the lambda's own captures are const. A 3-byte body at 10
        // ms is sent on the ticks at about 10, 20 and 30 ms; the fourth tick only stops the timer.
        QObject::connect(timer, &QTimer::timeout, connection, [connection, timer, sent, body] {
            if (*sent >= body.size()) {
                timer->stop();
                return;
            }
            connection->write(body.mid((*sent)++, 1));
        });
        timer->start(response.trickleMs);
        return;
    }
    if (!response.cutAfter) {
        responder.writeBody(response.body);
        return;
    }
    // The promised length stays unpaid: the peer sees the connection end inside the body.
    responder.writeBody(response.body.left(*response.cutAfter));
    // Closes only after the bytes already queued are sent, so the client does receive the
    // shortened body.
    connection->disconnectFromHost();
}

// The value of a parameter in a header such as Content-Type or Content-Disposition.
std::optional<QByteArray> headerParameter(const QByteArray &header, const QByteArray &name)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        const qsizetype eq = piece.indexOf('=');
        // Only the header's side is lowered, so callers must pass the name in lower case.
        if (eq < 0 || piece.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray value = piece.mid(eq + 1).trimmed();
        // The size test keeps a lone quote, which both starts and ends with '"', from being taken
        // for a quoted pair.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

} // namespace

// ---- RecordedRequest ----

std::optional<QByteArray> RecordedRequest::header(const QByteArray &name) const
{
    // With repeated headers the first one received is returned.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> RecordedRequest::queryItem(const QString &name) const
{
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        // The name is decoded before comparing, so an encoded key is found by its plain text. The
        // first match is returned; an item without '=' counts as present with an empty value,
        // unlike an absent one.
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(key)) == name)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1)));
    }
    return std::nullopt;
}

QList<std::pair<QString, QString>> RecordedRequest::formFields() const
{
    QList<std::pair<QString, QString>> fields;
    const auto decode = [](QByteArray text) {
        // The order matters: replacing '+' after decoding would also turn an encoded "%2B" into a
        // space.
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
    };
    for (const QByteArray &pair : body.split('&')) {
        // Splitting an empty body still gives one empty piece; skipping it makes an empty form
        // yield no fields.
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        fields.append({decode(eq < 0 ? pair : pair.left(eq)), decode(eq < 0 ? QByteArray() : pair.mid(eq + 1))});
    }
    return fields;
}

Json RecordedRequest::json() const { return JsonText::parse(body); }

QList<MultipartPart> parseMultipart(const RecordedRequest &request)
{
    QList<MultipartPart> parts;
    const auto boundary = headerParameter(request.header("content-type").value_or(QByteArray()), "boundary");
    if (!boundary)
        return parts;
    // In the body each boundary is preceded by two hyphens that the Content-Type value does not
    // include.
    const QByteArray delimiter = "--" + *boundary;
    const QByteArray &body = request.body;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break; // closing delimiter
        pos += 2; // CRLF after the delimiter
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        // The CRLF before a delimiter belongs to the delimiter, so searching with it keeps those
        // two bytes out of the part's data, while line breaks inside the data stay.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        // A part without a header end or a following delimiter ends the parsing; the parts
        // completed before it are still returned.
        if (headerEnd < 0 || next < 0)
            break;
        MultipartPart part;
        for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name").value_or(QByteArray());
                part.fileName = headerParameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // Skips the four bytes of the blank line. With headerEnd at 50 and next at 60 the data
        // starts at 54 and is 60 - 50 - 4 = 6 bytes long.
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        // Steps over the CRLF to the delimiter itself, which is where each round of the loop
        // expects to start.
        pos = next + 2;
    }
    return parts;
}

quint16 closedLoopbackPort()
{
    // The system hands out a free port; once the probe closes, nothing listens there.
    QTcpServer probe;
    // Port 0 asks the system to choose; a return value of 0 therefore means that no port could be
    // had.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QByteArray gzipped(const QByteArray &data)
{
    // qCompress gives a four-byte length, a zlib header (2 bytes), the deflate stream and an Adler-32
    // (4 bytes); a gzip member wraps the same deflate stream in its own header and trailer.
    const QByteArray zlib = qCompress(data);
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // The trailer fields go out lowest byte first: 0x12345678 becomes 78 56 34 12.
    const auto littleEndian = [](quint32 value) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char((value >> (8 * i)) & 0xff);
        return out;
    };
    // The length is given explicitly because the header contains zero bytes, at which a plain C
    // string would end.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + deflate + littleEndian(crc)
           + littleEndian(quint32(data.size()));
}

// ---- FakeResponse ----

FakeResponse FakeResponse::json(const Json &value, int status)
{
    // These initializers go by position, so a field inserted before "withheld" in FakeResponse
    // would shift the values in each factory written this way.
    return FakeResponse{status, JsonText::dump(value), "application/json", {}, 0, false};
}

FakeResponse FakeResponse::text(const QByteArray &text, int status, const QByteArray &contentType)
{
    return FakeResponse{status, text, contentType, {}, 0, false};
}

FakeResponse FakeResponse::bytes(const QByteArray &data, const QByteArray &contentType)
{
    return FakeResponse{200, data, contentType, {}, 0, false};
}

FakeResponse FakeResponse::empty(int status)
{
    return FakeResponse{status, {}, {}, {}, 0, false};
}

FakeResponse FakeResponse::redirect(const QByteArray &location, int status, const QByteArray &body)
{
    // Without a body there is no content type, and writeResponse then leaves that header out.
    return FakeResponse{status, body, body.isEmpty() ? QByteArray() : "text/plain", {{"Location", location}}, 0, false};
}

FakeResponse FakeResponse::noAnswer()
{
    FakeResponse response;
    response.withheld = true;
    return response;
}

FakeResponse FakeResponse::closeAfterRequest()
{
    FakeResponse response;
    response.hangUp = true;
    return response;
}

// Like the other modifiers it works on a temporary and moves it out, so calls can be chained
// behind a factory function.
FakeResponse FakeResponse::trickle(int ms) &&
{
    trickleMs = ms;
    return std::move(*this);
}

FakeResponse FakeResponse::withHeader(const QByteArray &name, const QByteArray &value) &&
{
    headers.append({name, value});
    return std::move(*this);
}

FakeResponse FakeResponse::withDelay(int ms) &&
{
    delayMs = ms;
    return std::move(*this);
}

FakeResponse FakeResponse::cutShort(qsizetype bytes) &&
{
    // Clamped against the body as it is now: for 20 bytes, -3 becomes 0 and 500 becomes 20. Even
    // at the full size the value stays set, so the connection is still closed after the body.
    cutAfter = std::clamp<qsizetype>(bytes, 0, body.size());
    return std::move(*this);
}

// ---- FakeHttpServer ----

// An answer chosen but not yet written. The responder refers to the connection's request object, which
// lives as long as the connection is open: write only while it still is.
struct FakeHttpServer::Held
{
    std::shared_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> connection;
    FakeResponse response;
    QByteArray method;
    QString path; // the hold it waits for
    QByteArray query; // the request's own query, to pick one held answer out of several

    // The pointer turns null when the socket is deleted; the state test also rules out a socket
    // that still exists but is closing.
    bool open() const { return connection && connection->state() == QAbstractSocket::ConnectedState; }
};

FakeHttpServer::FakeHttpServer(QObject *parent) : QAbstractHttpServer(parent)
{
    port_ = listen(QHostAddress::LocalHost, 0);
    fallback_ = [](const RecordedRequest &) { return FakeResponse::text("no route", 404); };
}

// Direct children are the delay timers made in deliver(); trickle timers belong to their sockets
// and go with them.
FakeHttpServer::~FakeHttpServer()
{
    // Delayed answers still waiting die first, while the connections they belong to still exist.
    qDeleteAll(findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FakeHttpServer::on(const QByteArray &method, const QString &path, Handler handler)
{
    // Removing before appending moves a replaced route to the end, which counts when several
    // prefix routes match, as the earliest in the list wins.
    routes_.removeIf([&](const Route &r) { return r.method == method && r.path == path; });
    routes_.append(Route{method, path, std::move(handler)});
}

void FakeHttpServer::on(const QByteArray &method, const QString &path, FakeResponse response)
{
    // The handler copies its stored response for each request, so a route answers any number of
    // times, whereas a queued answer is used up once.
    on(method, path, [response](const RecordedRequest &) { return response; });
}

void FakeHttpServer::enqueue(FakeResponse response)
{
    queue_.push_back(std::move(response));
}

void FakeHttpServer::setFallback(Handler handler)
{
    fallback_ = std::move(handler);
}

void FakeHttpServer::hold(const QByteArray &method, const QString &path)
{
    holds_.append({method, path});
}

int FakeHttpServer::release(const QByteArray &method, const QString &path)
{
    holds_.removeAll(std::pair(method, path));
    QList<std::shared_ptr<Held>> due;
    // The due answers leave the list before the first one is written, so writing never happens
    // while the list is being walked.
    held_.removeIf([&](const std::shared_ptr<Held> &h) {
        if (h->method != method || h->path != path)
            return false;
        due.append(h);
        return true;
    });
    int written = 0;
    for (const auto &h : due) {
        if (!h->open())
            continue;
        // A delayed answer starts its delay here, counted from the release and not from the
        // request's arrival.
        deliver(h);
        ++written;
    }
    return written;
}

int FakeHttpServer::releaseNewest(const QByteArray &method, const QString &path, const QByteArray &queryPart)
{
    // Answers are appended on arrival, so walking backwards meets the newest first. An empty
    // queryPart matches every query.
    for (qsizetype i = held_.size() - 1; i >= 0; --i) {
        const std::shared_ptr<Held> h = held_.at(i);
        if (h->method != method || h->path != path || !h->query.contains(queryPart))
            continue;
        // Taken out even if its client has gone; the result is then 0 and no older answer is tried
        // in its place.
        held_.removeAt(i);
        if (!h->open())
            return 0;
        deliver(h);
        return 1;
    }
    return 0;
}

bool FakeHttpServer::matches(const QByteArray &method, const QString &path, const RecordedRequest &request)
{
    if (method != request.method)
        return false;
    return path == request.path
           || (path.endsWith(QLatin1Char('*')) && request.path.startsWith(path.chopped(1)));
}

const RecordedRequest &FakeHttpServer::last() const
{
    // Static, so the returned reference stays valid when no request has been recorded.
    static const RecordedRequest none;
    return requests_.isEmpty() ? none : requests_.last();
}

QList<RecordedRequest> FakeHttpServer::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : requests_) {
        if (r.method == method && r.path == path)
            out.append(r);
    }
    return out;
}

FakeResponse FakeHttpServer::answerFor(const RecordedRequest &request)
{
    // Exact routes before prefix routes, so "/api/x" can be special among "/api/*".
    for (const auto &route : routes_) {
        if (route.method == request.method && route.path == request.path)
            return route.handler(request);
    }
    // Exact paths were tried above, so this pass effectively finds prefixes; of several that fit,
    // the one registered first answers.
    for (const auto &route : routes_) {
        if (matches(route.method, route.path, request))
            return route.handler(request);
    }
    if (!queue_.empty()) {
        FakeResponse response = std::move(queue_.front());
        queue_.pop_front();
        return response;
    }
    return fallback_(request);
}

bool FakeHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.url().query(QUrl::FullyEncoded).toLatin1();
    for (const auto &header : request.headers())
        recorded.headers.append({header.first, header.second});
    recorded.body = request.body();
    // Recorded and signalled before an answer is chosen, so withheld, held and hung-up requests
    // are counted too, and a handler finds its own request in last().
    requests_.append(recorded);
    emit requestReceived(recorded);

    // Chosen on arrival even if the answer is then held, so later changes to routes or queue do
    // not affect it. A HEAD request needs a route for "HEAD" or "*" paths under that method; a GET
    // route does not take it.
    FakeResponse response = answerFor(recorded);
    response.headOnly = recorded.method == "HEAD";
    // Returning true marks the request as taken; false would pass it on to missingHandler(), which
    // writes a 404.
    if (response.withheld)
        return true; // the client waits until it gives up or the server goes away
    if (response.hangUp) {
        socket->disconnectFromHost();
        return true;
    }

    auto answer = std::make_shared<Held>(
        Held{std::make_shared<QHttpServerResponder>(makeResponder(request, socket)), socket, response, {}, {}, recorded.query});
    for (const auto &[method, path] : std::as_const(holds_)) {
        if (matches(method, path, recorded)) {
            // Stores the hold's own method and path, not the request's, because release() and
            // releaseNewest() compare against those.
            answer->method = method;
            answer->path = path;
            held_.append(answer);
            return true;
        }
    }
    deliver(answer);
    return true;
}

void FakeHttpServer::deliver(const std::shared_ptr<Held> &answer)
{
    // Without a delay the answer is written inside the calling handleRequest() or release
    // function, before it returns.
    if (answer->response.delayMs <= 0) {
        writeResponse(*answer->responder, answer->connection, answer->response);
        return;
    }
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // The lambda shares ownership of the answer and so keeps the responder alive until the timer
    // fires. The connection is tested again then, since the client may have left meanwhile, and
    // the timer is deleted later because its own signal is still being handled.
    connect(timer, &QTimer::timeout, this, [timer, answer] {
        if (answer->open())
            writeResponse(*answer->responder, answer->connection, answer->response);
        timer->deleteLater();
    });
    timer->start(answer->response.delayMs);
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Not reached: handleRequest takes every request.
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QHttpServerResponder::StatusCode::NotFound);
}
