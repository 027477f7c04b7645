#pragma once
// The small decisions of the API-key form, free of any widget: how a pasted secret is cleaned up,
// when the relay address and the KuCoin passphrase show, what Save sends and where each exchange
// lets the user create a key.
#include <QString>
#include <QUrl>

#include <optional>

namespace ApiKeyRules {

// Secrets copied out of JSON or a terminal often carry the two characters backslash and n where the
// exchange printed a line break (Coinbase's PEM keys); every such pair becomes a real line break.
QString replaceEscapedLineBreaks(const QString &text);

// The relay's address only matters while the user is still creating a key: it shows while the secret
// field is empty.
bool showsRelayLine(const QString &secretText);

// Only KuCoin signs a passphrase of ours; its key must be created with it, so only its form shows it.
bool showsPassphrase(const QString &exchangeName);

// Key and secret as they are tested and stored: without surrounding blanks and line breaks.
QString trimmedKeyText(const QString &text);

// The hosts of the exchanges' API-key pages (build settings; tests may pass their own).
struct ApiPageHosts
{
    QString kraken;
    QString binance;
    QString coinbase;
    QString bitrue;
    QString kucoin;
    QString bingx;

    static ApiPageHosts fromSettings();
};

// The page where the user creates a key at the named exchange (any letter case); empty for an
// exchange without one.
QUrl apiKeyPageUrl(const QString &exchangeName, const ApiPageHosts &hosts = ApiPageHosts::fromSettings());

// What the form's status line says about the exchange's key: nothing while no pair is stored and none
// was tested; the outcome of the last test made here; else the stored pair, which passed its test when
// it was saved.
enum class KeyStatus { none, functional, failed };
KeyStatus keyStatus(bool pairStored, std::optional<bool> lastTestPassed);

// The relay's fixed client address that every key must allow, and KuCoin's passphrase (build settings).
QString relayAddress();
QString kucoinPassphrase();

} // namespace ApiKeyRules
