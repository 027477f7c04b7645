#include "state/exchange_selection.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "state/connector_registry.h"
#include "state/exchange_util.h"
#include "state/main_state.h"

namespace {

// A new connector for a listed name, or nullptr for a name of no supported exchange.
std::shared_ptr<IExchangeAPI> connectorFor(const QString &exchangeName, const User &user)
{
    const QString name = exchangeName.toLower();
    if (!ConnectorRegistry::supportedNames().contains(name))
        return nullptr;
    return ConnectorRegistry::shared().create(name, user);
}

// Whether the connector's key pair is stored. A secure store that cannot be reached (no Secret Service)
// holds no key pair as far as the choice is concerned: the user can still sign in and work on Kraken.
QCoro::Task<bool> hasStoredKey(std::shared_ptr<IExchangeAPI> connector)
{
    try {
        QCoro::Task<bool> check = connector->isApiKeySetup();
        const bool hasKey = co_await std::move(check);
        co_return hasKey;
    } catch (const StoreException &e) {
        debugLog(QStringLiteral("Key pair of ") + connector->getExchangeName()
                 + QStringLiteral(" not readable, counted as not stored: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

} // namespace

ExchangeSelectionState &ExchangeSelectionState::shared()
{
    static ExchangeSelectionState state;
    return state;
}

void ExchangeSelectionState::reset()
{
    shared() = ExchangeSelectionState{};
}

namespace ExchangeSelection {

// A secure store that cannot be reached counts as "no key pair stored" here (see hasStoredKey).
QCoro::Task<std::shared_ptr<IExchangeAPI>> getFirstSupportedExchange(User user, std::shared_ptr<BackendAPI> backend)
{
    QCoro::Task<QList<ExchangeModel>> request = backend->getExchangesModel();
    const QList<ExchangeModel> exchanges = co_await std::move(request);
    for (const ExchangeModel &entry : exchanges) {
        if (!entry.exchangeName)
            continue;
        std::shared_ptr<IExchangeAPI> connector = connectorFor(*entry.exchangeName, user);
        if (!connector)
            continue;
        QCoro::Task<bool> check = hasStoredKey(connector);
        const bool hasKey = co_await std::move(check);
        if (hasKey)
            co_return connector;
    }
    std::shared_ptr<IExchangeAPI> kraken = ExchangeUtil::getExchangeApiByExchangeName(user, QStringLiteral("kraken"));
    co_return kraken;
}

void selectExchange(const QString &exchangeName)
{
    ExchangeSelectionState &state = ExchangeSelectionState::shared();
    const QString wanted = exchangeName.toLower();
    for (const Exchange &exchange : state.exchangeList) {
        if (exchange.exchangeName.toLower() == wanted) {
            state.selectedExchange = exchange;
            return;
        }
    }
}

void resetExchangeList()
{
    ExchangeSelectionState::shared().exchangeList = QList<Exchange>();
}

QCoro::Task<QList<Exchange>> setIfExchangeKeyIsAvailable(User user, QList<Exchange> exchanges)
{
    for (Exchange &exchange : exchanges) {
        std::shared_ptr<IExchangeAPI> connector = connectorFor(exchange.exchangeName, user);
        if (!connector)
            continue;
        QCoro::Task<bool> check = hasStoredKey(connector);
        exchange.keyAvailable = co_await std::move(check);
    }
    co_return exchanges;
}

} // namespace ExchangeSelection

std::shared_ptr<ExchangeSelectorController> ExchangeSelectorController::create(std::shared_ptr<MainState> mainState,
                                                                               std::function<void()> onExchangeUpdate)
{
    return std::shared_ptr<ExchangeSelectorController>(
        new ExchangeSelectorController(std::move(mainState), std::move(onExchangeUpdate)));
}

ExchangeSelectorController::ExchangeSelectorController(std::shared_ptr<MainState> mainState,
                                                       std::function<void()> onExchangeUpdate)
    : mainState_(std::move(mainState)), onExchangeUpdate_(std::move(onExchangeUpdate))
{
}

void ExchangeSelectorController::detach()
{
    onExchangeUpdate_ = {};
    redraw_ = {};
}

void ExchangeSelectorController::redraw() const
{
    if (redraw_)
        redraw_();
}

void ExchangeSelectorController::exchangeUpdated() const
{
    if (onExchangeUpdate_)
        onExchangeUpdate_();
}

QCoro::Task<QList<Exchange>> ExchangeSelectorController::start()
{
    auto self = shared_from_this();
    if (ExchangeSelectionState::shared().exchangeList.isEmpty()) {
        QCoro::Task<void> load = loadExchanges();
        co_await std::move(load);
    }
    QCoro::Task<QList<Exchange>> entries = loadExchangeListApiKeys();
    QList<Exchange> offered = co_await std::move(entries);
    co_return offered;
}

QCoro::Task<void> ExchangeSelectorController::loadExchanges()
{
    auto self = shared_from_this();
    std::shared_ptr<BackendAPI> backend = mainState_->backendAPI;
    QCoro::Task<Json> request = backend->getExchanges();
    const Json raw = co_await std::move(request);
    QList<Exchange> loaded = Exchange::fromJsonList(raw);
    QCoro::Task<QList<Exchange>> flagging = ExchangeSelection::setIfExchangeKeyIsAvailable(mainState_->user, loaded);
    loaded = co_await std::move(flagging);

    const Exchange *first = nullptr;
    for (const Exchange &exchange : loaded) {
        if (exchange.keyAvailable) {
            first = &exchange;
            break;
        }
    }
    if (!first)
        co_return;

    const Exchange chosen = *first;
    mainState_->appPrefs.setApiKeySetup();
    ExchangeSelectionState &state = ExchangeSelectionState::shared();
    state.exchangeList = loaded;
    state.selectedExchange = chosen;
    redraw();
    mainState_->selectExchange(chosen.exchangeName);
    mainState_->userOverview.invalidateCache();
    exchangeUpdated();
}

QCoro::Task<QList<Exchange>> ExchangeSelectorController::loadExchangeListApiKeys()
{
    auto self = shared_from_this();
    QCoro::Task<QList<Exchange>> flagging = ExchangeSelection::setIfExchangeKeyIsAvailable(
        mainState_->user, ExchangeSelectionState::shared().exchangeList);
    const QList<Exchange> flagged = co_await std::move(flagging);
    // The flags belong to the shared entries too (a later look at the list sees the same answer).
    for (Exchange &listed : ExchangeSelectionState::shared().exchangeList) {
        for (const Exchange &checked : flagged) {
            if (checked.id == listed.id && checked.exchangeName == listed.exchangeName)
                listed.keyAvailable = checked.keyAvailable;
        }
    }
    QList<Exchange> offered;
    for (const Exchange &exchange : flagged) {
        if (exchange.keyAvailable)
            offered.append(exchange);
    }
    debugLog(QStringLiteral("Reloaded ExchangeDropdownList for keys setup by user ") + QString::number(offered.size()));
    co_return offered;
}

void ExchangeSelectorController::choose(const Exchange &exchange)
{
    mainState_->selectExchange(exchange.exchangeName);
    ExchangeSelectionState::shared().selectedExchange = exchange;
    redraw();
    mainState_->userOverview.invalidateCache();
    exchangeUpdated();
}
