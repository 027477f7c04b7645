/*
 * Finds out which exchanges have a stored key pair by building a connector for each listed name
 * and asking it, and uses the answers to pick an exchange or to fill a selector. The sign-in
 * choice and the flagging pass share connectorFor and hasStoredKey, awaiting one check after the
 * other. The flagged list lives in the process-wide ExchangeSelectionState, while the session is
 * changed through MainState. Other code can run during an await, so the functions work on copies,
 * and leaveRemovedExchange compares session ids before it moves the session.
 */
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
    // contains() is case-sensitive and the supported names are lower case, so "Kraken" has to
    // become "kraken" before the lookup.
    const QString name = exchangeName.toLower();
    if (!ConnectorRegistry::supportedNames().contains(name))
        return nullptr;
    // A supported name with no registered factory gives nullptr here too, so callers handle both
    // cases with one null test.
    return ConnectorRegistry::shared().create(name, user);
}

// Whether the connector's key pair is stored. A secure store that cannot be reached (no Secret Service)
// holds no key pair as far as the choice is concerned: the user can still sign in and work on Kraken.
QCoro::Task<bool> hasStoredKey(std::shared_ptr<IExchangeAPI> connector)
{
    // Only a StoreException becomes a plain "no"; any other exception goes on to the caller's
    // loop, which does not catch it, and ends that pass over the list.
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
    // Assigns into the existing object, so references handed out by shared() stay valid and now
    // show an empty list and no selection.
    shared() = ExchangeSelectionState{};
}

namespace ExchangeSelection {

// A secure store that cannot be reached counts as "no key pair stored" here (see hasStoredKey).
QCoro::Task<std::shared_ptr<IExchangeAPI>> getFirstSupportedExchange(User user, std::shared_ptr<BackendAPI> backend)
{
    QCoro::Task<QList<ExchangeModel>> request = backend->getExchangesModel();
    const QList<ExchangeModel> exchanges = co_await std::move(request);
    for (const ExchangeModel &entry : exchanges) {
        // The name is optional in the backend's model and is dereferenced just below.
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
    // Also reached for an empty list. The connector comes back although no pair was found for it,
    // and the helper throws rather than answer null.
    std::shared_ptr<IExchangeAPI> kraken = ExchangeUtil::getExchangeApiByExchangeName(user, QStringLiteral("kraken"));
    co_return kraken;
}

void resetExchangeList()
{
    ExchangeSelectionState::shared().exchangeList = QList<Exchange>();
}

QCoro::Task<void> leaveRemovedExchange(std::shared_ptr<MainState> state, QString removed)
{
    std::shared_ptr<IExchangeAPI> current = state->exchangeAPI();
    if (!current || current->getExchangeName().compare(removed, Qt::CaseInsensitive) != 0)
        co_return;
    // The session must not trade on the removed pair a moment longer, whatever the checks answer.
    state->selectNone();
    // Read after selectNone(), which gave the session a new id. If that id is 8 and the user picks
    // an exchange during the checks, the session gets a later one, isCurrentSession(8) is false
    // and the pick is kept.
    const quint64 none = state->sessionId();
    std::optional<Exchange> next;
    try {
        // A copy, so a reset or reload of the shared list during the awaits cannot disturb the
        // loop below. A list fetched here is not stored in the shared state.
        QList<Exchange> listed = ExchangeSelectionState::shared().exchangeList;
        if (listed.isEmpty()) {
            QCoro::Task<Json> request = state->backendAPI->getExchanges();
            const Json raw = co_await std::move(request);
            listed = Exchange::fromJsonList(raw);
        }
        QCoro::Task<QList<Exchange>> flagging = setIfExchangeKeyIsAvailable(state->user, listed);
        listed = co_await std::move(flagging);
        for (const Exchange &exchange : listed) {
            // The removed name is passed over even if its key check still answers yes.
            if (exchange.keyAvailable && exchange.exchangeName.compare(removed, Qt::CaseInsensitive) != 0) {
                next = exchange;
                break;
            }
        }
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("No exchange to move to after the key pair was deleted: ") + QString::fromUtf8(e.what()));
    }
    // Another choice made meanwhile (the user picked one, a pair was saved) stands.
    if (next && state->isCurrentSession(none)) {
        debugLog(QStringLiteral("The session moves to ") + next->exchangeName);
        state->selectExchange(*next);
    }
}

QCoro::Task<QList<Exchange>> setIfExchangeKeyIsAvailable(User user, QList<Exchange> exchanges)
{
    // The list is the coroutine's own copy, so this reference stays valid across the co_await.
    // Callers see the new flags only in the returned list.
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
    // The constructor is private, which rules out std::make_shared. The tasks call
    // shared_from_this(), so the object must be owned by a shared_ptr from the start.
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
    // redraw() and exchangeUpdated() test for empty callbacks, so a load still running completes
    // its state changes and merely skips the closed control.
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
    // Keeps the controller alive in the coroutine frame; otherwise members used after a co_await
    // could be gone once the control lets go of its pointer.
    auto self = shared_from_this();
    if (ExchangeSelectionState::shared().exchangeList.isEmpty()) {
        QCoro::Task<void> load = loadExchanges();
        co_await std::move(load);
    }
    // A load that found no key pair has not written the shared list. If it is still empty, the
    // answer is empty too and the next start() loads again.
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

    // With entries A (no pair), B (pair) and C (pair) and a session on C, first is B and trading
    // is C: C is shown and its session id stays. A session on A would move to B.
    const Exchange *first = nullptr;
    const Exchange *trading = nullptr;
    const std::shared_ptr<IExchangeAPI> connector = mainState_->exchangeAPI();
    for (const Exchange &exchange : loaded) {
        if (!exchange.keyAvailable)
            continue;
        if (!first)
            first = &exchange;
        if (!trading && connector && exchange.exchangeName.compare(connector->getExchangeName(), Qt::CaseInsensitive) == 0)
            trading = &exchange;
    }
    if (!first)
        co_return;

    mainState_->appPrefs.setApiKeySetup();
    // Copied rather than moved, because first and trading point into loaded and are still read
    // below.
    ExchangeSelectionState::shared().exchangeList = loaded;
    // What the selector shows is what trades: the session's own exchange while its pair is stored.
    if (trading)
        mainState_->showExchange(*trading);
    else
        mainState_->selectExchange(*first);
    redraw();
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
        // Matched by id and name, not by position, since the shared list may have changed during
        // the checks. Entries that were not checked keep their flag.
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
    // For a name with a connector, the session is replaced before this returns and only the
    // exchange setting arrives later, so both callbacks already see the new choice.
    mainState_->selectExchange(exchange);
    redraw();
    exchangeUpdated();
}
