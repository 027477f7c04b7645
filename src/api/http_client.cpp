#include "api/http_client.h"

#include "core/debug_log.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QThread>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include <QCoro/QCoroNetworkReply>

// ---- header lists ----

namespace HttpHeaderList {

std::optional<QByteArray> find(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void set(HttpHeaders &headers, const QByteArray &name, const QByteArray &value)
{
    const auto sameName = [&](const HttpHeader &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; };
    const auto it = std::find_if(headers.begin(), headers.end(), sameName);
    if (it == headers.end()) {
        headers.append({name, value});
        return;
    }
    // Replace in place so the order of the other headers stays; drop later duplicates.
    const qsizetype index = it - headers.begin();
    headers[index] = {name, value};
    for (qsizetype i = headers.size() - 1; i > index; --i) {
        if (sameName(headers[i]))
            headers.removeAt(i);
    }
}

void remove(HttpHeaders &headers, const QByteArray &name)
{
    headers.removeIf([&](const HttpHeader &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace HttpHeaderList

// ---- bodies ----

MultipartForm &MultipartForm::addField(const QByteArray &name, const QByteArray &value)
{
    parts_.append(Part{name, value, std::nullopt, {}});
    return *this;
}

MultipartForm &MultipartForm::addFile(const QByteArray &name, const QByteArray &fileName, const QByteArray &contentType,
                                      const QByteArray &data)
{
    parts_.append(Part{name, data, fileName, contentType});
    return *this;
}

HttpBody HttpBody::json(const Json &value)
{
    return raw(JsonText::dump(value), QByteArrayLiteral("application/json"));
}

HttpBody HttpBody::form(const QByteArray &encoded)
{
    return raw(encoded, QByteArrayLiteral("application/x-www-form-urlencoded"));
}

HttpBody HttpBody::raw(const QByteArray &bytes, const QByteArray &contentType)
{
    HttpBody body;
    body.kind_ = Kind::Bytes;
    body.bytes_ = bytes;
    body.contentType_ = contentType;
    return body;
}

HttpBody HttpBody::multipart(MultipartForm form)
{
    HttpBody body;
    body.kind_ = Kind::Multipart;
    body.multipart_ = std::move(form);
    return body;
}

Json HttpResponse::json() const
{
    if (body.isEmpty())
        return Json("");
    return JsonText::parse(body);
}

// ---- the client ----

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// A quoted value of a Content-Disposition parameter: quotes and line breaks would end the header.
QByteArray dispositionValue(const QByteArray &value)
{
    QByteArray out = value;
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

QHttpMultiPart *buildMultipart(const MultipartForm &form)
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &part : form.parts()) {
        QHttpPart httpPart;
        QByteArray disposition = "form-data; name=" + dispositionValue(part.name);
        if (part.fileName)
            disposition += "; filename=" + dispositionValue(*part.fileName);
        httpPart.setRawHeader("Content-Disposition", disposition);
        if (part.fileName && !part.contentType.isEmpty())
            httpPart.setRawHeader("Content-Type", part.contentType);
        httpPart.setBody(part.data);
        multi->append(httpPart);
    }
    return multi;
}

// An address for messages: without the query, which can be long and is nobody's business in a log.
QString shownUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// A request body that can be read once and never rewound (see where it is used).
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
    // Called, on this object's thread, when Qt first takes bytes of the body: from then on the request
    // may reach the peer whole.
    std::function<void()> onFirstRead;
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return bytes_.size() - position_ + QIODevice::bytesAvailable(); }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, bytes_.size() - position_);
        if (n <= 0)
            return bytes_.size() == position_ ? -1 : 0;
        if (position_ == 0 && onFirstRead) {
            const std::function<void()> notify = onFirstRead;
            notify();
        }
        std::memcpy(data, bytes_.constData() + position_, static_cast<size_t>(n));
        position_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
};

// Watches one reply through its three phases and aborts it when the current phase overruns. Qt only
// offers an inactivity limit over the whole transfer, which cannot tell a slow connect from a slow
// answer. It also notes whether any of the request has left, which tells a failure that changed
// nothing at the peer from one whose outcome is unknown.
class PhaseWatch
{
public:
    PhaseWatch(QNetworkReply *reply, const HttpTimeouts &limits, int totalMs, bool hasBody)
        : reply_(reply), limits_(limits), totalMs_(totalMs)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // Qt moves the request on in its own thread and tells through queued notices: one may be
            // on its way that ends this phase in time. Those already posted get their turn first.
            QMetaObject::invokeMethod(
                &timer_,
                [this, entered = entered_] {
                    if (entered == entered_ && !stopped_)
                        expire(phase_);
                },
                Qt::QueuedConnection);
        });
        // The whole request's deadline: not restarted by anything.
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] { expire(Phase::Total); });
        if (totalMs_ > 0)
            deadline_.start(totalMs_);
        // A body being written keeps the request in its sending phase (each part restarts the limit);
        // Qt reports the request as sent once its head is out, so only the whole body, or a request
        // without one, moves it on to waiting for the answer.
        QObject::connect(reply, &QNetworkReply::uploadProgress, &timer_, [this](qint64 sent, qint64 total) {
            if (sent <= 0 || phase_ == Phase::Receiving)
                return;
            left_ = true;
            if (total > 0 && sent >= total) {
                uploaded_ = true;
                enter(Phase::Receiving);
            } else {
                enter(Phase::Sending);
            }
        });
        QObject::connect(reply, &QNetworkReply::requestSent, &timer_, [this, hasBody] {
            left_ = true;
            if (phase_ == Phase::Receiving)
                return;
            if (!hasBody || uploaded_)
                enter(Phase::Receiving);
            else if (phase_ == Phase::Connecting)
                enter(Phase::Sending);
        });
        // Any part of the answer restarts the receive limit. Qt also reports progress and metadata of
        // nothing at all when a connection fails: only an answer's status or bytes count.
        const auto answered = [this] {
            left_ = true;
            enter(Phase::Receiving);
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer_, [this, answered] {
            if (reply_ && reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                answered();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &timer_, answered);
        QObject::connect(reply, &QNetworkReply::downloadProgress, &timer_, [answered](qint64 received, qint64) {
            if (received > 0)
                answered();
        });
        enter(Phase::Connecting);
    }

    ~PhaseWatch()
    {
        if (body_)
            body_->onFirstRead = nullptr;
    }
    PhaseWatch(const PhaseWatch &) = delete;
    PhaseWatch &operator=(const PhaseWatch &) = delete;

    // A body Qt reads from this thread: its first read is seen at once, not through a queued notice.
    void watchBody(OneShotBody *body)
    {
        body_ = body;
        watchesBody_ = true;
        body->onFirstRead = [this] {
            left_ = true;
            if (phase_ == Phase::Connecting)
                enter(Phase::Sending);
        };
    }

    void stop()
    {
        stopped_ = true;
        timer_.stop();
        deadline_.stop();
    }

    // The message of the phase that ran out, or empty.
    QString expiredMessage() const
    {
        if (!expired_)
            return {};
        switch (*expired_) {
        case Phase::Connecting: return QStringLiteral("Connecting timed out after %1 ms").arg(limits_.connectMs);
        case Phase::Sending: return QStringLiteral("Sending timed out after %1 ms").arg(limits_.sendMs);
        case Phase::Receiving: return QStringLiteral("Receiving timed out after %1 ms").arg(limits_.receiveMs);
        case Phase::Total: return QStringLiteral("Request timed out after %1 ms in all").arg(totalMs_);
        }
        return {};
    }

    // Whether the peer may have received the request whole. Qt writes it only once the connection (and
    // its encryption) stands, and reports it: the head as sent, a body by its progress; a failure Qt
    // reports itself comes after those notices, so without one the peer was untouched.
    // A limit of ours is another matter: it can run out while Qt's thread writes. A body of ours is read
    // here, synchronously, and only after its head is written, so an unread body means the peer holds
    // at most a head that promises bytes it never got, and nobody acts on that. A request without such
    // a body is whole with its head, and Qt tells of that only afterwards: it may have left unseen.
    bool requestLeft() const
    {
        if (left_)
            return true;
        return expired_.has_value() && !watchesBody_;
    }

private:
    enum class Phase { Connecting, Sending, Receiving, Total };

    void expire(Phase phase)
    {
        expired_ = phase;
        if (reply_)
            reply_->abort();
    }

    void enter(Phase phase)
    {
        ++entered_;
        phase_ = phase;
        const int ms = phase == Phase::Connecting ? limits_.connectMs
                       : phase == Phase::Sending  ? limits_.sendMs
                                                  : limits_.receiveMs;
        if (ms > 0)
            timer_.start(ms);
        else
            timer_.stop();
    }

    QPointer<QNetworkReply> reply_;
    HttpTimeouts limits_;
    int totalMs_;
    QTimer timer_;
    QTimer deadline_;
    Phase phase_ = Phase::Connecting;
    std::optional<Phase> expired_;
    bool left_ = false;
    bool uploaded_ = false;
    bool stopped_ = false;
    // Counts phase changes: a limit whose phase has since moved on no longer applies.
    quint64 entered_ = 0;
    QPointer<OneShotBody> body_;
    bool watchesBody_ = false;
};

// Whether the reply's error says the transfer itself went wrong, rather than merely repeating an error
// status the server answered with. A connection that ends inside the body (fewer bytes than declared, a
// broken chunk) leaves a status but only part of the answer: that part must never pass for the whole.
bool brokenTransfer(QNetworkReply::NetworkError error, int status)
{
    if (error == QNetworkReply::NoError)
        return false;
    // Qt derives content and server errors from statuses of 400 and above only.
    if (status < 400)
        return true;
    // The connection and proxy-connection layers never stand for a status.
    return error < QNetworkReply::ProxyAuthenticationRequiredError;
}

// Some answers never carry a body, whatever their headers say.
bool carriesBody(const QByteArray &method, int status)
{
    return method != "HEAD" && status >= 200 && status != 204 && status != 304;
}

// The body length the answer declared, if it declared a valid one.
std::optional<qint64> declaredLength(const QNetworkReply &reply)
{
    if (!reply.hasRawHeader("Content-Length"))
        return std::nullopt;
    // After a followed redirect Qt may keep the redirect's own headers and join each name's values
    // ("11, 7"): the last one is the final answer's.
    const QByteArray values = reply.rawHeader("Content-Length");
    bool valid = false;
    const qint64 declared = values.mid(values.lastIndexOf(',') + 1).trimmed().toLongLong(&valid);
    return valid && declared >= 0 ? std::optional<qint64>(declared) : std::nullopt;
}

// Fewer body bytes than the answer declared. Qt may report such a connection end as the error of the
// answer's status alone (a cut 404 as "not found"), so the length is compared as well. Qt never unpacks
// an answer here (the request names its encoding itself), so the declared length is that of the bytes
// received.
bool shortOfDeclaredLength(const QNetworkReply &reply, const QByteArray &method, int status, qsizetype received)
{
    if (!carriesBody(method, status))
        return false;
    const std::optional<qint64> declared = declaredLength(reply);
    return declared && received < *declared;
}

bool chunked(const QNetworkReply &reply)
{
    return reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

// An answer whose end cannot be told from a connection that broke off: no declared length, and not
// chunked either, so it runs until the connection closes. Qt ends such an answer without an error
// whether the peer closed the connection or it was reset half way. A download must also declare its
// length: Qt takes a chunked answer that breaks off between chunks as whole, and a file is no JSON
// that fails to parse when cut.
bool endUnknown(const QNetworkReply &reply, const QByteArray &method, int status, bool download)
{
    if (!carriesBody(method, status) || declaredLength(reply))
        return false;
    return download || !chunked(reply);
}

// The answer's content encoding when it is another than the identity every request asks for. Qt leaves
// such a body packed (the request named its encoding itself), so it is no text of any kind.
std::optional<QByteArray> unaskedEncoding(const QNetworkReply &reply, const QByteArray &method, int status)
{
    if (!carriesBody(method, status))
        return std::nullopt;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return std::nullopt;
    return encoding;
}

// Qt's error texts quote the address as written, a password in it included.
QString withoutUserInfo(QString text, const QUrl &url)
{
    for (const QString &secret : {url.userInfo(QUrl::FullyEncoded), url.userInfo(), url.password(QUrl::FullyEncoded),
                                  url.password()}) {
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

bool isAbsolute(const QString &path)
{
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

std::shared_ptr<HttpClient> HttpClient::create(QString baseUrl, HttpTimeouts timeouts)
{
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(baseUrl), timeouts));
}

namespace {

// Owned by the application object when made on its thread, so that none outlives it.
QNetworkAccessManager *newManager()
{
    QCoreApplication *app = QCoreApplication::instance();
    const bool onAppThread = app && QThread::currentThread() == app->thread();
    return new QNetworkAccessManager(onAppThread ? app : nullptr);
}

} // namespace

HttpClient::HttpClient(QString baseUrl, HttpTimeouts timeouts)
    : baseUrl_(std::move(baseUrl)), timeouts_(timeouts), manager_(newManager())
{
}

HttpClient::~HttpClient()
{
    delete manager_.data();
}

void HttpClient::setHeader(const QByteArray &name, const QByteArray &value)
{
    HttpHeaderList::set(headers_, name, value);
}

void HttpClient::removeHeader(const QByteArray &name)
{
    HttpHeaderList::remove(headers_, name);
}

void HttpClient::setHeaders(HttpHeaders headers)
{
    headers_ = std::move(headers);
}

QUrl HttpClient::resolve(const QString &path, const QByteArray &rawQuery) const
{
    QString text;
    if (isAbsolute(path)) {
        text = path;
    } else {
        text = baseUrl_;
        while (text.endsWith(QLatin1Char('/')))
            text.chop(1);
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
            text += QLatin1Char('/');
        text += path;
    }
    QByteArray encoded = text.toUtf8();
    if (!rawQuery.isEmpty())
        encoded += (encoded.contains('?') ? '&' : '?') + rawQuery;
    // Tolerant parsing leaves '+', '/' and '=' of a query alone; they reach the peer as written.
    return QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}

QString HttpClient::loggableAddress(const QUrl &url)
{
    if (url.userInfo().isEmpty())
        return url.toString();
    QUrl masked = url;
    masked.setUserInfo(QStringLiteral("***"));
    return masked.toString();
}

QString HttpClient::loggableAddress(const QString &address)
{
    const QUrl url(address);
    // Written as given unless there is something to hide.
    return url.userInfo().isEmpty() && !address.contains(QLatin1Char('@')) ? address : loggableAddress(url);
}

QByteArray HttpClient::percentEncode(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QByteArray HttpClient::encodeQuery(const QList<std::pair<QString, QString>> &items)
{
    QByteArray out;
    for (const auto &[name, value] : items) {
        if (!out.isEmpty())
            out += '&';
        out += percentEncode(name) + '=' + percentEncode(value);
    }
    return out;
}

void HttpClient::fail(const HttpException &error) const
{
    if (errorHook_) {
        try {
            errorHook_(error);
        } catch (...) {
            // The hook only observes; the caller must still get the original error.
        }
    }
    throw error;
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, HttpOptions options)
{
    return send(QByteArrayLiteral("GET"), std::move(path), {}, std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, HttpBody body, HttpOptions options)
{
    return send(QByteArrayLiteral("POST"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::put(QString path, HttpBody body, HttpOptions options)
{
    return send(QByteArrayLiteral("PUT"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::del(QString path, HttpBody body, HttpOptions options)
{
    return send(QByteArrayLiteral("DELETE"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::download(QString url, HttpOptions options)
{
    options.followRedirects = false;
    options.kind = HttpRequestKind::Download;
    return send(QByteArrayLiteral("GET"), std::move(url), {}, std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::head(QString path, HttpOptions options)
{
    return send(QByteArrayLiteral("HEAD"), std::move(path), {}, std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray method, QString path, HttpBody body, HttpOptions options)
{
    // Keeps the client (and its network manager) alive while this request runs.
    const auto self = shared_from_this();

    const QUrl url = resolve(path, options.query);
    const QString target = QString::fromLatin1(method) + QLatin1Char(' ') + shownUrl(url);

    if (gate_ && !options.passGate) {
        QCoro::Task<void> opened = gate_();
        std::optional<HttpException> closed;
        try {
            co_await std::move(opened);
        } catch (const HttpException &error) {
            closed = error;
        }
        // The gate gave up waiting (what it waited for timed out): this request never left.
        if (closed)
            fail(HttpException(0, {}, closed->message() + QStringLiteral(": ") + target, loggableAddress(url),
                               HttpDelivery::NotSent));
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    // No cookie jar: every request says who it is through its headers alone.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The phase limits below replace Qt's inactivity limit.
    request.setTransferTimeout(0);
    // HTTP/1.1 only: whether a failed request had left is read from the reply's "request sent" and
    // upload progress, which Qt reports for HTTP/1.1 connections. A money action must never take a
    // request that left for one that did not.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    // Uncompressed answers: Qt unpacks gzip without noticing a stream that ends early and drops the
    // declared length, so a cut answer would pass as whole. Naming the encoding ourselves also stops Qt
    // from unpacking anything. A caller's own header still wins.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    HttpHeaders headers = headers_;
    if (body.kind() == HttpBody::Kind::Bytes && !body.contentType().isEmpty()
        && !HttpHeaderList::find(options.headers, "content-type")) {
        HttpHeaderList::set(headers, QByteArrayLiteral("Content-Type"), body.contentType());
    }
    for (const auto &[name, value] : options.headers)
        HttpHeaderList::set(headers, name, value);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    if (!manager_) {
        // The application is closing and its network managers are gone: nothing can leave any more.
        const QString target = QString::fromLatin1(method) + QLatin1Char(' ') + shownUrl(url);
        debugLog(QStringLiteral("Not sent, the network is shut down: ") + target);
        fail(HttpException(0, {}, QStringLiteral("Not sent, the network is shut down: ") + target, url.toString(),
                           HttpDelivery::NotSent));
    }

    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    OneShotBody *oneShot = nullptr;
    const bool noBytes = body.kind() == HttpBody::Kind::None
                         || (body.kind() == HttpBody::Kind::Bytes && body.bytes().isEmpty());
    if (noBytes && method == "GET") {
        reply.reset(manager_->get(request));
    } else if (noBytes && method == "HEAD") {
        // Qt reads a HEAD answer as headers only when asked through head(); as a custom method it waits
        // for the body the headers declare, which never comes.
        reply.reset(manager_->head(request));
    } else if (noBytes && method == "DELETE" && body.kind() == HttpBody::Kind::None) {
        reply.reset(manager_->deleteResource(request));
    } else if (noBytes) {
        // Sent without an upload device: with an empty one Qt never reports the request as sent, and the
        // connect limit would run on until the answer came. Servers may refuse such a request unless it
        // says its (empty) length.
        request.setRawHeader(QByteArrayLiteral("Content-Length"), QByteArrayLiteral("0"));
        reply.reset(manager_->sendCustomRequest(request, method, static_cast<QIODevice *>(nullptr)));
    } else if (body.kind() == HttpBody::Kind::Bytes) {
        // A body Qt can read once only: when a connection closes after the request left, Qt would send
        // the request again on a new one, and a second copy of an order is a second order. With a body
        // that cannot be rewound the request fails instead, as one whose outcome is unknown.
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.bytes().size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        oneShot = new OneShotBody(body.bytes());
        reply.reset(manager_->sendCustomRequest(request, method, oneShot));
        oneShot->setParent(reply.get());
    } else {
        QHttpMultiPart *multi = buildMultipart(body.multipartForm());
        reply.reset(manager_->sendCustomRequest(request, method, multi));
        multi->setParent(reply.get());
    }

    const HttpTimeouts limits = options.timeouts.value_or(timeouts_);
    PhaseWatch watch(reply.get(), limits, limits.totalMs(options.kind), !noBytes);
    if (oneShot)
        watch.watchBody(oneShot);
    co_await reply.get();
    watch.stop();

    // Without an answer, whether anything may have happened at the peer depends only on whether the
    // request may have reached it whole: a refused connection, an unknown host, a failed handshake or a
    // connect time-out before its body was taken stop it before; a closed connection or a later time-out
    // after (see PhaseWatch::requestLeft for a limit that ends a request without a body).
    const HttpDelivery unanswered = watch.requestLeft() ? HttpDelivery::SentNoAnswer : HttpDelivery::NotSent;
    const QString expired = watch.expiredMessage();
    if (!expired.isEmpty())
        fail(HttpException(0, {}, expired + QStringLiteral(": ") + target, loggableAddress(url), unanswered));

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid() || brokenTransfer(reply->error(), statusAttribute.toInt())) {
        // An answer that began and broke off: the request had reached the peer, whatever Qt reported.
        const HttpDelivery delivery = statusAttribute.isValid() ? HttpDelivery::SentNoAnswer : unanswered;
        fail(HttpException(0, {}, QStringLiteral("Request failed (%1): %2").arg(withoutUserInfo(reply->errorString(), url), target),
                           loggableAddress(url), delivery));
    }

    HttpResponse response;
    response.status = statusAttribute.toInt();
    response.url = url;
    response.body = reply->readAll();
    if (shortOfDeclaredLength(*reply, method, response.status, response.body.size())) {
        fail(HttpException(0, {}, QStringLiteral("Request failed (answer cut short): ") + target, loggableAddress(url),
                           HttpDelivery::SentNoAnswer));
    }
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append({pair.first, pair.second});

    const bool accepted = options.acceptStatus ? options.acceptStatus(response.status)
                                               : (response.status >= 200 && response.status <= 299);
    if (const std::optional<QByteArray> encoding = unaskedEncoding(*reply, method, response.status)) {
        const QString message = QStringLiteral("Answer in an encoding that was not asked for (%1): %2")
                                    .arg(QString::fromLatin1(*encoding), target);
        debugLog(message);
        // The status still says what the peer did; the packed body says nothing anybody can read.
        if (!accepted)
            fail(HttpException(response.status, {}, QStringLiteral("HTTP status %1, ").arg(response.status) + message,
                               loggableAddress(url)));
        throw UnconfirmedAnswerException(message);
    }
    if (accepted && endUnknown(*reply, method, response.status, options.kind == HttpRequestKind::Download)) {
        fail(HttpException(0, {}, QStringLiteral("Request failed (answer without a declared length): ") + target,
                           loggableAddress(url), HttpDelivery::SentNoAnswer));
    }
    if (!accepted) {
        fail(HttpException(response.status, response.body,
                           QStringLiteral("HTTP status %1: %2").arg(response.status).arg(target), loggableAddress(url)));
    }
    co_return response;
}
