/*
 * Drives the periodic price-change check. onStart() prepares the preferences, reads the user and
 * only then starts the timer; each timeout calls tick(), which launches a detached pass on copies
 * of the service's state. When the pass ends, passFinished is emitted if the service still exists.
 */
#include "notify/price_change_service.h"

#include "core/debug_log.h"
#include "notify/notification_service.h"

#include <QPointer>
#include <QTime>

// The initialisers of keys_ and prefs_ read options_, which works because options_ is declared
// before them in the class; members are initialised in declaration order.
PriceChangeService::PriceChangeService(PriceChangeServiceOptions options, QObject *parent)
    : QObject(parent),
      options_(std::move(options)),
      keys_(options_.keys ? *options_.keys : KeyStorage()),
      prefs_(options_.prefs ? *options_.prefs : AppPrefs())
{
    // QTimer counts in milliseconds: the period of 900 seconds becomes 900000.
    timer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(PriceChangeCheck::kPeriod));
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, &PriceChangeService::tick);
}

QCoro::Task<void> PriceChangeService::onStart()
{
    // Everything after the first wait works on copies: the service may be gone by then.
    QPointer<PriceChangeService> self(this);
    AppPrefs prefs = prefs_;
    const KeyStorage keys = keys_;
    try {
        // Attached before the timer starts, so the first pass reads the stored switch and ratios.
        QCoro::Task<AppPrefs *> init = prefs.init();
        co_await std::move(init);
    } catch (const std::exception &e) {
        // A failure here is logged and the start goes on, so the timer runs even when neither
        // store could be read.
        debugLog(QStringLiteral("Price change service: the preferences could not be read: ") + QString::fromUtf8(e.what()));
    }
    User user;
    try {
        QCoro::Task<KeyStorage::Profile> selected = keys.getSelectedProfile();
        const KeyStorage::Profile profile = co_await std::move(selected);
        QCoro::Task<User> read = keys.readUser(profile);
        user = co_await std::move(read);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Price change service: the stored credentials could not be read: ")
                 + QString::fromUtf8(e.what()));
    }
    // The service may have been destroyed during the waits above; from here on its members are
    // touched only through the checked pointer.
    if (!self)
        co_return;
    // Both are set before the timer starts, so that the first tick already passes on the prepared
    // preferences and the user.
    self->prefs_ = prefs;
    self->user_ = user;
    self->timer_.start();
}

void PriceChangeService::tick()
{
    debugLog(QStringLiteral("service is successfully running ") + QString::number(QTime::currentTime().second()));
    std::shared_ptr<LocalNotifier> notifier =
        options_.makeNotifier ? options_.makeNotifier() : std::make_shared<NotificationService>();
    // The returned task is dropped and the coroutine runs on by itself. It receives copies, so a
    // pass under way does not depend on the service staying alive.
    runPass(this, std::move(notifier), prefs_, user_, options_.backend, options_.ids);
}

QCoro::Task<void> PriceChangeService::runPass(QPointer<PriceChangeService> self, std::shared_ptr<LocalNotifier> notifier,
                                              AppPrefs prefs, User user, BackendOptions backend,
                                              PriceChangeCheck::IdSource ids)
{
    // The pass catches its own failures and answers false; this guard only keeps an unexpected one
    // from escaping the detached coroutine.
    bool ok = false;
    try {
        QCoro::Task<bool> pass = PriceChangeCheck::checkPriceChangeForOrders(
            std::move(notifier), std::move(prefs), std::move(user), std::move(backend), std::move(ids));
        ok = co_await std::move(pass);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    // Reached after a caught exception too, with ok still false, so listeners hear of a failed
    // pass as well.
    if (self)
        emit self->passFinished(ok);
}
