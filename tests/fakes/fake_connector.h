#pragma once
// A connector that never reaches an exchange, for the application state and the exchange selection:
// its name, whether a key pair is "stored" and the base currency's symbol are set by the test, and a
// shared log records every connector built and every key check, in order.
#include "api/i_exchange_api.h"
#include "model/user.h"
#include "state/connector_registry.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

struct FakeConnectorWorld
{
    // Lower-case exchange names whose key pair counts as stored.
    QSet<QString> keysStored;
    // "create:<name>" and "check:<name>" in the order they happened.
    QStringList log;
    QString symbol = QStringLiteral("€");
    // When set, key checks wait until released (a checker stays pending while the test closes a view).
    bool holdChecks = false;
    int releasedChecks = 0;
};

class FakeConnector : public IExchangeAPI
{
public:
    FakeConnector(QString name, User user, std::shared_ptr<FakeConnectorWorld> world);

    const QString &name() const { return name_; }
    const User &user() const { return user_; }

    QString getExchangeName() const override { return name_; }
    QString getBaseCurrency() const override;
    QString getBaseCurrencySymbol() const override { return world_->symbol; }
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("EUR"); }
    QCoro::Task<bool> isApiKeySetup() override;
    void readApiKey() override {}
    QCoro::Task<bool> testApiKey(QString, QString) override;
    QCoro::Task<AmountMap> getAccountBalanceMap() override;
    QCoro::Task<TickerPrice> getTicker(QString) override;
    QCoro::Task<QList<OHLCData>> getOHLC(QString, int) override;
    QCoro::Task<HttpResponse> buy(TickerInfo, QString, std::optional<double>) override;
    QCoro::Task<HttpResponse> sell(Order, QString) override;
    void openTxInBrowser(QString) override {}

    // A registry whose six names build fake connectors of the given world. Names of `only` (when not
    // empty) are the only ones registered.
    static ConnectorRegistry registry(std::shared_ptr<FakeConnectorWorld> world, const QStringList &only = {});

private:
    QString name_;
    User user_;
    std::shared_ptr<FakeConnectorWorld> world_;
};
