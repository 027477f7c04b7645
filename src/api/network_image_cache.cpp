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
#include <QSaveFile>

#include <QCoreApplication>

#include <QCoro/QCoroNetworkReply>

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
    const QDateTime oldest = now.addSecs(-maxAgeSeconds);
    QDirIterator it(root_, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.lastModified() < oldest)
            QFile::remove(info.absoluteFilePath());
    }
}

QString NetworkImageCache::fileNameFor(const QUrl &url)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QByteArray> NetworkImageCache::load(QUrl url)
{
    const QString name = fileNameFor(url);
    if (auto it = memory_.constFind(name); it != memory_.constEnd())
        co_return *it;
    if (isInitialised()) {
        QFile file(QDir(root_).filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            memory_.insert(name, bytes);
            co_return bytes;
        }
    }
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
    if (!declared)
        co_return bytes;
    memory_.insert(name, bytes);
    if (isInitialised()) {
        QSaveFile out(QDir(root_).filePath(name));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
            out.commit();
        }
    }
    co_return bytes;
}

void NetworkImageCache::resetForTests()
{
    root_.clear();
    memory_.clear();
}
