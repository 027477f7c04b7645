#pragma once
// The entry a platform background service calls (onStart): it reads the selected profile's credentials
// once and then runs one price-change pass every PriceChangeCheck::kPeriod, the first a whole period
// after the start. Each tick makes its own notifier and does not wait for its pass, so passes may
// overlap when one takes longer than the period.
//
// The desktop start-up creates none of this: only a background service would, and this desktop has
// none registered. A later sign-in with other credentials is seen only when the service starts again.
#include "api/backend_api.h"
#include "model/user.h"
#include "notify/local_notifier.h"
#include "notify/price_change_check.h"
#include "storage/app_prefs.h"
#include "storage/key_storage.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

struct PriceChangeServiceOptions
{
    // The stores; empty: the process-wide secure store and the user's preferences file.
    std::optional<KeyStorage> keys;
    std::optional<AppPrefs> prefs;
    // The backend client each pass makes (tests point it at the fake).
    BackendOptions backend;
    // Makes the notifier of one tick; empty: the desktop's notification service.
    std::function<std::shared_ptr<LocalNotifier>()> makeNotifier;
    PriceChangeCheck::IdSource ids;
};

class PriceChangeService : public QObject
{
    Q_OBJECT
public:
    explicit PriceChangeService(PriceChangeServiceOptions options = {}, QObject *parent = nullptr);

    // The start of the background service: reads the user of the selected profile, then starts the
    // periodic timer. A store that cannot be read leaves the user empty: every pass then fails and
    // logs it, and the next tick tries again.
    QCoro::Task<void> onStart();

    // One tick of the timer: a new notifier and one pass, not awaited.
    void tick();

    const QTimer &timer() const { return timer_; }
    const User &user() const { return user_; }

signals:
    // A pass started by tick() ended: true when it ran or was switched off, false when it failed.
    void passFinished(bool ok);

private:
    static QCoro::Task<void> runPass(QPointer<PriceChangeService> self, std::shared_ptr<LocalNotifier> notifier,
                                     AppPrefs prefs, User user, BackendOptions backend, PriceChangeCheck::IdSource ids);

    PriceChangeServiceOptions options_;
    KeyStorage keys_;
    AppPrefs prefs_;
    User user_;
    QTimer timer_;
};
