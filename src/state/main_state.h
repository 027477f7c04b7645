#pragma once
// The signed-in application state that every screen after sign-in receives: the user, the backend
// client, the current exchange's connector, the per-user cache and the two stores.
//
// Screens hold it by std::shared_ptr<MainState>. The connector changes only through selectExchange (and
// restoreExchangeAPI, which undoes one).
#include "api/backend_api.h"
#include "api/i_exchange_api.h"
#include "model/user.h"
#include "state/user_overview.h"
#include "storage/app_prefs.h"
#include "storage/key_storage.h"

#include <QString>

#include <memory>
#include <optional>

// What tests replace: the stores and the clock of the cached balance. Unset members take the
// application's own.
struct MainStateOptions
{
    std::optional<AppPrefs> appPrefs;
    std::optional<KeyStorage> keyStorage;
    CachedItem<double>::Clock clock;
};

class MainState
{
public:
    // Starts the preferences' init without waiting for it.
    MainState(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend, User user,
              MainStateOptions options = {});
    MainState(const MainState &) = delete;
    MainState &operator=(const MainState &) = delete;

    // The state of screens shown before a real sign-in: no user, a client without credentials, a Kraken
    // connector for the empty user, and preferences whose init is not started.
    static std::shared_ptr<MainState> empty(MainStateOptions options = {});

    User user;
    std::shared_ptr<BackendAPI> backendAPI;
    UserOverview userOverview;
    AppPrefs appPrefs;
    KeyStorage keyStorage;

    const std::shared_ptr<IExchangeAPI> &exchangeAPI() const { return exchangeAPI_; }

    // Switches to a new connector of the named exchange (any letter case) for the user; a name of no
    // supported exchange keeps the current one. Either way starts loading the connector's exchange
    // setting and returns at once: until it arrives the connector answers its default setting, and a
    // failed load leaves the previous setting. Does not touch userOverview.
    void selectExchange(const QString &exchangeName);
    // Puts back a connector this state held before (a key test switched to another exchange and
    // failed), so the connector agrees again with the exchange the selector shows. Null is ignored.
    void restoreExchangeAPI(std::shared_ptr<IExchangeAPI> previous);

private:
    struct NoInit
    {
    };
    MainState(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend, User user,
              MainStateOptions options, NoInit);

    std::shared_ptr<IExchangeAPI> exchangeAPI_;
};
