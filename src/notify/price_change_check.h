#pragma once
// One pass of the background price-change check: compares each tracked position's profit ratio with
// the ratio at which the user was last told about it and raises at most one notification per pass.
//
// Nothing is kept in memory between passes: the last notified ratio of each position lives in the
// preferences ("lastNotificationPNL.<id>"), and a position never notified counts as break-even (1.0).
// The desktop start-up does not schedule passes; a background service would call check() every
// kPeriod.
#include "api/backend_api.h"
#include "model/order.h"
#include "model/user.h"
#include "notify/local_notifier.h"
#include "storage/app_prefs.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace PriceChangeCheck {

inline constexpr std::chrono::seconds kPeriod{900};
// A rise strictly greater than this notifies; a fall strictly greater re-bases silently.
inline constexpr double kThreshold = 0.1;
inline constexpr double kNeverNotified = 1.0;
// Notification ids are drawn from 0 to kIdRange - 1 and may repeat.
inline constexpr int kIdRange = 400;
inline const QString kTaskName = QStringLiteral("com.dornwick.quentaro.simpleTask");

enum class Step { notify, rebase, keep };

// What one position's ratio asks for against its last notified ratio. NaN keeps.
Step decide(double pnl, double last);

// The notification of a position, with the given id.
LocalNotification notificationFor(const Order &order, int id);

// Draws a notification id (the shared random source unless a test hands in its own).
using IdSource = std::function<int()>;

// One pass. Answers true when it ran or the setting is off, false when it failed (nothing stored then).
// The backend client is made for the user with these options (tests point them at the fake).
QCoro::Task<bool> checkPriceChangeForOrders(std::shared_ptr<LocalNotifier> notifier, AppPrefs prefs, User user,
                                            BackendOptions options = {}, IdSource ids = {});

} // namespace PriceChangeCheck
