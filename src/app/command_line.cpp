#include "app/command_line.h"

#include "api/exchanges/binance_api.h"
#include "api/exchanges/bingx_api.h"
#include "api/exchanges/bitrue_api.h"
#include "api/exchanges/coinbase_api.h"
#include "api/exchanges/kraken_api.h"
#include "api/exchanges/kucoin_api.h"
#include "api/http_client.h"
#include "core/debug_log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

namespace {

const QString kBackendUrl = QStringLiteral("backend-url");
const QString kExchangeHost = QStringLiteral("exchange-host");
const QString kImageUrl = QStringLiteral("image-url");

// A password written into an address is masked in every later log line, whatever writes it (a
// second line of defence behind the masked addresses below).
void registerPasswordOf(const QString &address)
{
    const QString password = QUrl(address).password();
    if (!password.isEmpty())
        DebugLog::registerSecret(password);
}

bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// The options the toolkit's application object takes for itself; they are accepted here unseen so that
// parsing ahead of it refuses none of them.
void addToolkitOptions(QCommandLineParser &parser)
{
    static const char *const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                                            "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style",
                                            "stylesheet", "display", "geometry", "title", "name", "visual", "ncols", "cmap"};
    static const char *const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char *name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

BackendOptions AddressOverrides::backendOptions() const
{
    BackendOptions options;
    if (backendUrl)
        options.baseUrl = *backendUrl;
    return options;
}

ConnectorRegistry AddressOverrides::connectorRegistry() const
{
    const BackendOptions backend = backendOptions();
    const QMap<QString, QString> hosts = exchangeHosts;
    ConnectorRegistry registry;
    registry.add(QStringLiteral("kraken"), [backend, hosts](const User &user) -> std::shared_ptr<IExchangeAPI> {
        KrakenOptions options;
        options.backendOptions = backend;
        if (hosts.contains(QStringLiteral("kraken")))
            options.baseUrl = hosts.value(QStringLiteral("kraken"));
        return KrakenAPI::create(user, options);
    });
    // The three connectors that share one option set.
    const auto signedOptions = [backend, hosts](const QString &name) {
        ExchangeConnectorOptions options;
        options.backend = backend;
        options.exchangeUrl = hosts.value(name); // empty: the build setting
        return options;
    };
    registry.add(QStringLiteral("binance"), [signedOptions](const User &user) -> std::shared_ptr<IExchangeAPI> {
        return BinanceAPI::create(user, signedOptions(QStringLiteral("binance")));
    });
    registry.add(QStringLiteral("kucoin"), [signedOptions](const User &user) -> std::shared_ptr<IExchangeAPI> {
        return KucoinAPI::create(user, signedOptions(QStringLiteral("kucoin")));
    });
    registry.add(QStringLiteral("bingx"), [signedOptions](const User &user) -> std::shared_ptr<IExchangeAPI> {
        return BingXAPI::create(user, signedOptions(QStringLiteral("bingx")));
    });
    registry.add(QStringLiteral("bitrue"), [backend, hosts](const User &user) -> std::shared_ptr<IExchangeAPI> {
        BitrueOptions options;
        options.backendOptions = backend;
        if (hosts.contains(QStringLiteral("bitrue")))
            options.baseUrl = hosts.value(QStringLiteral("bitrue"));
        return BitrueAPI::create(user, options);
    });
    registry.add(QStringLiteral("coinbase"), [backend, hosts](const User &user) -> std::shared_ptr<IExchangeAPI> {
        CoinbaseOptions options;
        options.backendOptions = backend;
        // One name for Coinbase's two hosts: a stand-in serves both.
        if (hosts.contains(QStringLiteral("coinbase"))) {
            options.brokerageUrl = hosts.value(QStringLiteral("coinbase"));
            options.marketUrl = hosts.value(QStringLiteral("coinbase"));
        }
        return CoinbaseAPI::create(user, options);
    });
    return registry;
}

void AddressOverrides::log() const
{
    // An address may carry a user name and password ("https://user:secret@host"): never into the log.
    if (backendUrl)
        debugLog(QStringLiteral("Backend address overridden: ") + HttpClient::loggableAddress(*backendUrl));
    for (auto it = exchangeHosts.constBegin(); it != exchangeHosts.constEnd(); ++it)
        debugLog(QStringLiteral("Exchange host overridden: %1 = %2").arg(it.key(), HttpClient::loggableAddress(it.value())));
    if (placeholderImageUrl)
        debugLog(QStringLiteral("Placeholder image address overridden: ") + HttpClient::loggableAddress(*placeholderImageUrl));
}

namespace CommandLine {

QStringList arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

StartRequest parse(const QStringList &arguments)
{
    StartRequest request;
    QCommandLineParser parser;
    // "-platform xcb" is one option with a value, as the toolkit reads it, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addOptions(parser);
    addToolkitOptions(parser);
    const QString program = arguments.isEmpty() ? QStringLiteral("tavolin") : arguments.constFirst();
    if (!parser.parse(arguments)) {
        request.exitCode = 2;
        request.standardError = program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\nTry '")
                                + program + QStringLiteral(" --help' for the options.\n");
        return request;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        request.exitCode = 0;
        // Without an application object the parser cannot name the program itself.
        request.standardOutput = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return request;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        request.exitCode = 0;
        request.standardOutput =
            QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return request;
    }
    QStringList errors;
    request.addresses = read(parser, errors);
    if (!errors.isEmpty()) {
        request.exitCode = 2;
        request.standardError = errors.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return request;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Tavolin: trade cryptocurrencies on your own exchange accounts."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(kBackendUrl, QStringLiteral("Address of the backend service."), QStringLiteral("URL")));
    parser.addOption(QCommandLineOption(
        kExchangeHost,
        QStringLiteral("REST host of an exchange, as NAME=URL; NAME is one of %1. Repeatable.")
            .arg(ConnectorRegistry::supportedNames().join(QStringLiteral(", "))),
        QStringLiteral("NAME=URL")));
    parser.addOption(QCommandLineOption(
        kImageUrl, QStringLiteral("Address of the placeholder coin logo shown where a coin has none."), QStringLiteral("URL")));
}

AddressOverrides read(const QCommandLineParser &parser, QStringList &errors)
{
    AddressOverrides overrides;
    if (parser.isSet(kBackendUrl)) {
        const QString url = parser.value(kBackendUrl);
        registerPasswordOf(url);
        if (isWebAddress(url))
            overrides.backendUrl = url;
        else
            errors.append(QStringLiteral("--backend-url: not an http(s) address: ") + HttpClient::loggableAddress(url));
    }
    for (const QString &value : parser.values(kExchangeHost)) {
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : value.left(equals).trimmed().toLower();
        const QString url = equals < 0 ? QString() : value.mid(equals + 1).trimmed();
        registerPasswordOf(url);
        if (equals < 0 || !ConnectorRegistry::supportedNames().contains(name)) {
            errors.append(QStringLiteral("--exchange-host: expected NAME=URL with NAME one of %1: %2")
                              .arg(ConnectorRegistry::supportedNames().join(QStringLiteral(", ")),
                                   equals < 0 ? HttpClient::loggableAddress(value) : value.left(equals + 1) + HttpClient::loggableAddress(url)));
            continue;
        }
        if (!isWebAddress(url)) {
            errors.append(QStringLiteral("--exchange-host: not an http(s) address: ") + value.left(equals + 1)
                          + HttpClient::loggableAddress(url));
            continue;
        }
        overrides.exchangeHosts.insert(name, url);
    }
    if (parser.isSet(kImageUrl)) {
        const QString url = parser.value(kImageUrl);
        registerPasswordOf(url);
        if (isWebAddress(url))
            overrides.placeholderImageUrl = url;
        else
            errors.append(QStringLiteral("--image-url: not an http(s) address: ") + HttpClient::loggableAddress(url));
    }
    return overrides;
}

} // namespace CommandLine
