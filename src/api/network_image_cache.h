#pragma once
// Disk cache of network images (coin logos), kept in a folder under the documents folder.
// Initialised once per process; at initialisation images older than 15 days are removed.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>

class QNetworkAccessManager;

class NetworkImageCache
{
public:
    static constexpr qint64 maxAgeSeconds = 1'296'000; // 15 days

    static NetworkImageCache &instance();

    // Sets the storage root (created when missing) and purges stale files. Later calls do nothing.
    void init(const QString &rootDir, const QDateTime &now = QDateTime::currentDateTimeUtc());
    bool isInitialised() const { return !root_.isEmpty(); }
    QString root() const { return root_; }

    // The image bytes of url: from memory, from disk, or downloaded (and then stored). Throws
    // HttpException when the download fails.
    QCoro::Task<QByteArray> load(QUrl url);

    // The file name a url is stored under (a hash, so no url text ever becomes a path).
    static QString fileNameFor(const QUrl &url);

    // Tests only: forget the root and the memory copies.
    void resetForTests();

private:
    NetworkImageCache();
    QString root_;
    QHash<QString, QByteArray> memory_;
    // Owned by the application object, so it goes with it: a manager left to the static destructors
    // would outlive Qt's network machinery and can crash the process at exit.
    QPointer<QNetworkAccessManager> nam_;
};
