#include "ui/keys/api_key_controller.h"

#include "core/app_constants.h"
#include "core/auth_util.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "state/connector_registry.h"
#include "state/exchange_selection.h"
#include "state/exchange_util.h"
#include "ui/keys/api_key_rules.h"
#include "ui/kit/store_notices.h"
#include "ui/widgets/key_state_signal.h"

namespace {

// Runs on its own: a base currency that cannot be saved must not hold up or undo the stored pair. Once
// saved, a session still on that exchange takes it up at once (its connector reloads the setting and
// the session is renewed when the currency differs), so no screen goes on in the old currency.
QCoro::Task<void> saveBaseCurrencyDetached(std::shared_ptr<MainState> state, QString exchange,
                                           std::optional<qint64> baseCurrencyId)
{
    try {
        QCoro::Task<void> request = state->backendAPI->saveExchangeSettings(exchange, baseCurrencyId);
        co_await std::move(request);
    } catch (const std::exception &) {
        debugLog(QStringLiteral("Error: Couldn't save base currency"));
        co_return;
    }
    const std::shared_ptr<IExchangeAPI> connector = state->exchangeAPI();
    if (connector && connector->getExchangeName().compare(exchange, Qt::CaseInsensitive) == 0)
        state->loadSetting();
}

// Open selectors offer only exchanges with a stored pair; the one just stored is offered at once.
void markKeyAvailable(const QString &exchange)
{
    for (Exchange &entry : ExchangeSelectionState::shared().exchangeList) {
        if (entry.exchangeName.toLower() == exchange.toLower())
            entry.keyAvailable = true;
    }
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

std::shared_ptr<ApiKeyController> ApiKeyController::create(std::shared_ptr<MainState> state)
{
    return std::shared_ptr<ApiKeyController>(new ApiKeyController(std::move(state)));
}

ApiKeyController::ApiKeyController(std::shared_ptr<MainState> state) : state_(std::move(state)) {}

std::optional<ExchangeModel> ApiKeyController::currentModel() const
{
    for (const ExchangeModel &model : exchanges_) {
        if (model.exchangeName && *model.exchangeName == current_)
            return model;
    }
    return std::nullopt;
}

std::optional<ExchangeModel> ApiKeyController::selectTab(int index)
{
    if (index < 0 || index >= exchanges_.size())
        return std::nullopt;
    const ExchangeModel model = exchanges_.at(index);
    if (!model.exchangeName)
        return std::nullopt;
    debugLog(QStringLiteral("Exchange ") + *model.exchangeName + QStringLiteral(" - ") + flag(model.hasApiKey));
    ++ticket_;
    current_ = *model.exchangeName;
    baseCurrencyId_.reset();
    keySet_ = model.hasApiKey;
    lastTestPassed_.reset();
    return model;
}

QCoro::Task<std::optional<ApiKeyPair>> ApiKeyController::readPair(QString exchange, quint64 ticket)
{
    auto self = shared_from_this();
    ApiKeyPair pair;
    try {
        QCoro::Task<ApiKeyPair> read = state_->keyStorage.getExchange(exchange);
        pair = co_await std::move(read);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Reading the stored key pair failed: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    if (!isCurrent(ticket))
        co_return std::nullopt;
    co_return pair;
}

QCoro::Task<std::optional<ApiKeyPair>> ApiKeyController::loadOpeningPair()
{
    auto self = shared_from_this();
    const quint64 ticket = ticket_;
    QCoro::Task<std::optional<ApiKeyPair>> read = readPair(QStringLiteral("Kraken"), ticket);
    std::optional<ApiKeyPair> pair = co_await std::move(read);
    if (pair && pair->isSetup())
        keySet_ = true;
    co_return pair;
}

QCoro::Task<std::optional<ApiKeyPair>> ApiKeyController::loadStoredPair()
{
    auto self = shared_from_this();
    QCoro::Task<std::optional<ApiKeyPair>> read = readPair(current_, ticket_);
    std::optional<ApiKeyPair> pair = co_await std::move(read);
    co_return pair;
}

QCoro::Task<bool> ApiKeyController::loadExchanges()
{
    auto self = shared_from_this();
    try {
        QCoro::Task<QList<ExchangeModel>> request = state_->backendAPI->getExchangesModel();
        QList<ExchangeModel> models = co_await std::move(request);
        // One check after the other, as the selector does: each reads the one secure store.
        for (ExchangeModel &model : models) {
            std::shared_ptr<IExchangeAPI> connector =
                ExchangeUtil::getExchangeApiByExchangeName(state_->user, model.exchangeName);
            try {
                QCoro::Task<bool> check = connector->isApiKeySetup();
                model.hasApiKey = co_await std::move(check);
            } catch (const StoreException &e) {
                // No keyring (or a damaged one): the tabs still come, none with a stored pair, and the
                // screen says why.
                debugLog(QStringLiteral("Key pair of ") + model.exchangeName.value_or(QString())
                         + QStringLiteral(" not readable: ") + QString::fromUtf8(e.what()));
                model.hasApiKey = false;
                storeNotice_ = StoreNotices::forError(e);
            }
        }
        exchanges_ = std::move(models);
        co_return true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Loading the exchanges failed: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> ApiKeyController::loadExchangeSettings()
{
    auto self = shared_from_this();
    const quint64 ticket = ticket_;
    try {
        QCoro::Task<ExchangeSetting> request = state_->backendAPI->getExchangeSetting(current_);
        const ExchangeSetting setting = co_await std::move(request);
        if (!isCurrent(ticket))
            co_return false;
        baseCurrencyId_ = setting.baseCurrency.id;
        co_return true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Loading the exchange setting failed: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<std::optional<ApiKeyPair>> ApiKeyController::loadCloudCopy()
{
    auto self = shared_from_this();
    const quint64 ticket = ticket_;
    const QString exchange = current_;
    try {
        QCoro::Task<SecureStoreItem> request = state_->backendAPI->getSecureStoreItem(exchange);
        const SecureStoreItem item = co_await std::move(request);
        if (!isCurrent(ticket))
            co_return std::nullopt;
        // The name inside the text is whatever the uploader wrote; the pair belongs to this tab.
        const ApiKeyPair stored = ApiKeyPair::fromCSV(item.decryptValue(state_->user.password));
        co_return ApiKeyPair(stored.apiKey, stored.apiSecret, exchange);
    } catch (const std::exception &) {
        // No copy, another password, or no pair inside: the form simply stays as it is. The reason
        // is not logged, as it might quote the deciphered text.
        debugLog(QStringLiteral("No usable cloud copy for ") + exchange);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ApiKeyPair>> ApiKeyController::loadTesterCredentials()
{
    auto self = shared_from_this();
    if (!AppConstants::isTesterAccount(state_->user.email))
        co_return std::nullopt;
    const quint64 ticket = ticket_;
    try {
        QCoro::Task<Json> request = state_->backendAPI->getTestCredentials();
        const Json answer = co_await std::move(request);
        if (!isCurrent(ticket) || !answer.is_object())
            co_return std::nullopt;
        const Json key = answer.value("apiKey", Json());
        const Json secret = answer.value("apiSecret", Json());
        if (!key.is_string() || !secret.is_string())
            co_return std::nullopt;
        co_return ApiKeyPair(QString::fromStdString(key.get<std::string>()),
                             QString::fromStdString(secret.get<std::string>()), current_);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Loading the review credentials failed: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<ApiKeyController::SaveResult> ApiKeyController::save(QString apiKey, QString apiSecret)
{
    auto self = shared_from_this();
    if (saving_)
        co_return SaveResult::ignored;
    saving_ = true;
    const QString key = ApiKeyRules::trimmedKeyText(apiKey);
    const QString secret = ApiKeyRules::trimmedKeyText(apiSecret);
    // What is tested is what gets stored: a tab change while the test runs does not redirect it.
    const QString exchange = current_;
    const std::optional<qint64> baseCurrencyId = baseCurrencyId_;

    // The test runs on a connector of its own: the session goes on trading on its exchange with its
    // pair, and becomes this one's only once the pair is stored.
    std::shared_ptr<IExchangeAPI> candidate = ConnectorRegistry::shared().create(exchange, state_->user);
    bool valid = false;
    try {
        if (candidate) {
            QCoro::Task<bool> test = candidate->testApiKey(key, secret);
            valid = co_await std::move(test);
        }
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Key test failed: ") + QString::fromUtf8(e.what()));
    }
    saving_ = false;
    debugLog(QStringLiteral("ApiKeyValid: ") + flag(valid));
    if (exchange == current_)
        lastTestPassed_ = valid;

    if (!valid)
        co_return SaveResult::refused;

    try {
        QCoro::Task<void> store = state_->keyStorage.saveApiKey(exchange, key, secret);
        co_await std::move(store);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Storing the key pair failed: ") + QString::fromUtf8(e.what()));
        co_return SaveResult::storeFailed;
    }
    debugLog(QStringLiteral("Key pair stored for ") + exchange);
    state_->appPrefs.setApiKeySetup();
    markKeyAvailable(exchange);
    // A new session on a connector that reads the pair just stored.
    state_->selectExchange(exchange);
    saveBaseCurrencyDetached(state_, exchange, baseCurrencyId);
    emit KeyStateSignal::shared().changed();
    co_return SaveResult::saved;
}

QCoro::Task<void> ApiKeyController::deletePair()
{
    auto self = shared_from_this();
    const QString exchange = current_;
    QCoro::Task<KeyStorage::Profile> selected = state_->keyStorage.getSelectedProfile();
    const KeyStorage::Profile profile = co_await std::move(selected);
    QCoro::Task<void> removal = state_->keyStorage.deleteApiKey(exchange, profile);
    co_await std::move(removal);
    debugLog(QStringLiteral("Key was deleted"));
    // A deleted pair trades no more: a session on it moves on before anyone is told it is gone.
    QCoro::Task<void> leaving = ExchangeSelection::leaveRemovedExchange(state_, exchange);
    co_await std::move(leaving);
    emit KeyStateSignal::shared().changed();
}

QCoro::Task<bool> ApiKeyController::mayToggleSecret(bool secretHidden, const AppLocalizations *texts)
{
    if (!secretHidden)
        co_return true;
    QCoro::Task<bool> check = AuthUtil::checkAuth(texts);
    const bool admitted = co_await std::move(check);
    co_return admitted;
}
