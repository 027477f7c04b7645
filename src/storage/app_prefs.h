#pragma once
// Typed access to the preferences store. Every key has a type and a default, and a key never written
// reads as its default. All AppPrefs on the same file share one in-memory store, so a value written
// through one is seen at once through every other; the file is written in the background.
//
// Until init() completed, readers answer their defaults and writers do nothing (owners that start init
// without waiting rely on that). A stored value of the wrong type makes its reader throw
// FormatException: the file keeps JSON types, so a text is never mistaken for a number. So does a whole
// number beyond the signed 64-bit range, which is nonetheless written back unchanged.
#include "core/json.h"
#include "model/filter_item.h"
#include "model/order.h"
#include "model/recurring_order_object.h"
#include "storage/store_review.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

class AppPrefs
{
public:
    using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;
    // The current time; tests set it to decide the update check and the name of a damaged file.
    using Clock = std::function<TimePoint()>;

    static constexpr auto kUpdateCheckInterval = std::chrono::microseconds(2'592'000'000'000LL); // 30 days
    // The application's own preferences file, the system clock and the desktop review prompt.
    AppPrefs();
    // Another file (tests: one per test), and optionally a clock and a review prompt.
    explicit AppPrefs(QString settingsPath, Clock clock = {}, std::shared_ptr<StoreReview> storeReview = {});
    ~AppPrefs();
    AppPrefs(const AppPrefs &) = default;
    AppPrefs &operator=(const AppPrefs &) = default;

    static QString defaultSettingsPath();

    // Attaches the shared store. Calling it again is harmless. A file whose contents cannot be read is
    // moved aside (same folder, "<name>.damaged-<UTC time>", with a log line) and a fresh one is started,
    // so every value reads as its default. Throws StoreException when the file cannot be opened or the
    // damaged one cannot be moved; the object then keeps answering defaults and writes nothing.
    QCoro::Task<AppPrefs *> init();
    bool isInitialized() const { return store_ != nullptr; }

    QString getTheme() const;
    void setTheme(const QString &theme);

    bool getPriceChangeNotifications() const;
    void setEnablePriceChangeNotifications(bool enabled);

    bool getEnableRequirePinOnBuyAndSell() const;
    void setEnableRequirePinOnBuyAndSell(bool enabled);

    bool getExtraSecurityEnabled() const;
    void setExtraSecurityEnabled(bool enabled);

    bool isApiKeySetup() const;
    // Turns the flag on; nothing ever turns it off.
    void setApiKeySetup();

    qint64 getOpenTrades() const;
    void setOpenTrades(qint64 count);
    // One less, never below 0.
    void decreaseTrades();

    QString getHistoryYear() const;
    void setHistoryYear(const QString &year);

    // The Assets tab's sort: the stored key's item, or the item at index 2 of the list ("kaufdatum")
    // when none is stored; a key no item has gives getFilterItem's fallback item.
    FilterItemPtr getMeineAssetsSort() const;
    void setMeineAssetsSort(const FilterItem &item);

    // The recurring-buy plans in stored order. A stored text that is no JSON object, or a plan that
    // RecurringOrderObject::fromJson rejects, is skipped with a log line; a stored value that is no list
    // of texts throws FormatException.
    QList<RecurringOrderObject> getRecurringOrderObjects() const;
    // Appends a plan and completes once the file is written; throws StoreException when it cannot be.
    // Unreadable stored texts are kept as they are. A plan that would not read back (no valid
    // lastExecution) throws FormatException and nothing is written.
    QCoro::Task<void> addRecurringOrder(RecurringOrderObject plan);

    // Answers true (and remembers now) when the last check is unknown or more than 30 days away. A stored
    // time whose distance to now does not fit in 64-bit microseconds counts as unknown.
    bool shouldCheckForUpdate();

    // After a successful buy: asks for a store review once per installation.
    QCoro::Task<void> checkAppRating();

    std::optional<double> getLastNotificationPNL(qint64 orderId) const;
    // Stores the order's profit ratio under its id.
    void setLastNotificationPNL(const Order &order);

    // Writes pending values to the file now (tests, shutdown).
    void sync();

private:
    QString path_;
    Clock clock_;
    std::shared_ptr<StoreReview> storeReview_;
    std::shared_ptr<QSettings> store_;
};
