#include "api/backend_api.h"

#include "core/debug_log.h"
#include "core/device_util.h"
#include "core/exceptions.h"
#include "model/json_read.h"
#include "model/worker.h"
#include "storage/encryption_util.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoro/QCoroFuture>

#include <exception>
#include <utility>

namespace {

// The folder name of the installer download, used for the folder and the file path alike (letter case
// matters on Linux).
const QString kInstallerFolder = QStringLiteral("Tavolin");
const QString kInstallerFile = QStringLiteral("Tavolin.msix");

// How far back the history export reaches when no single year is chosen.
constexpr int kExportYearsBack = 7;

QString isoLocal(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// A purchase time taken from an exchange trade is UTC and has to say so, or the service would read it
// as local wall-clock time; a day picked by the user stays local time without a zone.
QString isoPurchaseTime(const QDateTime &dateTime)
{
    return dateTime.timeSpec() == Qt::UTC ? isoLocal(dateTime) + QLatin1Char('Z') : isoLocal(dateTime);
}

// The "content" list of a page answer; a missing or non-list one fails.
const Json &contentOf(const Json &page)
{
    const Json &content = JsonRead::member(page, "content");
    if (!content.is_array())
        throw FormatException(QStringLiteral("The answer has no \"content\" list"));
    return content;
}

void requireArray(const Json &json, const char *what)
{
    if (!json.is_array())
        throw FormatException(QStringLiteral("Expected a list of ") + QLatin1String(what));
}

// Long list answers are read on a worker thread, from their text on: turning a large answer into JSON
// takes about as long as building its models, and neither may hold up the window. These are plain
// functions (not coroutines) so that the answer moves straight into the worker's function.
template<typename T>
QCoro::Task<QList<T>> pageOnWorker(HttpResponse response)
{
    return Worker::run([response = std::move(response)] {
        const Json page = response.json();
        return T::fromJsonList(contentOf(page));
    });
}

template<typename T>
QCoro::Task<QList<T>> listOnWorker(HttpResponse response, const char *what)
{
    return Worker::run([response = std::move(response), what] {
        const Json list = response.json();
        requireArray(list, what);
        return T::fromJsonList(list);
    });
}

QCoro::Task<QList<Order>> positionsOnWorker(HttpResponse response)
{
    return Worker::run([response = std::move(response)] {
        const Json page = response.json();
        const Json &content = JsonRead::member(page, "content");
        return content.is_null() ? QList<Order>() : Order::fromJsonList(content);
    });
}

// Writes bytes to path through a temporary file that replaces path only once complete, so a reader
// of path (the launcher) never sees a half-written or mixed file.
void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw StoreException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size())
        throw StoreException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (!file.commit())
        throw StoreException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

HttpOptions withQuery(QByteArray query)
{
    HttpOptions options;
    options.query = std::move(query);
    return options;
}

QByteArray raw(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// ---- sign-ins on their way ----

// Counts this client's sign-ins on their way. While one is, other requests wait, so they read the
// default headers only once it has put its token there (or failed and left the Basic value): a request
// that went out meanwhile would carry one more copy of the password, and a service that takes only
// tokens would turn it away.
class BackendAPI::SignIns
{
public:
    void begin()
    {
        if (pending_++ > 0)
            return;
        roundTimedOut_.reset();
        promise_ = QPromise<void>();
        promise_.start();
        ended_ = promise_.future();
    }

    void end()
    {
        if (--pending_ == 0) {
            lastRoundTimedOut_ = roundTimedOut_;
            promise_.finish();
        }
    }

    // The sign-in's request ran into its deadline (message: its error).
    void timedOut(const QString &message) { roundTimedOut_ = message; }
    // A token is in place: whoever waited goes with it, whatever an earlier sign-in of the round did.
    void signedIn() { roundTimedOut_.reset(); }

    // Completes once no sign-in is on its way (at once when none is). Takes the state as a parameter so
    // it stays alive for as long as the wait runs. The wait lasts no longer than the sign-in's own
    // request may: when that one timed out, the waiting request ends unsent with a time-out of its own
    // rather than going out only to wait on the same slow service for as long again.
    static QCoro::Task<void> waitForAll(std::shared_ptr<SignIns> self)
    {
        bool waited = false;
        // A new sign-in may begin while an earlier one ends: wait for that one too.
        while (self && self->pending_ > 0) {
            waited = true;
            QFuture<void> ended = self->ended_;
            co_await ended;
        }
        if (waited && self && self->lastRoundTimedOut_) {
            throw HttpException(0, {},
                                QStringLiteral("Not sent: the sign-in it waited for timed out (%1)")
                                    .arg(*self->lastRoundTimedOut_),
                                {}, HttpDelivery::NotSent);
        }
    }

private:
    int pending_ = 0;
    QPromise<void> promise_;
    QFuture<void> ended_;
    std::optional<QString> roundTimedOut_;
    std::optional<QString> lastRoundTimedOut_;
};

// Marks a sign-in as on its way for as long as it lives, also when the sign-in fails by throwing.
class BackendAPI::SignInHold
{
public:
    explicit SignInHold(SignIns &signIns) : signIns_(signIns) { signIns_.begin(); }
    ~SignInHold() { signIns_.end(); }
    SignInHold(const SignInHold &) = delete;
    SignInHold &operator=(const SignInHold &) = delete;

private:
    SignIns &signIns_;
};

// ---- construction ----

BackendAPI::BackendAPI(std::optional<User> user, BackendOptions options, bool withHeaders)
    : user_(std::move(user)),
      options_(std::move(options)),
      signIns_(std::make_shared<SignIns>()),
      client_(HttpClient::create(options_.baseUrl, options_.timeouts)),
      plainClient_(HttpClient::create(QString(), options_.timeouts))
{
    client_->setRequestGate([signIns = std::weak_ptr<SignIns>(signIns_)] {
        return SignIns::waitForAll(signIns.lock());
    });
    if (!withHeaders)
        return;
    const QString credentials = credentialsOf(*user_);
    // Second line of defence: none of these may ever show in a log line.
    DebugLog::registerSecret(user_->password);
    DebugLog::registerSecret(credentials);
    client_->setHeaders(getHeaders(credentials, QString()));
    client_->setErrorHook([](const HttpException &error) {
        debugLog(QStringLiteral("ERROR Interceptor: ") + error.message());
    });
}

BackendAPI::~BackendAPI() = default;

std::shared_ptr<BackendAPI> BackendAPI::create(User user, BackendOptions options)
{
    std::shared_ptr<BackendAPI> api(new BackendAPI(std::move(user), std::move(options), true));
    runBackgroundLogin(api, credentialsOf(*api->user_));
    return api;
}

std::shared_ptr<BackendAPI> BackendAPI::empty(BackendOptions options)
{
    return std::shared_ptr<BackendAPI>(new BackendAPI(std::nullopt, std::move(options), false));
}

QString BackendAPI::credentialsOf(const User &user)
{
    return QString::fromLatin1((user.email + QLatin1Char(':') + user.password).toUtf8().toBase64());
}

HttpHeaders BackendAPI::getHeaders(const QString &credentials, const QString &version)
{
    return {
        {QByteArrayLiteral("authorization"), "Basic " + credentials.toUtf8()},
        {QByteArrayLiteral("x-app-version"), version.toUtf8()},
        {QByteArrayLiteral("x-app-platform"), QByteArrayLiteral("windows")},
    };
}

QString BackendAPI::applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QString::fromUtf8(AppConfig::appVersion) : version;
}

QCoro::Task<void> BackendAPI::runBackgroundLogin(std::shared_ptr<BackendAPI> self, QString credentials)
{
    // Detached: nobody awaits this task, so nothing may escape it; but a failure must leave a trace.
    // HTTP failures already wrote the interceptor's line. None of these lines may quote the answer: it
    // can hold the token.
    const QString failed = QStringLiteral("Login in the background failed");
    try {
        co_await self->updateHeaders(std::move(credentials));
    } catch (const FormatException &) {
        debugLog(failed + QStringLiteral(": the answer is no login answer"));
    } catch (const std::exception &error) {
        debugLog(failed + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    } catch (...) {
        debugLog(failed);
    }
}

QCoro::Task<void> BackendAPI::updateHeaders(QString credentials)
{
    const auto self = shared_from_this();
    const SignInHold hold(*signIns_);
    client_->setHeaders(getHeaders(credentials, applicationVersion()));

    // The desktop knows no device model; the header is then left out rather than sent empty.
    const std::optional<QString> model = co_await DeviceUtil::getModel();
    if (model)
        client_->setHeader(QByteArrayLiteral("x-app-device-model"), model->toUtf8());

    if (!user_ || user_->email.isEmpty() || user_->password.isEmpty())
        co_return;
    try {
        co_await login();
    } catch (const HttpException &error) {
        if (error.status() == 401)
            debugLog(QStringLiteral("Login action returned 401, maybe he password changed"));
    }
}

// ---- sign-in and account ----

QCoro::Task<LoginResponse> BackendAPI::login()
{
    const auto self = shared_from_this();
    const SignInHold hold(*signIns_);
    // Always the Basic credentials: once a token is in place the default header carries "Bearer", and a
    // second login (the sign-in screen's) must still say who signs in.
    HttpOptions options;
    options.passGate = true;
    if (user_)
        options.headers.append({QByteArrayLiteral("authorization"), "Basic " + credentialsOf(*user_).toUtf8()});
    HttpResponse response;
    try {
        response = co_await client_->post(QStringLiteral("/login"), HttpBody(), std::move(options));
    } catch (const HttpException &error) {
        // Requests waiting for this sign-in give up with it.
        if (error.timedOut())
            signIns_->timedOut(error.message());
        throw;
    }
    LoginResponse result = LoginResponse::fromJson(response.json());
    // An answer without a token leaves the Basic credentials in place: "Bearer " alone authorizes nothing.
    if (result.token) {
        DebugLog::registerSecret(*result.token);
        client_->setHeader(QByteArrayLiteral("authorization"), "Bearer " + result.token->toUtf8());
        signIns_->signedIn();
    }
    co_return result;
}

QCoro::Task<Json> BackendAPI::getAccountStatus()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(options_.accountStatusPath);
    Json status = response.json();
    JsonRead::boolean(status, "emailVerified");
    co_return status;
}

QCoro::Task<QList<ServerStatus>> BackendAPI::getServerStatus()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/status"));
    co_return ServerStatus::fromJsonList(response.json());
}

QCoro::Task<Json> BackendAPI::getTestCredentials()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/tester"));
    co_return response.json();
}

QCoro::Task<HttpResponse> BackendAPI::registerAccount(QString email, QString password)
{
    const auto self = shared_from_this();
    const Json body{{"email", email.toStdString()},
                    {"password", password.toStdString()},
                    {"firstName", "A"},
                    {"lastName", "B"}};
    HttpResponse response = co_await client_->post(QStringLiteral("/register"), HttpBody::json(body));
    co_return response;
}

QCoro::Task<void> BackendAPI::resetPassword(QString email)
{
    const auto self = shared_from_this();
    const Json body{{"email", email.toStdString()}};
    const HttpResponse response = co_await client_->post(QStringLiteral("/reset-password"), HttpBody::json(body));
    Q_UNUSED(response);
}

QCoro::Task<HttpResponse> BackendAPI::deleteAccountRequest()
{
    const auto self = shared_from_this();
    HttpResponse response = co_await client_->del(QStringLiteral("/api/deletion"));
    co_return response;
}

QCoro::Task<HttpResponse> BackendAPI::submitFeedback(Feedback feedback)
{
    const auto self = shared_from_this();
    MultipartForm form;
    form.addField(QByteArrayLiteral("text"), feedback.text);
    form.addField(QByteArrayLiteral("version"), applicationVersion());
    form.addFile(QByteArrayLiteral("screenshot"), QByteArrayLiteral("test.png"),
                 QByteArrayLiteral("application/octet-stream"), feedback.screenshotPng);
    HttpResponse response = co_await client_->post(QStringLiteral("/api/feedback"), HttpBody::multipart(std::move(form)));
    co_return response;
}

// ---- downloads ----

QString BackendAPI::getDirectory() const
{
    if (options_.documentsFolder)
        return options_.documentsFolder();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void BackendAPI::openFile(const QString &path) const
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (options_.launcher)
        options_.launcher(url);
    else
        QDesktopServices::openUrl(url);
}

QCoro::Task<std::optional<QString>> BackendAPI::downloadAppFromWebsite()
{
    const auto self = shared_from_this();
    try {
        const QDir documents(getDirectory());
        if (!documents.mkpath(kInstallerFolder))
            throw StoreException(QStringLiteral("Cannot create ") + documents.filePath(kInstallerFolder));
        const QString folder = documents.filePath(kInstallerFolder);
        debugLog(QStringLiteral("Path of New Dir: ") + folder);

        // Only a 2xx answer is the installer; a redirect or an error page is never saved or opened.
        const HttpResponse response = co_await plainClient_->download(options_.installerUrl);
        const QString path = QDir(folder).filePath(kInstallerFile);
        writeAtomically(path, response.body);
        openFile(path);
        co_return path;
    } catch (const std::exception &error) {
        debugLog(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QDateTime BackendAPI::now() const
{
    return options_.clock ? options_.clock() : QDateTime::currentDateTime();
}

QString BackendAPI::getPDFDownloadURLString(const QString &year, const QString &exchangeName,
                                            const QString &language) const
{
    bool isYear = false;
    const int chosen = year.toInt(&isYear);
    const int thisYear = now().date().year();
    const QDate fromDate = isYear ? QDate(chosen, 1, 1) : QDate(thisYear - kExportYearsBack, 1, 1);
    const QDate toDate = isYear ? QDate(chosen, 12, 31) : QDate(thisYear, 12, 31);
    const QString from = isoLocal(QDateTime(fromDate, QTime(0, 0)));
    const QString to = isoLocal(QDateTime(toDate, QTime(0, 0)));
    debugLog(QStringLiteral("Getting history from ") + from + QStringLiteral(" to ") + to);
    return QStringLiteral("/api/export?fileFormat=PDF&from=") + from + QStringLiteral("&to=") + to
           + QStringLiteral("&exchangeName=") + exchangeName + QStringLiteral("&language=") + language;
}

QCoro::Task<std::optional<QString>> BackendAPI::downloadHistoryPDF(QString fileName, QString exchangeName,
                                                                   QString language, QString year)
{
    const auto self = shared_from_this();
    try {
        const QString folder = getDirectory();
        if (!QDir().mkpath(folder))
            throw StoreException(QStringLiteral("Cannot create ") + folder);
        const QString target = getPDFDownloadURLString(year, exchangeName, language);
        debugLog(QStringLiteral("Getting history for year: ") + year);
        debugLog(QStringLiteral("DownloadUrl: ") + target);

        const qsizetype mark = target.indexOf(QLatin1Char('?'));
        // Only a 2xx answer is the export; an error page is never saved as the file.
        const HttpResponse response =
            co_await client_->download(target.left(mark), withQuery(raw(target.mid(mark + 1))));
        // A 2xx page of a proxy or a login form is no export: only a body that is a PDF is saved and
        // later opened as one.
        if (!response.body.startsWith("%PDF-"))
            throw FormatException(QStringLiteral("The export is no PDF (%1 bytes, %2)")
                                      .arg(response.body.size())
                                      .arg(QString::fromLatin1(response.header("Content-Type").value_or("no type"))));
        const QString path = QDir(folder).filePath(fileName);
        writeAtomically(path, response.body);
        co_return path;
    } catch (const std::exception &error) {
        debugLog(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

// ---- relay ----

QCoro::Task<HttpResponse> BackendAPI::submit(QString path, QString data, QString key, QString sign,
                                             RelayOptions options)
{
    const auto self = shared_from_this();
    const QString exchange = options.exchange.toLower();
    if (key.isEmpty())
        throw KeyNotSetException(exchange);
    const Json body{
        {"path", path.toStdString()},
        {"data", data.toStdString()},
        {"jwtToken", options.jwtToken.toStdString()},
        {"passphrase", options.passphrase.toStdString()},
        {"sign", sign.toStdString()},
        {"key", key.toStdString()},
        {"entityId", options.entityId},
        {"method", options.httpMethod.toStdString()},
    };
    // The backend waits for the exchange before it answers: the relay's own, longer deadline.
    HttpOptions relayed;
    relayed.kind = HttpRequestKind::Relay;
    HttpResponse response = co_await client_->post(QStringLiteral("/api/") + exchange + QStringLiteral("/submit"),
                                                   HttpBody::json(body), std::move(relayed));
    co_return response;
}

QCoro::Task<QString> BackendAPI::velmoraHashSha256(QString text)
{
    const auto self = shared_from_this();
    // Base64 travels as it is ('+', '/' and '=' included): the backend hashes exactly these bytes.
    const QByteArray data = text.toUtf8().toBase64();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/sign"), withQuery("data=" + data));
    const QString hash = JsonRead::string(response.json(), "hash");
    debugLog(QStringLiteral("HASHED: ") + hash);
    co_return hash;
}

// ---- positions ----

QCoro::Task<QList<Order>> BackendAPI::getAssets(AssetQuery query)
{
    const auto self = shared_from_this();
    // Sort and exchange are the program's own texts and go as they are; the search is typed.
    const QByteArray items = "sort=" + raw(query.sort) + "&size=200&exchangeName=" + raw(query.exchangeName)
                             + "&search=" + HttpClient::percentEncode(query.search);
    HttpResponse response = co_await client_->get(QStringLiteral("/api/kraken-order"), withQuery(items));
    QCoro::Task<QList<Order>> parse = positionsOnWorker(std::move(response));
    QList<Order> list = co_await std::move(parse);
    co_return list;
}

QCoro::Task<HttpResponse> BackendAPI::deleteOrder(Order position)
{
    const auto self = shared_from_this();
    HttpResponse response =
        co_await client_->del(QStringLiteral("/api/kraken-order/") + QString::number(position.id));
    co_return response;
}

QCoro::Task<UnsyncedOrdersObject> BackendAPI::getUnsyncedOrders(QString exchangeName)
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/kraken-order/not-synced"),
                                                        withQuery("exchangeName=" + raw(exchangeName)));
    co_return UnsyncedOrdersObject::fromJson(response.json());
}

QCoro::Task<Json> BackendAPI::getHistoryByOrderId(qint64 positionId)
{
    const auto self = shared_from_this();
    const HttpResponse response =
        co_await client_->get(QStringLiteral("/api/kraken-order/partial-sell/") + QString::number(positionId),
                              withQuery("exchangeName=Kraken&size=2000"));
    co_return response.json();
}

QCoro::Task<QList<AccountAssetInfo>> BackendAPI::getAccountInfo(QString exchangeName)
{
    const auto self = shared_from_this();
    HttpResponse response = co_await client_->get(QStringLiteral("/api/kraken-order/account"),
                                                  withQuery("exchangeName=" + raw(exchangeName)));
    QCoro::Task<QList<AccountAssetInfo>> parse = listOnWorker<AccountAssetInfo>(std::move(response), "account infos");
    QList<AccountAssetInfo> list = co_await std::move(parse);
    co_return list;
}

QCoro::Task<Json> BackendAPI::getOpenOrderList()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/open-order"));
    co_return response.json();
}

QCoro::Task<HttpResponse> BackendAPI::updateOrder(qint64 id, QString notes)
{
    const auto self = shared_from_this();
    const Json body{{"id", id}, {"botAutoSellThreshold", 0.0}, {"notes", notes.toStdString()}};
    HttpResponse response = co_await client_->put(QStringLiteral("/api/kraken-order"), HttpBody::json(body));
    co_return response;
}

QCoro::Task<HttpResponse> BackendAPI::addTagToOrder(qint64 id, QString tag)
{
    const auto self = shared_from_this();
    const Json body{{"id", id}, {"tag", tag.toStdString()}};
    HttpResponse response = co_await client_->put(QStringLiteral("/api/kraken-order"), HttpBody::json(body));
    co_return response;
}

QCoro::Task<HttpResponse> BackendAPI::addAsset(QString asset, QString tradingPairName, QDateTime buyDate,
                                               QString exchangeName, double amount, double unitPrice)
{
    const auto self = shared_from_this();
    const Json body{
        {"kaufdatum", isoPurchaseTime(buyDate).toStdString()},
        {"asset", asset.toStdString()},
        {"tradingPairName", tradingPairName.toStdString()},
        {"anzahl", amount},
        {"stueckpreisZumKauf", unitPrice},
        {"stueckpreisAktuell", unitPrice},
    };
    HttpResponse response = co_await client_->post(QStringLiteral("/api/kraken-order"), HttpBody::json(body),
                                                   withQuery("exchangeName=" + raw(exchangeName)));
    co_return response;
}

// ---- closed trades ----

QCoro::Task<QList<HistoryEntity>> BackendAPI::getHistory(QString exchangeName, QString query, QString year)
{
    const auto self = shared_from_this();
    const QByteArray items = "sort=verkaufsdatum,DESC&size=" + QByteArray::number(kHistoryPageSize)
                             + "&query=" + HttpClient::percentEncode(query)
                             + "&exchangeName=" + raw(exchangeName) + "&year=" + raw(year);
    HttpResponse response = co_await client_->get(QStringLiteral("/api/history"), withQuery(items));
    QCoro::Task<QList<HistoryEntity>> parse = pageOnWorker<HistoryEntity>(std::move(response));
    QList<HistoryEntity> list = co_await std::move(parse);
    co_return list;
}

QCoro::Task<HistoryDetail> BackendAPI::getHistoryDetail(qint64 id)
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/history/detail/") + QString::number(id));
    co_return HistoryDetail::fromJson(response.json());
}

// ---- tickers, favourites, packages, market ----

QCoro::Task<QList<TickerInfo>> BackendAPI::getTickerInfo(QString counter, QString exchangeName, QString sort)
{
    const auto self = shared_from_this();
    const QByteArray items = "sort=" + raw(sort) + "&exchangeName=" + raw(exchangeName) + "&counter=" + raw(counter)
                             + "&size=20";
    HttpResponse response = co_await client_->get(QStringLiteral("/api/ticker"), withQuery(items));
    QCoro::Task<QList<TickerInfo>> parse = pageOnWorker<TickerInfo>(std::move(response));
    QList<TickerInfo> list = co_await std::move(parse);
    co_return list;
}

QCoro::Task<QList<TickerInfo>> BackendAPI::searchTickerInfo(QString query, QString exchangeName)
{
    const auto self = shared_from_this();
    const QByteArray items =
        "query=" + HttpClient::percentEncode(query) + "&exchangeName=" + raw(exchangeName) + "&size=250";
    HttpResponse response = co_await client_->get(QStringLiteral("/api/ticker/search"), withQuery(items));
    QCoro::Task<QList<TickerInfo>> parse = listOnWorker<TickerInfo>(std::move(response), "tickers");
    QList<TickerInfo> list = co_await std::move(parse);
    co_return list;
}

QCoro::Task<QList<TickerInfo>> BackendAPI::getFavorites(QString exchangeName)
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/ticker/favorite"),
                                                        withQuery("exchangeName=" + raw(exchangeName)));
    const Json list = response.json();
    requireArray(list, "favourites");
    co_return TickerInfo::fromJsonList(list);
}

QCoro::Task<std::optional<HttpResponse>> BackendAPI::toggleFavorite(std::optional<TickerInfo> ticker)
{
    const auto self = shared_from_this();
    if (!ticker)
        co_return std::nullopt;
    const Json body{{"tickerInfoId", ticker->id}};
    HttpResponse response = co_await client_->post(QStringLiteral("/api/ticker/favorite"), HttpBody::json(body));
    co_return response;
}

QCoro::Task<QList<TickerInfoPackage>> BackendAPI::getTickerInfoPackages()
{
    const auto self = shared_from_this();
    HttpResponse response = co_await client_->get(QStringLiteral("/api/ticker-info-package"));
    QCoro::Task<QList<TickerInfoPackage>> parse = pageOnWorker<TickerInfoPackage>(std::move(response));
    QList<TickerInfoPackage> list = co_await std::move(parse);
    co_return list;
}

QCoro::Task<MarketData> BackendAPI::getMarketData()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/market"));
    co_return MarketData::fromJson(response.json());
}

// ---- exchanges ----

QCoro::Task<Json> BackendAPI::getExchanges()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/exchange"), withQuery("sort=id"));
    const Json page = response.json();
    const Json &content = JsonRead::member(page, "content");
    co_return content.is_null() ? Json::array() : content;
}

QCoro::Task<QList<ExchangeModel>> BackendAPI::getExchangesModel()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/exchange"), withQuery("sort=id"));
    const Json page = response.json();
    const Json &content = JsonRead::member(page, "content");
    if (content.is_null())
        co_return QList<ExchangeModel>{};
    co_return ExchangeModel::fromJsonList(content);
}

QCoro::Task<ExchangeSetting> BackendAPI::getExchangeSetting(QString exchangeName)
{
    const auto self = shared_from_this();
    debugLog(QStringLiteral("Getting exchange settings for ") + exchangeName);
    const HttpResponse response =
        co_await client_->get(QStringLiteral("/api/exchange/") + exchangeName + QStringLiteral("/settings"));
    if (response.body.trimmed().isEmpty())
        co_return ExchangeSetting::empty();
    co_return ExchangeSetting::fromJson(response.json());
}

QCoro::Task<void> BackendAPI::saveExchangeSettings(QString exchangeName, std::optional<qint64> baseCurrencyId)
{
    const auto self = shared_from_this();
    if (!baseCurrencyId)
        co_return;
    const Json body{{"exchangeName", exchangeName.toStdString()}, {"baseCurrencyId", *baseCurrencyId}};
    co_await client_->post(QStringLiteral("/api/exchange/settings"), HttpBody::json(body));
}

QCoro::Task<QList<FiatCurrency>> BackendAPI::getSupportedCurrencies(QString exchangeName)
{
    const auto self = shared_from_this();
    debugLog(QStringLiteral("Getting supported currencies for ") + exchangeName);
    HttpResponse response =
        co_await client_->get(QStringLiteral("/api/exchange/") + exchangeName + QStringLiteral("/fiat"));
    QCoro::Task<QList<FiatCurrency>> parse = listOnWorker<FiatCurrency>(std::move(response), "currencies");
    QList<FiatCurrency> list = co_await std::move(parse);
    co_return list;
}

// ---- watched wallet addresses ----

QCoro::Task<Json> BackendAPI::getWalletAddresses()
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/wallet"), withQuery("sort=&size=200"));
    co_return response.json();
}

QCoro::Task<HttpResponse> BackendAPI::addWalletAddress(QString address)
{
    const auto self = shared_from_this();
    const Json body{{"address", address.toStdString()}};
    HttpResponse response = co_await client_->post(QStringLiteral("/api/wallet"), HttpBody::json(body));
    co_return response;
}

// ---- cloud copies of key pairs ----

QCoro::Task<HttpResponse> BackendAPI::saveApiKeyToCloud(QString password, ApiKeyPair pair)
{
    const auto self = shared_from_this();
    const Json body{{"key", pair.exchangeName.toStdString()},
                    {"encryptedValue", EncryptionUtil::encrypt(pair.toCSV(), password).toStdString()}};
    HttpResponse response = co_await client_->post(QStringLiteral("/api/secure-store"), HttpBody::json(body));
    co_return response;
}

QCoro::Task<SecureStoreItem> BackendAPI::getSecureStoreItem(QString exchangeName)
{
    const auto self = shared_from_this();
    const HttpResponse response = co_await client_->get(QStringLiteral("/api/secure-store/") + exchangeName);
    co_return SecureStoreItem::fromJson(response.json());
}
