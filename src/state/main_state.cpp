#include "state/main_state.h"

#include "core/debug_log.h"
#include "state/connector_registry.h"
#include "state/exchange_util.h"
#include "l10n/app_localizations.h"
#include "model/filter_item.h"

namespace {

// The sort labels name the exchange's base currency ("PNL US Dollar ($)"): they are made again for the
// current connector whenever it changes and whenever its setting arrives.
void translateSortLabels(const IExchangeAPI &connector)
{
    FilterItem::translateFilterItems(AppLocalizations::current(), connector);
}

// Connector changes so far. The sort labels are process-wide like the one state that changes them.
quint64 &switches()
{
    static quint64 count = 0;
    return count;
}

// Runs to its end on its own; holds the connector and the client until then, so a switch that drops
// the connector meanwhile cannot pull either away from under the request. A setting that arrives after
// another change does not relabel.
QCoro::Task<void> loadSettingDetached(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend,
                                      quint64 generation)
{
    try {
        co_await connector->loadExchangeSetting(*backend);
        if (switches() == generation)
            translateSortLabels(*connector);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Loading the exchange setting failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> initDetached(AppPrefs *prefs)
{
    try {
        co_await prefs->init();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Preferences not initialised: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

MainState::MainState(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend, User user,
                     MainStateOptions options)
    : MainState(std::move(connector), std::move(backend), std::move(user), std::move(options), NoInit{})
{
    // The preferences attach their store without suspending, so this completes before it returns.
    initDetached(&appPrefs);
}

MainState::MainState(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend, User user,
                     MainStateOptions options, NoInit)
    : user(std::move(user)),
      backendAPI(std::move(backend)),
      userOverview(std::move(options.clock)),
      appPrefs(options.appPrefs ? std::move(*options.appPrefs) : AppPrefs()),
      keyStorage(options.keyStorage ? std::move(*options.keyStorage) : KeyStorage()),
      exchangeAPI_(std::move(connector))
{
}

std::shared_ptr<MainState> MainState::empty(MainStateOptions options)
{
    const User none = User::empty();
    auto connector = ExchangeUtil::getExchangeApiByExchangeName(none, QStringLiteral("kraken"));
    return std::shared_ptr<MainState>(
        new MainState(std::move(connector), BackendAPI::empty(), none, std::move(options), NoInit{}));
}

void MainState::selectExchange(const QString &exchangeName)
{
    const QString name = exchangeName.toLower();
    if (ConnectorRegistry::supportedNames().contains(name)) {
        if (auto connector = ConnectorRegistry::shared().create(name, user)) {
            exchangeAPI_ = std::move(connector);
            ++switches();
            translateSortLabels(*exchangeAPI_);
        }
    }
    // The sort labels follow the new connector at once and again when its setting arrives.
    if (backendAPI)
        loadSettingDetached(exchangeAPI_, backendAPI, switches());
}

void MainState::restoreExchangeAPI(std::shared_ptr<IExchangeAPI> previous)
{
    if (previous) {
        exchangeAPI_ = std::move(previous);
        ++switches();
        translateSortLabels(*exchangeAPI_);
    }
}
