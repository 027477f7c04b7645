#pragma once
// Turns an exchange name into a new connector for a user. Each supported exchange registers one
// factory under its lower-case name, all in one place (connector_registry.cpp), so the rest of the
// application never names a connector class.
//
// The process-wide registry is replaceable as a whole: tests put fake connectors behind the names.
#include "api/i_exchange_api.h"
#include "model/user.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

using ConnectorFactory = std::function<std::shared_ptr<IExchangeAPI>(const User &user)>;

class ConnectorRegistry
{
public:
    // The exchanges the application knows, lower case, in the order names are matched.
    static const QStringList &supportedNames();

    // The connectors built into the application.
    static ConnectorRegistry builtIn();
    static const ConnectorRegistry &shared();
    static void setShared(ConnectorRegistry registry);
    // Back to builtIn().
    static void resetShared();

    void add(const QString &name, ConnectorFactory factory);
    bool has(const QString &name) const;
    // A new connector for the name in any letter case; nullptr when no connector has that name.
    std::shared_ptr<IExchangeAPI> create(const QString &name, const User &user) const;
    // Supported names without a registered connector.
    QStringList missing() const;

private:
    QHash<QString, ConnectorFactory> factories_;
};
