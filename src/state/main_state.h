#pragma once
// The signed-in application state that every screen after sign-in receives: the user, the backend
// client, the session (profile, exchange, connector), the per-user cache and the two stores.
//
// Screens hold it by std::shared_ptr<MainState>. The connector is the session's and changes only as the
// session is replaced (selectExchange, useConnector, selectNone, a base currency that arrives). Each
// replacement drops the figures cached for the session before (balances, the extended balance map, the
// available balance), relabels the sort items for the new base currency and then tells the session's
// listeners. The newest signed-in state is the one the exchange selection of the window shows.
#include "api/backend_api.h"
#include "api/i_exchange_api.h"
#include "model/user.h"
#include "state/session.h"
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
              MainStateOptions options = {}, KeyStorage::Profile profile = std::nullopt);
    ~MainState();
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
    Session session;

    const std::shared_ptr<IExchangeAPI> &exchangeAPI() const { return session.connector(); }
    quint64 sessionId() const { return session.id(); }
    bool isCurrentSession(quint64 id) const { return session.isCurrent(id); }

    // Replaces the session by one on a new connector of the named exchange (any letter case), shown as
    // the listed entry of that name; a name of no supported exchange keeps the session. Either way
    // starts loading the connector's exchange setting and returns at once: until it arrives the
    // connector answers its default setting; a setting with another base currency renews the session.
    void selectExchange(const QString &exchangeName);
    void selectExchange(const Exchange &exchange);
    // Replaces the session by one on this connector, shown as the listed entry of its name (tests put
    // scripted connectors in this way). Null is ignored. Loads no setting.
    void useConnector(std::shared_ptr<IExchangeAPI> connector);
    // No exchange has a stored key pair any more: the session trades nowhere (a Kraken connector
    // without a pair) and the selector shows none.
    void selectNone();
    // A sign-in made this state: it becomes the one the window shows, with nothing of the session
    // before (the process-wide exchange list and selection start empty), and loads its setting.
    void startSession();
    // Loads the session connector's setting (the connector built at sign-in has none yet); a base
    // currency other than the one it answered renews the session.
    void loadSetting();
    // The selector learnt the entry of the session's exchange: names it, the connector stays.
    void showExchange(const Exchange &exchange);

private:
    struct NoInit
    {
    };
    MainState(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend, User user,
              MainStateOptions options, NoInit, KeyStorage::Profile profile = std::nullopt);
    void replaceConnector(std::shared_ptr<IExchangeAPI> connector, std::optional<Exchange> exchange);
    // After every change of the session: drops figures of another session, relabels, shows.
    void sessionChanged();
    void publishSelection() const;

    quint64 figuresOf_ = 0;
    bool signedIn_ = false;
};
