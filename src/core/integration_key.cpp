/*
 * Turns enum members into the texts used as object names and in debug output. getKey is the one
 * place where a member becomes text; toString puts the type's name before it, and the stream
 * operator prints what toString gives. The list in all() is written by hand beside that switch, so
 * a new member has to be entered in the enum, in the list and in the switch.
 */
#include "core/integration_key.h"

namespace IntegrationKeys {

// Hands out a reference to one shared list, so a call copies nothing. The compiler does not notice
// a member left out of the list: code that walks all() would just pass over it.
const QList<IntegrationKey> &all()
{
    // Built on the first call, once even when several threads arrive together. The order is the
    // enum's, not the alphabet's: buttonAnzahl100Percent follows buttonAnzahl75Percent, so a
    // binary search by key text could miss members.
    static const QList<IntegrationKey> members = {
        IntegrationKey::aboutApp,
        IntegrationKey::addExchangeButton,
        IntegrationKey::anzahlTextFieldChangeBaseCurrency,
        IntegrationKey::assetCard,
        IntegrationKey::bottom,
        IntegrationKey::buttonAnzahl25Percent,
        IntegrationKey::buttonAnzahl50Percent,
        IntegrationKey::buttonAnzahl75Percent,
        IntegrationKey::buttonAnzahl100Percent,
        IntegrationKey::buttonLogin,
        IntegrationKey::buttonSell,
        IntegrationKey::buyAgain,
        IntegrationKey::deposit,
        IntegrationKey::enableAskForPinBuyAndSell,
        IntegrationKey::enableInAppBiometrics,
        IntegrationKey::enablePriceChangeNotifications,
        IntegrationKey::exportApiKeyButton,
        IntegrationKey::faq,
        IntegrationKey::forgotPasswordButton,
        IntegrationKey::generateHistoryPDF,
        IntegrationKey::hideBalance,
        IntegrationKey::manageApiKeyButtonTabBar,
        IntegrationKey::manageApiKeys,
        IntegrationKey::selectExchangeWidget,
        IntegrationKey::selectYearWidget,
        IntegrationKey::settings,
        IntegrationKey::showApiKeyValue,
        IntegrationKey::showChart,
        IntegrationKey::signupButton,
        IntegrationKey::sortByAll,
        IntegrationKey::sortByLosers,
        IntegrationKey::sortByWinners,
        IntegrationKey::textField,
        IntegrationKey::textFieldHistorySearch,
        IntegrationKey::textFieldRegisterEmail,
        IntegrationKey::textFieldRegisterPassword,
        IntegrationKey::textFieldTickerInfoSearch,
        IntegrationKey::textRegister,
        IntegrationKey::tickerInfoCard,
        IntegrationKey::withdraw,
    };
    return members;
}

// The literals are independent of the enumerators: renaming a member leaves its old text behind
// until the literal is changed too.
QString getKey(IntegrationKey key)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a member missing here.
    switch (key) {
    case IntegrationKey::aboutApp:
        return QStringLiteral("aboutApp");
    case IntegrationKey::addExchangeButton:
        return QStringLiteral("addExchangeButton");
    case IntegrationKey::anzahlTextFieldChangeBaseCurrency:
        return QStringLiteral("anzahlTextFieldChangeBaseCurrency");
    case IntegrationKey::assetCard:
        return QStringLiteral("assetCard");
    case IntegrationKey::bottom:
        return QStringLiteral("bottom");
    case IntegrationKey::buttonAnzahl25Percent:
        return QStringLiteral("buttonAnzahl25Percent");
    case IntegrationKey::buttonAnzahl50Percent:
        return QStringLiteral("buttonAnzahl50Percent");
    case IntegrationKey::buttonAnzahl75Percent:
        return QStringLiteral("buttonAnzahl75Percent");
    case IntegrationKey::buttonAnzahl100Percent:
        return QStringLiteral("buttonAnzahl100Percent");
    case IntegrationKey::buttonLogin:
        return QStringLiteral("buttonLogin");
    case IntegrationKey::buttonSell:
        return QStringLiteral("buttonSell");
    case IntegrationKey::buyAgain:
        return QStringLiteral("buyAgain");
    case IntegrationKey::deposit:
        return QStringLiteral("deposit");
    case IntegrationKey::enableAskForPinBuyAndSell:
        return QStringLiteral("enableAskForPinBuyAndSell");
    case IntegrationKey::enableInAppBiometrics:
        return QStringLiteral("enableInAppBiometrics");
    case IntegrationKey::enablePriceChangeNotifications:
        return QStringLiteral("enablePriceChangeNotifications");
    case IntegrationKey::exportApiKeyButton:
        return QStringLiteral("exportApiKeyButton");
    case IntegrationKey::faq:
        return QStringLiteral("faq");
    case IntegrationKey::forgotPasswordButton:
        return QStringLiteral("forgotPasswordButton");
    case IntegrationKey::generateHistoryPDF:
        return QStringLiteral("generateHistoryPDF");
    case IntegrationKey::hideBalance:
        return QStringLiteral("hideBalance");
    case IntegrationKey::manageApiKeyButtonTabBar:
        return QStringLiteral("manageApiKeyButtonTabBar");
    case IntegrationKey::manageApiKeys:
        return QStringLiteral("manageApiKeys");
    case IntegrationKey::selectExchangeWidget:
        return QStringLiteral("selectExchangeWidget");
    case IntegrationKey::selectYearWidget:
        return QStringLiteral("selectYearWidget");
    case IntegrationKey::settings:
        return QStringLiteral("settings");
    case IntegrationKey::showApiKeyValue:
        return QStringLiteral("showApiKeyValue");
    case IntegrationKey::showChart:
        return QStringLiteral("showChart");
    case IntegrationKey::signupButton:
        return QStringLiteral("signupButton");
    case IntegrationKey::sortByAll:
        return QStringLiteral("sortByAll");
    case IntegrationKey::sortByLosers:
        return QStringLiteral("sortByLosers");
    case IntegrationKey::sortByWinners:
        return QStringLiteral("sortByWinners");
    // This text is also the beginning of others, such as textFieldHistorySearch, so keys have to
    // be compared whole, not by prefix.
    case IntegrationKey::textField:
        return QStringLiteral("textField");
    case IntegrationKey::textFieldHistorySearch:
        return QStringLiteral("textFieldHistorySearch");
    case IntegrationKey::textFieldRegisterEmail:
        return QStringLiteral("textFieldRegisterEmail");
    case IntegrationKey::textFieldRegisterPassword:
        return QStringLiteral("textFieldRegisterPassword");
    case IntegrationKey::textFieldTickerInfoSearch:
        return QStringLiteral("textFieldTickerInfoSearch");
    case IntegrationKey::textRegister:
        return QStringLiteral("textRegister");
    case IntegrationKey::tickerInfoCard:
        return QStringLiteral("tickerInfoCard");
    case IntegrationKey::withdraw:
        return QStringLiteral("withdraw");
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum. The null
    // QString returned is also empty, and toString then gives just "IntegrationKey.".
    return {};
}

QString toString(IntegrationKey key) { return QStringLiteral("IntegrationKey.") + getKey(key); }

} // namespace IntegrationKeys

// Stands outside the namespace, beside the enum, so that argument-dependent lookup finds it
// wherever a key is streamed.
QDebug operator<<(QDebug debug, IntegrationKey key)
{
    // Puts the stream's quoting and spacing back at the end; without it the switches below would
    // also change what the caller prints next.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << IntegrationKeys::toString(key);
    return debug;
}
