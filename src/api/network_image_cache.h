#pragma once
// Disk cache of network images (coin logos), kept in a folder under the documents folder.
// Initialised once per process; at initialisation images older than 15 days are removed.
//
// Nothing here touches the disk or decodes on the calling (UI) thread: files are read, decoded, scaled
// and written by a small pool of worker threads, and the caller's coroutine resumes on its own thread
// when the result is there. The workers get values only (paths, bytes), never this object.
#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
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

    // Sets the storage root (created when missing) and starts purging stale files on a worker; loads
    // read the disk only once the purge is over. Later calls do nothing.
    void init(const QString &rootDir, const QDateTime &now = QDateTime::currentDateTimeUtc());
    bool isInitialised() const { return !root_.isEmpty(); }
    QString root() const { return root_; }

    // The image bytes of url: from memory, from disk, or downloaded (and then stored). Throws
    // HttpException when the download fails. Loads of one address at once share one download.
    QCoro::Task<QByteArray> load(QUrl url);

    // The decoded image of url, scaled down on the worker to at most maxSide pixels square (keeping its
    // proportions; 0 keeps its size). A null image when the bytes are no image; throws as load() when
    // they cannot be had.
    QCoro::Task<QImage> loadImage(QUrl url, int maxSide = 0);

    // Completes when the purge and every disk write started so far have ended.
    QCoro::Task<void> diskSettled();
    // Loads of load() and loadImage() not yet ended.
    int loadsRunning() const { return running_; }

    // The file name a url is stored under (a hash, so no url text ever becomes a path).
    static QString fileNameFor(const QUrl &url);

    // Tests only: forget the root and the memory copies (after the disk work under way has ended); a
    // load still running then stores nothing.
    void resetForTests();

private:
    NetworkImageCache();
    QCoro::Task<QByteArray> fetch(QUrl url, QString name, quint64 epoch);
    QCoro::Task<QByteArray> download(QUrl url, QString name, quint64 epoch);

    QString root_;
    QHash<QString, QByteArray> memory_;
    // Loads on their way, by file name: a second load of the address waits for the first one's answer.
    QHash<QString, QFuture<QByteArray>> pending_;
    QFuture<void> purge_;
    QList<QFuture<void>> writes_;
    // Changed by resetForTests: a load started before stores nothing.
    quint64 epoch_ = 0;
    int running_ = 0;
    // Owned by the application object, so it goes with it: a manager left to the static destructors
    // would outlive Qt's network machinery and can crash the process at exit.
    QPointer<QNetworkAccessManager> nam_;
};
