#pragma once
// Test keys: screens give the control that a member names the member's key text as its objectName, so
// that interface tests find it with findChild. The key text of a member is its name.
#include <QDebug>
#include <QList>
#include <QString>

enum class IntegrationKey {
    aboutApp,
    addExchangeButton,
    anzahlTextFieldChangeBaseCurrency,
    assetCard,
    bottom,
    buttonAnzahl25Percent,
    buttonAnzahl50Percent,
    buttonAnzahl75Percent,
    buttonAnzahl100Percent,
    buttonLogin,
    buttonSell,
    buyAgain,
    deposit,
    enableAskForPinBuyAndSell,
    enableInAppBiometrics,
    enablePriceChangeNotifications,
    exportApiKeyButton,
    faq,
    forgotPasswordButton,
    generateHistoryPDF,
    hideBalance,
    manageApiKeyButtonTabBar,
    manageApiKeys,
    selectExchangeWidget,
    selectYearWidget,
    settings,
    showApiKeyValue,
    showChart,
    signupButton,
    sortByAll,
    sortByLosers,
    sortByWinners,
    textField,
    textFieldHistorySearch,
    textFieldRegisterEmail,
    textFieldRegisterPassword,
    textFieldTickerInfoSearch,
    textRegister,
    tickerInfoCard,
    withdraw,
};

namespace IntegrationKeys {

// Every member, in declaration order.
const QList<IntegrationKey> &all();

// The key text of a member (distinct per member): its name, e.g. "buttonLogin".
QString getKey(IntegrationKey key);

// The printed form: "IntegrationKey." and the member's name.
QString toString(IntegrationKey key);

} // namespace IntegrationKeys

QDebug operator<<(QDebug debug, IntegrationKey key);
