#include "state/main_state.h"

#include "core/debug_log.h"
#include "state/connector_registry.h"
#include "state/exchange_selection.h"
#include "state/exchange_util.h"
#include "l10n/app_localizations.h"
#include "model/filter_item.h"

#include <QPointer>

namespace {

// The sort labels name the exchange's base currency ("PNL US Dollar ($)"): they are made again for the
// session's connector whenever the session changes.
void translateSortLabels(const IExchangeAPI &connector)
{
    FilterItem::translateFilterItems(AppLocalizations::current(), connector);
}

// The signed-in state the window shows: the newest one. Its session alone writes the process-wide
// selection that the header tints read, so a state left behind by an earlier sign-in (a task of its
// may still run) never paints over the new one.
const MainState *&liveState()
{
    static const MainState *live = nullptr;
    return live;
}

// Runs to its end on its own; holds the connector and the client until then, so a replacement of the
// session meanwhile cannot pull either away from under the request. A setting that arrives for a
// session replaced meanwhile changes nothing; one with another base currency renews the session, so
// the figures in the old currency are dropped and every view reloads.
QCoro::Task<void> loadSettingDetached(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend,
                                      QPointer<Session> session, quint64 id)
{
    try {
        const QString before = connector->getBaseCurrency();
        co_await connector->loadExchangeSetting(*backend);
        if (!session || !session->isCurrent(id))
            co_return;
        if (connector->getBaseCurrency() != before)
            session->renew(id); // relabels on its way
        else
            translateSortLabels(*connector); // the setting names the currency more fully than the default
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

std::optional<Exchange> listedEntry(const QString &exchangeName)
{
    for (const Exchange &exchange : ExchangeSelectionState::shared().exchangeList) {
        if (exchange.exchangeName.compare(exchangeName, Qt::CaseInsensitive) == 0)
            return exchange;
    }
    return std::nullopt;
}

} // namespace

MainState::MainState(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend, User user,
                     MainStateOptions options, KeyStorage::Profile profile)
    : MainState(std::move(connector), std::move(backend), std::move(user), std::move(options), NoInit{},
                std::move(profile))
{
    // The preferences attach their store without suspending, so this completes before it returns.
    initDetached(&appPrefs);
    signedIn_ = true;
    liveState() = this;
}

MainState::MainState(std::shared_ptr<IExchangeAPI> connector, std::shared_ptr<BackendAPI> backend, User user,
                     MainStateOptions options, NoInit, KeyStorage::Profile profile)
    : user(user),
      backendAPI(std::move(backend)),
      userOverview(std::move(options.clock)),
      appPrefs(options.appPrefs ? std::move(*options.appPrefs) : AppPrefs()),
      keyStorage(options.keyStorage ? std::move(*options.keyStorage) : KeyStorage()),
      session(Session::Facts{std::move(user), std::move(profile), std::nullopt, std::move(connector)})
{
    figuresOf_ = session.id();
    // First of the session's listeners: the figures are dropped before any view hears of the change.
    QObject::connect(&session, &Session::changed, &session, [this] { sessionChanged(); });
}

MainState::~MainState()
{
    if (liveState() == this)
        liveState() = nullptr;
}

std::shared_ptr<MainState> MainState::empty(MainStateOptions options)
{
    const User none = User::empty();
    auto connector = ExchangeUtil::getExchangeApiByExchangeName(none, QStringLiteral("kraken"));
    return std::shared_ptr<MainState>(
        new MainState(std::move(connector), BackendAPI::empty(), none, std::move(options), NoInit{}));
}

void MainState::replaceConnector(std::shared_ptr<IExchangeAPI> connector, std::optional<Exchange> exchange)
{
    Session::Facts next = session.facts();
    next.connector = std::move(connector);
    next.exchange = std::move(exchange);
    session.replace(std::move(next));
}

void MainState::sessionChanged()
{
    if (figuresOf_ != session.id()) {
        figuresOf_ = session.id();
        userOverview.dropSessionFigures();
        if (exchangeAPI())
            translateSortLabels(*exchangeAPI());
    }
    publishSelection();
}

void MainState::publishSelection() const
{
    if (signedIn_ && liveState() == this)
        ExchangeSelectionState::shared().selectedExchange = session.exchange();
}

void MainState::selectExchange(const QString &exchangeName)
{
    const QString name = exchangeName.toLower();
    if (ConnectorRegistry::supportedNames().contains(name)) {
        if (auto connector = ConnectorRegistry::shared().create(name, user))
            replaceConnector(std::move(connector), listedEntry(name));
    }
    loadSetting();
}

void MainState::selectExchange(const Exchange &exchange)
{
    const QString name = exchange.exchangeName.toLower();
    if (ConnectorRegistry::supportedNames().contains(name)) {
        if (auto connector = ConnectorRegistry::shared().create(name, user))
            replaceConnector(std::move(connector), exchange);
    }
    loadSetting();
}

void MainState::useConnector(std::shared_ptr<IExchangeAPI> connector)
{
    if (!connector)
        return;
    std::optional<Exchange> entry = listedEntry(connector->getExchangeName());
    replaceConnector(std::move(connector), std::move(entry));
}

void MainState::selectNone()
{
    replaceConnector(ExchangeUtil::getExchangeApiByExchangeName(user, QStringLiteral("kraken")), std::nullopt);
}

void MainState::startSession()
{
    // The exchange list with its key flags belongs to the profile before, and so does the selection:
    // the first selector of this window loads them afresh.
    liveState() = this;
    ExchangeSelectionState::reset();
    loadSetting();
}

void MainState::loadSetting()
{
    if (backendAPI && exchangeAPI())
        loadSettingDetached(exchangeAPI(), backendAPI, QPointer<Session>(&session), session.id());
}

void MainState::showExchange(const Exchange &exchange)
{
    session.describe(exchange);
}
