/*
 * Resolves each optional service at the moment it is asked for: the injected one if set, otherwise
 * the application's default. Waiting, opening links and opening screens all follow this pattern.
 */
#include "ui/kit/screen_services.h"

#include "ui/kit/screen_openers.h"

#include <QDesktopServices>

#include <QCoro/QCoroTimer>

KeyStorage ScreenServices::storage() const
{
    return keyStorage ? *keyStorage : KeyStorage();
}

AppPrefs ScreenServices::prefs() const
{
    return prefsPath ? AppPrefs(*prefsPath) : AppPrefs();
}

MainStateOptions ScreenServices::mainStateOptions() const
{
    MainStateOptions options;
    options.appPrefs = prefs();
    options.keyStorage = storage();
    options.clock = clock;
    return options;
}

std::shared_ptr<BackendAPI> ScreenServices::backendFor(const User &user) const
{
    return BackendAPI::create(user, backendOptions);
}

std::shared_ptr<BackendAPI> ScreenServices::emptyBackend() const
{
    return BackendAPI::empty(backendOptions);
}

// delay is taken by value, so the coroutine frame owns its copy and the function outlives the
// suspension even if the caller's copy is gone.
QCoro::Task<void> waitThrough(Delay delay, std::chrono::milliseconds duration)
{
    if (delay) {
        QCoro::Task<void> waiting = delay(duration);
        co_await std::move(waiting);
    } else {
        co_await QCoro::sleepFor(duration);
    }
}

const ScreenOpeners &ScreenServices::opens() const
{
    // An injected set lives only as long as something shares openers, so the reference should not
    // be kept beyond that.
    return openers ? *openers : ScreenOpeners::none();
}

QCoro::Task<void> ScreenServices::wait(std::chrono::milliseconds duration) const
{
    QCoro::Task<void> waiting = waitThrough(delay, duration);
    co_await std::move(waiting);
}

void ScreenServices::open(const QUrl &url) const
{
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}
