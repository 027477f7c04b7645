#pragma once
// The decisions of API-key management, free of any widget: which exchange's form is shown, what is
// loaded into it (stored pair, cloud copy, review credentials, base currency), and what Save and
// Delete do with the stores, the backend and the connector.
//
// Held by std::shared_ptr: a running task keeps the controller alive, so the screen may close
// meanwhile (its runFor then drops the answer). Every load remembers the tab it was started for and
// answers nothing once the user has moved to another tab, so a late answer never lands in the fields
// of a different exchange.
#include "model/exchange_model.h"
#include "state/main_state.h"
#include "storage/api_key_pair.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppLocalizations;

class ApiKeyController : public std::enable_shared_from_this<ApiKeyController>
{
public:
    enum class SaveResult {
        ignored,     // a test was already running: nothing started
        refused,     // the exchange did not accept the pair (or the test failed): nothing stored
        storeFailed, // accepted, but the secure store failed: nothing else changed
        saved,       // stored for the selected profile, setup flag set, the session on that exchange
    };

    static std::shared_ptr<ApiKeyController> create(std::shared_ptr<MainState> state);

    const std::shared_ptr<MainState> &state() const { return state_; }
    // The tabs in the backend's order; one placeholder until the list has loaded.
    const QList<ExchangeModel> &exchanges() const { return exchanges_; }
    // The exchange every action of the form applies to.
    const QString &currentExchange() const { return current_; }
    std::optional<qint64> baseCurrencyId() const { return baseCurrencyId_; }
    void setBaseCurrencyId(std::optional<qint64> id) { baseCurrencyId_ = id; }
    bool keySet() const { return keySet_; }
    // The outcome of the last key test of the current exchange on this form; empty before any.
    std::optional<bool> lastTestPassed() const { return lastTestPassed_; }
    bool saving() const { return saving_; }
    // What the screen says when the secure store could not be read while the tabs loaded; empty when
    // it could.
    const QString &storeNotice() const { return storeNotice_; }

    // Each tab change starts a new ticket; answers for an older one are dropped.
    quint64 ticket() const { return ticket_; }
    bool isCurrent(quint64 ticket) const { return ticket == ticket_; }

    // The model shown for the current exchange (the first whose name matches exactly), if any.
    std::optional<ExchangeModel> currentModel() const;
    // A tab was chosen: switches the form to its exchange (base currency cleared, key set from the
    // list's check). Nothing happens for an index out of range or a model without a name.
    std::optional<ExchangeModel> selectTab(int index);

    // At opening: Kraken's stored pair; a complete one marks the key as set.
    QCoro::Task<std::optional<ApiKeyPair>> loadOpeningPair();
    // The current tab's stored pair (an empty pair when there is none).
    QCoro::Task<std::optional<ApiKeyPair>> loadStoredPair();
    // The tab list with each exchange's key check. Answers whether the list was replaced.
    QCoro::Task<bool> loadExchanges();
    // The current exchange's base currency. Answers whether it was applied.
    QCoro::Task<bool> loadExchangeSettings();
    // The copy the backend keeps for the current exchange, deciphered with the login password; nothing
    // when there is none, it does not decipher or read, or the tab changed.
    QCoro::Task<std::optional<ApiKeyPair>> loadCloudCopy();
    // The store-review account's pair from the backend; nothing for any other account or on failure.
    QCoro::Task<std::optional<ApiKeyPair>> loadTesterCredentials();

    // Tests the trimmed pair on a new connector of the current exchange, never the session's; when it
    // works, stores it and only then replaces the session by one on that exchange (then saves the base
    // currency, which the session takes up once saved). A refused test changes nothing.
    QCoro::Task<SaveResult> save(QString apiKey, QString apiSecret);
    // Removes the current exchange's pair of the selected profile; a store failure propagates. A
    // session trading on that pair moves to the next exchange with a stored pair, or to none, before
    // this completes.
    QCoro::Task<void> deletePair();
    // Showing the stored secret needs the local authentication; hiding it never does.
    static QCoro::Task<bool> mayToggleSecret(bool secretHidden, const AppLocalizations *texts);

private:
    explicit ApiKeyController(std::shared_ptr<MainState> state);
    QCoro::Task<std::optional<ApiKeyPair>> readPair(QString exchange, quint64 ticket);

    std::shared_ptr<MainState> state_;
    QList<ExchangeModel> exchanges_{ExchangeModel::empty()};
    QString current_ = QStringLiteral("Kraken");
    std::optional<qint64> baseCurrencyId_;
    bool keySet_ = false;
    std::optional<bool> lastTestPassed_;
    bool saving_ = false;
    quint64 ticket_ = 0;
    QString storeNotice_;
};
