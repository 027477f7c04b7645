#pragma once
// The one HTTP client every network request of the application goes through.
//
// It wraps a single QNetworkAccessManager and adds what the backend client and the exchange connectors
// need on top of it: a base address, default headers that can be swapped while requests are in flight,
// an error hook that sees every failure once, per-request status acceptance, an explicit redirect
// switch, three separate time-outs, multipart forms and byte downloads.
//
// Held by std::shared_ptr: every request coroutine keeps its client alive until it has finished, so a
// connector may drop its client while a request still runs.
#include "core/exceptions.h"
#include "core/json.h"

#include <QByteArray>
#include <QPointer>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Header name and value as they travel; names keep the letter case they were given in.
using HttpHeader = std::pair<QByteArray, QByteArray>;
using HttpHeaders = QList<HttpHeader>;

namespace HttpHeaderList {
// Case-insensitive lookup, as header names are compared on the wire.
std::optional<QByteArray> find(const HttpHeaders &headers, const QByteArray &name);
// Replaces the value of a header of that name (any letter case) or appends it.
void set(HttpHeaders &headers, const QByteArray &name, const QByteArray &value);
// Removes every header of that name (any letter case).
void remove(HttpHeaders &headers, const QByteArray &name);
} // namespace HttpHeaderList

// The longest a whole request may take, from its start to the last byte of its answer, by kind. The
// phase limits restart with every part of an answer, so an answer that trickles in a byte at a time
// would otherwise never end, and everything waiting behind it (a sign-in, a key's turn) with it.
namespace HttpDeadline {
inline constexpr int kOrdinaryMs = 30'000;  // a request of the backend or of an exchange host
inline constexpr int kRelayMs = 60'000;     // relayed to an exchange: the backend waits for it in turn
inline constexpr int kDownloadMs = 600'000; // an installer or a history export, over a slow line
} // namespace HttpDeadline

enum class HttpRequestKind { Ordinary, Relay, Download };

// Limits of the three phases of a request and of the whole of it, in milliseconds. A value of 0 or less
// switches that limit off.
struct HttpTimeouts
{
    int connectMs = 5000;  // from starting the request until it begins to be sent
    int receiveMs = 10000; // from the request being sent until the first bytes, and between later parts
    int sendMs = 5000;     // writing the request (headers and body) once sending has begun
    // The whole request, by its kind.
    int ordinaryTotalMs = HttpDeadline::kOrdinaryMs;
    int relayTotalMs = HttpDeadline::kRelayMs;
    int downloadTotalMs = HttpDeadline::kDownloadMs;

    int totalMs(HttpRequestKind kind) const
    {
        switch (kind) {
        case HttpRequestKind::Relay: return relayTotalMs;
        case HttpRequestKind::Download: return downloadTotalMs;
        case HttpRequestKind::Ordinary: break;
        }
        return ordinaryTotalMs;
    }
};

// A multipart/form-data body. Parts travel in the order they were added.
class MultipartForm
{
public:
    struct Part
    {
        QByteArray name;
        QByteArray data;
        std::optional<QByteArray> fileName; // a file part when set
        QByteArray contentType;             // files only; empty: none sent
    };

    MultipartForm &addField(const QByteArray &name, const QByteArray &value);
    MultipartForm &addField(const QByteArray &name, const QString &value) { return addField(name, value.toUtf8()); }
    MultipartForm &addFile(const QByteArray &name, const QByteArray &fileName, const QByteArray &contentType,
                           const QByteArray &data);
    const QList<Part> &parts() const { return parts_; }

private:
    QList<Part> parts_;
};

// What a request carries after its headers.
class HttpBody
{
public:
    enum class Kind { None, Bytes, Multipart };

    HttpBody() = default;
    // JSON text, "application/json".
    static HttpBody json(const Json &value);
    // An already encoded form text, "application/x-www-form-urlencoded"; sent unchanged.
    static HttpBody form(const QByteArray &encoded);
    // Any bytes; contentType empty sends no content type.
    static HttpBody raw(const QByteArray &bytes, const QByteArray &contentType = {});
    static HttpBody multipart(MultipartForm form);

    Kind kind() const { return kind_; }
    const QByteArray &bytes() const { return bytes_; }
    const QByteArray &contentType() const { return contentType_; }
    const MultipartForm &multipartForm() const { return multipart_; }

private:
    Kind kind_ = Kind::None;
    QByteArray bytes_;
    QByteArray contentType_;
    MultipartForm multipart_;
};

// Options of one request; all have working defaults.
struct HttpOptions
{
    // Query text placed after '?' exactly as given: callers that sign or hash a query (Base64 with '+',
    // '/' and '=') need it to arrive letter for letter. Encode typed texts with HttpClient::encodeQuery.
    QByteArray query{};
    // Added to the client's default headers for this request only; a name already among the defaults
    // (any letter case) replaces the default.
    HttpHeaders headers{};
    // Which statuses count as success; empty: 200 to 299.
    std::function<bool(int status)> acceptStatus{};
    // Redirects are answered to the caller as they are unless this is set.
    bool followRedirects = false;
    // Replaces the client's time-outs for this request.
    std::optional<HttpTimeouts> timeouts{};
    // Goes out at once even while the client's request gate holds requests back: the request the gate
    // is waiting for (a sign-in) must not wait for itself.
    bool passGate = false;
    // Which total deadline applies (download() always counts as a download).
    HttpRequestKind kind = HttpRequestKind::Ordinary;
};

// An accepted answer.
struct HttpResponse
{
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
    QUrl url;

    std::optional<QByteArray> header(const QByteArray &name) const { return HttpHeaderList::find(headers, name); }
    // The body as JSON; an empty body reads as the empty text. Throws FormatException on malformed text.
    Json json() const;
};

class HttpClient : public std::enable_shared_from_this<HttpClient>
{
public:
    using ErrorHook = std::function<void(const HttpException &)>;

    // baseUrl: scheme, host and optional path prefix that relative request paths are appended to.
    static std::shared_ptr<HttpClient> create(QString baseUrl, HttpTimeouts timeouts = {});
    ~HttpClient();

    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const QString &baseUrl() const { return baseUrl_; }
    const HttpTimeouts &timeouts() const { return timeouts_; }
    void setTimeouts(HttpTimeouts timeouts) { timeouts_ = timeouts; }

    // Default headers: read when a request starts, so a change affects later requests only.
    const HttpHeaders &headers() const { return headers_; }
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
    void setHeaders(HttpHeaders headers);

    // Called once with every error, just before it is thrown to the caller. Empty: no hook.
    void setErrorHook(ErrorHook hook) { errorHook_ = std::move(hook); }

    // Awaited by every request (unless its options pass the gate) before it reads the default headers,
    // so the owner can hold requests back while the headers are about to change, e.g. until a sign-in
    // has put its token in place. Empty: requests go at once. A plain function returning the task,
    // never a coroutine lambda: the function object may be gone before such a coroutine resumes.
    // A gate that throws an HttpException ends the request unsent, with that error's message (the
    // request's address added), through the error hook.
    using RequestGate = std::function<QCoro::Task<void>()>;
    void setRequestGate(RequestGate gate) { gate_ = std::move(gate); }

    // path: relative to the base address ("/api/x" or "api/x"), or an absolute "http(s)://" address.
    // Each throws HttpException for a status the options do not accept, a connection failure, an answer
    // cut short (fewer bytes than declared: never handed on as if whole) or a time-out (status 0,
    // message containing "timed out"); for status 0 the error says whether the request had left.
    // Answers are asked for uncompressed ("Accept-Encoding: identity"), so that their declared length
    // is what arrives and a cut one is always seen as cut. An accepted answer whose end cannot be told
    // from a cut (no declared length and not chunked) fails like a cut one (status 0). An answer packed
    // all the same (Content-Encoding other than identity) is unreadable: FormatException when its
    // status is accepted, else the HttpException of its status without the packed body.
    QCoro::Task<HttpResponse> get(QString path, HttpOptions options = {});
    QCoro::Task<HttpResponse> post(QString path, HttpBody body = {}, HttpOptions options = {});
    QCoro::Task<HttpResponse> put(QString path, HttpBody body = {}, HttpOptions options = {});
    QCoro::Task<HttpResponse> del(QString path, HttpBody body = {}, HttpOptions options = {});
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, HttpBody body = {}, HttpOptions options = {});
    // The head of what a GET would answer: status and headers, no body (a HEAD through send() is the same).
    QCoro::Task<HttpResponse> head(QString path, HttpOptions options = {});

    // GET of raw bytes (the answer's status and body). Redirects are never followed, whatever the
    // options say; statuses are accepted as in options. An accepted answer must declare its length
    // (a file cut between two chunks would otherwise pass as whole): else it fails as cut.
    QCoro::Task<HttpResponse> download(QString url, HttpOptions options = {});

    // The address a request path resolves to, with the raw query appended.
    QUrl resolve(const QString &path, const QByteArray &rawQuery = {}) const;

    // An address as it may be shown in a message or a log line: a user name and password written into
    // it ("https://user:secret@host") replaced by "***"; any other address unchanged.
    static QString loggableAddress(const QString &address);
    static QString loggableAddress(const QUrl &url);

    // Percent-encodes one typed text for a query or form (everything but letters, digits and "-._~").
    static QByteArray percentEncode(const QString &text);
    // "name=value&..." with names and values percent-encoded, in the given order.
    static QByteArray encodeQuery(const QList<std::pair<QString, QString>> &items);

private:
    HttpClient(QString baseUrl, HttpTimeouts timeouts);
    [[noreturn]] void fail(const HttpException &error) const;

    QString baseUrl_;
    HttpTimeouts timeouts_;
    HttpHeaders headers_;
    ErrorHook errorHook_;
    RequestGate gate_;
    // Deleted with the client, or with the application object if that goes first: a manager (and its
    // network thread) outliving the application crashes the process at exit.
    QPointer<QNetworkAccessManager> manager_;
};
