/*
 * Reads nested objects and dates out of JSON and converts moments to the user's wall-clock time.
 * strictDate passes the parsed moment to toLocal, which asks one process-wide LocalZone for the
 * zone. That cache compares TZ on each request and the zone file at most once a second, and reads
 * the system zone again only when one of them changed or the kept zone was dropped. A mutex guards
 * its state, apart from the atomic read counter.
 */
#include "model/model_support.h"

#include "core/exceptions.h"
#include "model/json_read.h"

#include <QTimeZone>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

namespace ModelRead {

namespace {
[[noreturn]] void fail(const char *key, const QString &what)
{
    throw FormatException(QStringLiteral("Field \"%1\": %2").arg(QString::fromUtf8(key), what));
}
} // namespace

const Json &object(const Json &obj, const char *key)
{
    const Json &v = JsonRead::member(obj, key);
    if (!v.is_object())
        fail(key, QStringLiteral("expected an object, got ") + QString::fromUtf8(v.type_name()));
    return v;
}

QDateTime strictDate(const Json &obj, const char *key)
{
    const Json &v = JsonRead::member(obj, key);
    if (!v.is_string())
        fail(key, QStringLiteral("expected a date-time text, got ") + QString::fromUtf8(v.type_name()));
    const QString text = QString::fromStdString(v.get<std::string>());
    const auto parsed = ModelText::parseIsoDateTime(text);
    if (!parsed || !parsed->isValid())
        fail(key, QStringLiteral("not a date-time: ") + text);
    return toLocal(*parsed);
}

namespace {

// Where the C library and Qt look for the system zone when TZ is not set.
constexpr const char *kZoneFile = "/etc/localtime";
// A replaced zone file can go unnoticed for up to this long.
constexpr auto kZoneFileCheckInterval = std::chrono::seconds(1);

// Device and inode reveal a replaced file, the modification time one rewritten in place.
struct ZoneFileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    bool operator==(const ZoneFileStamp &) const = default;
};

// A failed stat gives the default stamp, so a file that appears or vanishes also counts as a
// change.
ZoneFileStamp zoneFileStamp()
{
    struct stat info {};
    // stat follows the link, so pointing /etc/localtime at another zone shows as another file.
    if (::stat(kZoneFile, &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// An unset TZ gets a marker of its own, because an empty TZ is a different setting.
std::string tzVariable()
{
    const char *tz = std::getenv("TZ");
    return tz ? std::string(tz) : std::string("\x01unset");
}

// The kept system zone and what it was read under.
struct LocalZone
{
    std::mutex mutex;
    bool valid = false;
    QTimeZone zone;
    std::string tz;
    ZoneFileStamp stamp;
    std::chrono::steady_clock::time_point nextFileCheck{};
    std::atomic<quint64> reads{0};

    // The zone to convert with; an invalid one means "use Qt's local time".
    QTimeZone current()
    {
        const std::lock_guard lock(mutex);
        const auto now = std::chrono::steady_clock::now();
        std::string variable = tzVariable();
        bool stale = !valid || variable != tz;
        if (!stale && now >= nextFileCheck) {
            nextFileCheck = now + kZoneFileCheckInterval;
            stale = zoneFileStamp() != stamp;
        }
        if (stale) {
            tz = std::move(variable);
            // Taken before the zone is read: if the file changes in between, the older stamp makes
            // the next check read again. In reverse order, an old zone could be kept under a new
            // stamp.
            stamp = zoneFileStamp();
            nextFileCheck = now + kZoneFileCheckInterval;
            zone = QTimeZone::systemTimeZone();
            valid = true;
            reads.fetch_add(1, std::memory_order_relaxed);
        }
        return zone;
    }

    void forget()
    {
        const std::lock_guard lock(mutex);
        // Clearing the flag is enough, as current() then refreshes the other fields.
        valid = false;
    }
};

LocalZone &localZone()
{
    static LocalZone zone;
    return zone;
}

} // namespace

QDateTime toLocal(const QDateTime &moment)
{
    if (!moment.isValid())
        return moment;
    const QTimeZone zone = localZone().current();
    if (!zone.isValid())
        return moment.toLocalTime();
    return moment.toTimeZone(zone);
}

void forgetLocalZone()
{
    localZone().forget();
}

quint64 localZoneReads()
{
    return localZone().reads.load(std::memory_order_relaxed);
}

} // namespace ModelRead
