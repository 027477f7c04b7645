#include "storage/app_prefs.h"

#include "core/debug_log.h"
#include "core/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace {

const QString kTheme = QStringLiteral("theme");
const QString kPriceChange = QStringLiteral("priceChangeNotifications");
const QString kRequirePin = QStringLiteral("requirePinOnBuyAndSell");
const QString kExtraSecurity = QStringLiteral("extraSecurity");
const QString kApiKeySetup = QStringLiteral("apiKeySetup");
const QString kOpenTrades = QStringLiteral("openTrades");
const QString kHistoryYear = QStringLiteral("historyYear");
const QString kMeineAssetsSort = QStringLiteral("meineAssetsSort");
const QString kRecurringOrders = QStringLiteral("recurringOrders");
const QString kLastUpdateCheck = QStringLiteral("lastUpdateCheck");
const QString kAppRatingShown = QStringLiteral("app_rating_modal_shown");
const QString kLastNotificationPnl = QStringLiteral("lastNotificationPNL.");

// ---- the file: one JSON object, so booleans, whole and real numbers, texts and text lists keep their type

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    Json root;
    try {
        root = JsonText::parse(device.readAll());
    } catch (const FormatException &) {
        return false;
    }
    if (!root.is_object())
        return false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        const Json &v = it.value();
        if (v.is_null()) {
            // A real that was not finite is written as null: read it as never written.
            continue;
        } else if (v.is_boolean()) {
            map.insert(key, v.get<bool>());
        } else if (v.is_number_unsigned() && v.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            // Kept as it is, so writing the file back never changes it; readers refuse it as out of range.
            map.insert(key, QVariant::fromValue<quint64>(v.get<quint64>()));
        } else if (v.is_number_integer()) {
            map.insert(key, QVariant::fromValue<qint64>(v.get<qint64>()));
        } else if (v.is_number_float()) {
            map.insert(key, v.get<double>());
        } else if (v.is_string()) {
            map.insert(key, QString::fromStdString(v.get<std::string>()));
        } else if (v.is_array()) {
            QStringList list;
            for (const Json &e : v) {
                if (!e.is_string())
                    return false;
                list.append(QString::fromStdString(e.get<std::string>()));
            }
            map.insert(key, list);
        } else {
            return false;
        }
    }
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    Json root = Json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::string key = it.key().toStdString();
        const QVariant &v = it.value();
        switch (v.typeId()) {
        case QMetaType::Bool:
            root[key] = v.toBool();
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            root[key] = v.toLongLong();
            break;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            root[key] = v.toULongLong();
            break;
        case QMetaType::Double:
            root[key] = v.toDouble();
            break;
        case QMetaType::QStringList: {
            Json list = Json::array();
            for (const auto &s : v.toStringList())
                list.push_back(s.toStdString());
            root[key] = std::move(list);
            break;
        }
        default:
            root[key] = v.toString().toStdString();
        }
    }
    const QByteArray text = QByteArray::fromStdString(root.dump(2));
    return device.write(text) == text.size();
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

// True unless the file exists and holds something the store cannot read. A file that cannot be opened is
// left to QSettings, which reports it as an access error.
bool readsAsPreferences(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0 || !file.open(QIODevice::ReadOnly))
        return true;
    QSettings::SettingsMap ignored;
    return readJson(file, ignored);
}

// Renames a damaged file to "<name>.damaged-<UTC time>" in the same folder (with "-2", "-3", ... when that
// name is taken), so that it is never overwritten and can still be looked at or mended by hand.
void moveAside(const QString &path, AppPrefs::TimePoint now)
{
    const qint64 ms = std::chrono::floor<std::chrono::milliseconds>(now).time_since_epoch().count();
    const QString stem = path + QStringLiteral(".damaged-")
        + QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        throw StoreException(QStringLiteral("The preferences file is damaged and could not be moved aside: ") + path);
    debugLog(QStringLiteral("The preferences file %1 could not be read; it was moved aside to %2 and the defaults apply")
                 .arg(path, target));
}

// One QSettings per file for the whole process: every AppPrefs on that file shares its memory.
//
// A damaged file is moved aside before QSettings ever opens it. Qt keeps one record per file and process:
// after a failed read it would hand the next QSettings on the same, unchanged file an empty map without
// reading again, and that one's first write would replace the damaged file with almost nothing.
std::shared_ptr<QSettings> sharedStore(const QString &path, AppPrefs::TimePoint now)
{
    static QHash<QString, std::weak_ptr<QSettings>> stores;
    const QString canonical = QDir::cleanPath(QDir(path).absolutePath());
    if (auto existing = stores.value(canonical).lock())
        return existing;
    if (!readsAsPreferences(canonical))
        moveAside(canonical, now);
    auto settings = std::make_shared<QSettings>(canonical, jsonFormat());
    if (settings->status() == QSettings::FormatError) {
        // Damaged between the check and the read. With the file gone, Qt reads again (as empty).
        settings.reset();
        moveAside(canonical, now);
        settings = std::make_shared<QSettings>(canonical, jsonFormat());
    }
    if (settings->status() != QSettings::NoError)
        throw StoreException(QStringLiteral("The preferences file could not be read: ") + canonical);
    stores.insert(canonical, settings);
    return settings;
}

QString typeName(const QVariant &v) { return QString::fromLatin1(v.metaType().name()); }

[[noreturn]] void wrongType(const QString &key, const QVariant &v, const char *expected)
{
    throw FormatException(QStringLiteral("Preference \"%1\" holds %2, not %3").arg(key, typeName(v), QString::fromLatin1(expected)));
}

QVariant raw(const std::shared_ptr<QSettings> &store, const QString &key)
{
    return store ? store->value(key) : QVariant();
}

bool boolOf(const std::shared_ptr<QSettings> &store, const QString &key, bool fallback)
{
    const QVariant v = raw(store, key);
    if (!v.isValid())
        return fallback;
    if (v.typeId() != QMetaType::Bool)
        wrongType(key, v, "a truth value");
    return v.toBool();
}

bool beyondInt64(const QVariant &v)
{
    return (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt)
        && v.toULongLong() > quint64(std::numeric_limits<qint64>::max());
}

std::optional<qint64> intOf(const std::shared_ptr<QSettings> &store, const QString &key)
{
    const QVariant v = raw(store, key);
    if (!v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (beyondInt64(v))
            throw FormatException(QStringLiteral("Preference \"%1\" holds a whole number out of range").arg(key));
        return v.toLongLong();
    default:
        wrongType(key, v, "a whole number");
    }
}

QString textOf(const std::shared_ptr<QSettings> &store, const QString &key, const QString &fallback)
{
    const QVariant v = raw(store, key);
    if (!v.isValid())
        return fallback;
    if (v.typeId() != QMetaType::QString)
        wrongType(key, v, "a text");
    return v.toString();
}

// "hours:minutes:seconds.micros", hours not padded: 720:00:00.000001
QString durationText(std::chrono::microseconds d)
{
    const qint64 us = d.count();
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = (us / 60'000'000LL) % 60;
    const qint64 seconds = (us / 1'000'000LL) % 60;
    const qint64 micros = us % 1'000'000LL;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

AppPrefs::TimePoint systemNow()
{
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

} // namespace

AppPrefs::AppPrefs() : AppPrefs(defaultSettingsPath()) {}

AppPrefs::AppPrefs(QString settingsPath, Clock clock, std::shared_ptr<StoreReview> storeReview)
    : path_(std::move(settingsPath)),
      clock_(clock ? std::move(clock) : Clock(systemNow)),
      storeReview_(storeReview ? std::move(storeReview) : std::make_shared<DesktopStoreReview>())
{
}

AppPrefs::~AppPrefs() = default;

QString AppPrefs::defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

QCoro::Task<AppPrefs *> AppPrefs::init()
{
    if (!store_)
        store_ = sharedStore(path_, clock_());
    debugLog(QStringLiteral("VelmoraPrefs initialized"));
    co_return this;
}

void AppPrefs::sync()
{
    if (store_)
        store_->sync();
}

QString AppPrefs::getTheme() const { return textOf(store_, kTheme, QStringLiteral("standard")); }
void AppPrefs::setTheme(const QString &theme)
{
    if (store_)
        store_->setValue(kTheme, theme);
}

bool AppPrefs::getPriceChangeNotifications() const { return boolOf(store_, kPriceChange, false); }
void AppPrefs::setEnablePriceChangeNotifications(bool enabled)
{
    if (store_)
        store_->setValue(kPriceChange, enabled);
}

bool AppPrefs::getEnableRequirePinOnBuyAndSell() const { return boolOf(store_, kRequirePin, false); }
void AppPrefs::setEnableRequirePinOnBuyAndSell(bool enabled)
{
    if (store_)
        store_->setValue(kRequirePin, enabled);
}

bool AppPrefs::getExtraSecurityEnabled() const { return boolOf(store_, kExtraSecurity, true); }
void AppPrefs::setExtraSecurityEnabled(bool enabled)
{
    if (store_)
        store_->setValue(kExtraSecurity, enabled);
}

bool AppPrefs::isApiKeySetup() const { return boolOf(store_, kApiKeySetup, false); }
void AppPrefs::setApiKeySetup()
{
    if (store_ && !isApiKeySetup())
        store_->setValue(kApiKeySetup, true);
}

qint64 AppPrefs::getOpenTrades() const { return intOf(store_, kOpenTrades).value_or(0); }
void AppPrefs::setOpenTrades(qint64 count)
{
    debugLog(QStringLiteral("OpenTrades set to ") + QString::number(count));
    if (store_)
        store_->setValue(kOpenTrades, QVariant::fromValue<qint64>(count));
}

void AppPrefs::decreaseTrades()
{
    const qint64 open = getOpenTrades();
    if (open > 0)
        setOpenTrades(open - 1);
}

QString AppPrefs::getHistoryYear() const { return textOf(store_, kHistoryYear, QStringLiteral("Alle")); }
void AppPrefs::setHistoryYear(const QString &year)
{
    debugLog(QStringLiteral("HistoryYear was set to ") + year);
    if (store_)
        store_->setValue(kHistoryYear, year);
}

FilterItemPtr AppPrefs::getMeineAssetsSort() const
{
    const QVariant v = raw(store_, kMeineAssetsSort);
    if (!v.isValid())
        return getFilterItem(FilterItem::filterItems().at(2)->key);
    if (v.typeId() != QMetaType::QString)
        wrongType(kMeineAssetsSort, v, "a text");
    return getFilterItem(v.toString());
}

void AppPrefs::setMeineAssetsSort(const FilterItem &item)
{
    if (store_)
        store_->setValue(kMeineAssetsSort, item.key);
}

namespace {

// One stored plan text and, when it reads, its plan.
struct StoredPlan
{
    QString text;
    std::optional<RecurringOrderObject> plan;
};

// The stored plan texts in order. A text that does not read is logged and comes without a plan: one
// damaged plan must not hide the others, nor stop new ones from being added.
QList<StoredPlan> storedPlans(const std::shared_ptr<QSettings> &store)
{
    QStringList texts;
    const QVariant v = raw(store, kRecurringOrders);
    if (v.isValid()) {
        if (v.typeId() != QMetaType::QStringList)
            wrongType(kRecurringOrders, v, "a list of texts");
        texts = v.toStringList();
    }
    debugLog(QStringLiteral("StringList: [") + texts.join(QStringLiteral(", ")) + QStringLiteral("]"));
    QList<StoredPlan> plans;
    for (const auto &text : std::as_const(texts)) {
        StoredPlan stored{text, std::nullopt};
        try {
            const Json json = JsonText::parse(text);
            if (!json.is_object())
                throw FormatException(QStringLiteral("not a JSON object"));
            stored.plan = RecurringOrderObject::fromJson(json);
        } catch (const FormatException &e) {
            debugLog(QStringLiteral("Skipping an unreadable recurring order: ") + e.message());
        }
        plans.append(std::move(stored));
    }
    return plans;
}

} // namespace

QList<RecurringOrderObject> AppPrefs::getRecurringOrderObjects() const
{
    QList<RecurringOrderObject> plans;
    for (const auto &stored : storedPlans(store_))
        if (stored.plan)
            plans.append(*stored.plan);
    return plans;
}

QCoro::Task<void> AppPrefs::addRecurringOrder(RecurringOrderObject plan)
{
    const QList<StoredPlan> stored = storedPlans(store_);
    // Only what reads back goes into the file (a plan without a valid date would not).
    const Json json = plan.toJson();
    RecurringOrderObject::fromJson(json);
    QStringList texts;
    std::optional<RecurringOrderObject> first;
    for (const auto &s : stored) {
        // Every stored text is kept exactly as it was: a plan read back carries a placeholder duration
        // and flags, and writing that form would overwrite what the user set up with it.
        texts.append(s.text);
        if (s.plan && !first)
            first = s.plan;
    }
    texts.append(JsonText::dumpString(json));
    debugLog(QStringLiteral("List: ") + (first ? first->toString() : plan.toString()));
    // Read, append and write happen before anything waits, so two quick calls both keep their plan.
    if (const auto store = store_) {
        store->setValue(kRecurringOrders, texts);
        store->sync();
        if (store->status() != QSettings::NoError)
            throw StoreException(QStringLiteral("The recurring orders could not be saved"));
    }
    debugLog(QStringLiteral("NEW RECURRING ORDER ADDED: ") + plan.toString());
    co_return;
}

bool AppPrefs::shouldCheckForUpdate()
{
    // A stored time too large for the signed range (no clock writes one) counts like one too far away
    // to compute with: as never checked.
    const QVariant stored = raw(store_, kLastUpdateCheck);
    const bool storedBeyondRange = beyondInt64(stored);
    const std::optional<qint64> lastMs = storedBeyondRange ? std::nullopt : intOf(store_, kLastUpdateCheck);
    debugLog(QStringLiteral("LastUpdateCheck: ")
             + (lastMs || storedBeyondRange ? stored.toString() : QStringLiteral("null")));
    if (!store_)
        return true;
    const TimePoint now = clock_();
    if (storedBeyondRange) {
        debugLog(QStringLiteral("LastUpdateCheck out of range, taken as never checked"));
    } else if (lastMs) {
        // Milliseconds to microseconds and the distance to now, both checked: a stored value no clock can
        // have written must not wrap around into "checked a moment ago".
        qint64 lastUs = 0;
        qint64 diffUs = 0;
        if (qMulOverflow(*lastMs, qint64(1000), &lastUs)
            || qSubOverflow(qint64(now.time_since_epoch().count()), lastUs, &diffUs)
            || diffUs == std::numeric_limits<qint64>::min()) {
            debugLog(QStringLiteral("LastUpdateCheck out of range, taken as never checked"));
        } else {
            const std::chrono::microseconds diff(diffUs < 0 ? -diffUs : diffUs);
            debugLog(QStringLiteral("Diff since last update check: ") + durationText(diff));
            if (diff <= kUpdateCheckInterval)
                return false;
        }
    }
    const qint64 nowMs = std::chrono::floor<std::chrono::milliseconds>(now).time_since_epoch().count();
    store_->setValue(kLastUpdateCheck, QVariant::fromValue<qint64>(nowMs));
    return true;
}

QCoro::Task<void> AppPrefs::checkAppRating()
{
    // Copies, so the rest runs safely even when this AppPrefs is gone before the prompt returns.
    const auto store = store_;
    const auto review = storeReview_;
    if (boolOf(store, kAppRatingShown, false))
        co_return;
    debugLog(QStringLiteral("Asking user for review"));
    if (co_await review->isAvailable())
        co_await review->requestReview();
    if (store)
        store->setValue(kAppRatingShown, true);
}

std::optional<double> AppPrefs::getLastNotificationPNL(qint64 orderId) const
{
    const QString key = kLastNotificationPnl + QString::number(orderId);
    const QVariant v = raw(store_, key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() != QMetaType::Double)
        wrongType(key, v, "a real number");
    return v.toDouble();
}

void AppPrefs::setLastNotificationPNL(const Order &order)
{
    if (store_)
        store_->setValue(kLastNotificationPnl + QString::number(order.id), order.pnl);
}
