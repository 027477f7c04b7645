#include "api/network_image_cache.h"

#include "api/http_client.h"

#include "core/debug_log.h"
#include "core/exceptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoreApplication>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <exception>
#include <optional>

namespace {

// The pools end with the process's static objects, after waiting for their work: a store under way
// when the app quits is finished, not left half written.
class Pool : public QThreadPool
{
public:
    Pool(const char *name, int threads)
    {
        setObjectName(QLatin1String(name));
        setMaxThreadCount(threads);
    }
};

// Reads and decodes: a few at once, so one slow disk read does not hold the logos behind it.
QThreadPool *imageWorkers()
{
    static Pool pool("image workers", qBound(2, QThread::idealThreadCount() / 2, 4));
    return &pool;
}

// The purge and the writes, one after the other in the order started: a file stored after the purge
// began is never taken for a stale one, and stores do not compete with each other for the disk.
QThreadPool *diskWriter()
{
    static Pool pool("image store", 1);
    return &pool;
}

void purgeOlderThan(const QString &root, const QDateTime &oldest)
{
    QDirIterator it(root, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.lastModified() < oldest)
            QFile::remove(info.absoluteFilePath());
    }
}

// The file's bytes, or nothing when there is no such file.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(bytes);
        out.commit();
    }
}

QImage decode(const QByteArray &bytes, int maxSide)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return image;
    if (maxSide > 0 && (image.width() > maxSide || image.height() > maxSide))
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The format the painter draws fastest, so painting on the UI thread converts nothing.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

// Counts a load from its start to its end, whichever way it ends.
class Running
{
public:
    explicit Running(int &count) : count_(count) { ++count_; }
    ~Running() { --count_; }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    int &count_;
};

} // namespace

NetworkImageCache::NetworkImageCache() = default;

NetworkImageCache &NetworkImageCache::instance()
{
    static NetworkImageCache cache;
    return cache;
}

void NetworkImageCache::init(const QString &rootDir, const QDateTime &now)
{
    if (isInitialised())
        return;
    QDir dir(rootDir);
    if (!dir.mkpath(QStringLiteral(".")))
        return; // no cache: images are simply loaded each time
    root_ = dir.absolutePath();
    purge_ = QtConcurrent::run(diskWriter(), purgeOlderThan, root_, now.addSecs(-maxAgeSeconds));
}

QString NetworkImageCache::fileNameFor(const QUrl &url)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QByteArray> NetworkImageCache::load(QUrl url)
{
    const Running running(running_);
    const QString name = fileNameFor(url);
    if (auto it = memory_.constFind(name); it != memory_.constEnd())
        co_return QByteArray(*it);
    if (auto it = pending_.constFind(name); it != pending_.constEnd()) {
        QFuture<QByteArray> shared = *it;
        const QByteArray bytes = co_await shared;
        co_return bytes;
    }
    QPromise<QByteArray> answer;
    answer.start();
    pending_.insert(name, answer.future());
    const quint64 epoch = epoch_;
    QByteArray bytes;
    std::exception_ptr error;
    try {
        QCoro::Task<QByteArray> fetching = fetch(url, name, epoch);
        bytes = co_await std::move(fetching);
    } catch (...) {
        error = std::current_exception();
    }
    if (epoch == epoch_)
        pending_.remove(name);
    if (error) {
        answer.setException(error);
        answer.finish();
        std::rethrow_exception(error);
    }
    answer.addResult(bytes);
    answer.finish();
    co_return bytes;
}

QCoro::Task<QImage> NetworkImageCache::loadImage(QUrl url, int maxSide)
{
    const Running running(running_);
    QCoro::Task<QByteArray> loading = load(url);
    const QByteArray bytes = co_await std::move(loading);
    QFuture<QImage> decoding = QtConcurrent::run(imageWorkers(), decode, bytes, maxSide);
    const QImage image = co_await decoding;
    co_return image;
}

QCoro::Task<QByteArray> NetworkImageCache::fetch(QUrl url, QString name, quint64 epoch)
{
    if (isInitialised()) {
        if (!purge_.isFinished()) {
            QFuture<void> purging = purge_;
            co_await purging;
        }
        if (epoch == epoch_ && isInitialised()) {
            QFuture<std::optional<QByteArray>> reading =
                QtConcurrent::run(imageWorkers(), readFile, QDir(root_).filePath(name));
            const std::optional<QByteArray> stored = co_await reading;
            if (stored) {
                if (epoch == epoch_)
                    memory_.insert(name, *stored);
                co_return *stored;
            }
        }
    }
    QCoro::Task<QByteArray> downloading = download(url, name, epoch);
    const QByteArray bytes = co_await std::move(downloading);
    co_return bytes;
}

QCoro::Task<QByteArray> NetworkImageCache::download(QUrl url, QString name, quint64 epoch)
{
    if (!nam_)
        nam_ = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    // Unpacked by nobody: Qt unpacks gzip without noticing a stream that ends early, and an image cut
    // in half would be kept for good.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    std::unique_ptr<QNetworkReply> reply(co_await nam_->get(request));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        throw HttpException(status, bytes, reply->errorString(), HttpClient::loggableAddress(url));
    // Only an image known to be whole is kept: not packed, and exactly its declared length. One without a
    // declared length (chunked, or to the connection's end) may be cut without anyone noticing: it is
    // shown this once and asked for again next time.
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    bool declared = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&declared);
    if ((!encoding.isEmpty() && encoding != "identity") || (declared && length != bytes.size())) {
        throw HttpException(0, {},
                            QStringLiteral("Image answer not whole (%1 of %2 bytes, encoding %3)")
                                .arg(bytes.size())
                                .arg(declared ? QString::number(length) : QStringLiteral("undeclared"),
                                     encoding.isEmpty() ? QStringLiteral("identity") : QString::fromLatin1(encoding)),
                            HttpClient::loggableAddress(url));
    }
    if (!declared || epoch != epoch_)
        co_return bytes;
    memory_.insert(name, bytes);
    if (isInitialised()) {
        writes_.removeIf([](const QFuture<void> &write) { return write.isFinished(); });
        writes_.append(QtConcurrent::run(diskWriter(), writeFile, QDir(root_).filePath(name), bytes));
    }
    co_return bytes;
}

QCoro::Task<void> NetworkImageCache::diskSettled()
{
    QList<QFuture<void>> pending = writes_;
    pending.prepend(purge_);
    for (QFuture<void> &work : pending)
        co_await work;
}

void NetworkImageCache::resetForTests()
{
    purge_.waitForFinished();
    for (QFuture<void> &write : writes_)
        write.waitForFinished();
    writes_.clear();
    purge_ = {};
    ++epoch_;
    root_.clear();
    memory_.clear();
    pending_.clear();
}
