#pragma once
// What the screens from sign-in onwards are built on besides the signed-in state: the window's
// navigator, the backend's addresses, the stores, the clock and the one source of delays. The
// application fills it once at start; tests hand in loopback addresses, an in-memory store, a
// preferences file of their own and a delay they release by hand.
//
// Every screen passes it on unchanged to the screens it opens.
#include "api/backend_api.h"
#include "model/user.h"
#include "state/main_state.h"
#include "storage/app_prefs.h"
#include "storage/key_storage.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Navigator;
class QWidget;
class ScreenOpeners;

using Delay = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

// Waits through delay, or on a real timer when delay is empty. Whatever hands a Delay on (a run, a
// poller) waits through this, so a pause the user was promised never shrinks to nothing just because
// the application injected no delay source.
QCoro::Task<void> waitThrough(Delay delay, std::chrono::milliseconds duration);

struct ScreenServices
{
    QPointer<Navigator> navigator;
    // Addresses and time-outs of every backend client the screens make.
    BackendOptions backendOptions{};
    // Empty: the process-wide secure store.
    std::optional<KeyStorage> keyStorage{};
    // Empty: the application's preferences file.
    std::optional<QString> prefsPath{};
    // The clock of the cached available balance; empty: the system clock.
    CachedItem<double>::Clock clock{};
    // Every wait of a screen (gate retry, delayed fetches); empty: a real timer.
    Delay delay{};
    // Opens a web page in the browser; empty: the desktop's launcher.
    std::function<void(const QUrl &)> openUrl{};
    // How a screen opens another folder's screens; installed by the shell. Empty: openers that open
    // nothing (ScreenOpeners::none).
    std::shared_ptr<const ScreenOpeners> openers{};

    KeyStorage storage() const;
    AppPrefs prefs() const;
    MainStateOptions mainStateOptions() const;
    // The signed-in client of a user (it starts its own background login).
    std::shared_ptr<BackendAPI> backendFor(const User &user) const;
    // The client without credentials (registration, password reset).
    std::shared_ptr<BackendAPI> emptyBackend() const;
    QCoro::Task<void> wait(std::chrono::milliseconds duration) const;
    void open(const QUrl &url) const;
    const ScreenOpeners &opens() const;
};
