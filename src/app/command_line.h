#pragma once
// The start options: where the backend service and the exchanges are, for running against a staging
// service or loopback fakes. Without them the build settings hold.
//   --backend-url URL          the backend service
//   --exchange-host NAME=URL   an exchange's REST host, NAME as the connectors name it ("kraken");
//                              repeatable
//   --image-url URL            the placeholder coin logo shown where a coin has none
#include "api/backend_api.h"
#include "state/connector_registry.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

struct AddressOverrides
{
    std::optional<QString> backendUrl;
    QMap<QString, QString> exchangeHosts; // lower-case name -> URL
    std::optional<QString> placeholderImageUrl;

    bool isEmpty() const { return !backendUrl && exchangeHosts.isEmpty() && !placeholderImageUrl; }
    // The backend client settings with the override applied.
    BackendOptions backendOptions() const;
    // The built-in connectors, each on its overridden host and backend address.
    ConnectorRegistry connectorRegistry() const;
    // One debug line per overridden address.
    void log() const;
};

// What the start options ask for, decided before any application object or window system exists.
struct StartRequest
{
    // Set: print the two texts and end with this code (--help, --version, a bad option).
    std::optional<int> exitCode;
    QString standardOutput;
    QString standardError;
    AddressOverrides addresses;
};

namespace CommandLine {

// The process's arguments as the application object would read them.
QStringList arguments(int argc, char **argv);
// Parses the arguments (the program first) without an application object: --help, --version and a bad
// option are answered here, so they work in a terminal without a display. The toolkit's own options
// (-platform, -style, ...) are accepted and left to the application object.
StartRequest parse(const QStringList &arguments);

// Declares the options (and --help, --version) on parser.
void addOptions(QCommandLineParser &parser);
// Reads the options of a processed parser; an unknown exchange name or an address that is no http(s)
// URL is an error (errors is filled, the result holds what was valid).
AddressOverrides read(const QCommandLineParser &parser, QStringList &errors);

} // namespace CommandLine
