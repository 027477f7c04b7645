/*
 * Turns an exchange name into the ordered steps of its setup guide, each with a number, a picture
 * path and a text. tutorialSteps picks the texts and stepsOf pairs them with pictures by position,
 * so the length of the text list sets how many steps there are. An exchange without a guide gives
 * an empty list.
 */
#include "ui/keys/tutorial_steps.h"

#include "l10n/app_localizations.h"

namespace TutorialSteps {

QString imagePath(const QString &exchangeName, int number)
{
    const QString name = exchangeName.toLower();
    // The first arg fills both %1 markers and the number is padded to two digits: Kraken with 3
    // gives assets/images/tutorial/kraken/kraken-step-03.png.
    return QStringLiteral("assets/images/tutorial/%1/%1-step-%2.png").arg(name).arg(number, 2, 10, QLatin1Char('0'));
}

QString resourcePath(const QString &assetPath)
{
    static const QString prefix = QStringLiteral("assets/");
    // Only a leading assets/ is dropped: assets/images/a.png becomes :/images/a.png, and
    // images/a.png gives the same result.
    return QStringLiteral(":/") + (assetPath.startsWith(prefix) ? assetPath.mid(prefix.size()) : assetPath);
}

} // namespace TutorialSteps

namespace {

QList<TutorialStepData> stepsOf(const QString &name, const QStringList &texts)
{
    QList<TutorialStepData> steps;
    for (int i = 0; i < texts.size(); ++i)
        steps.append(TutorialStepData{i + 1, TutorialSteps::imagePath(name, i + 1), texts.at(i)});
    return steps;
}

} // namespace

QList<TutorialStepData> tutorialSteps(const QString &exchangeName, const AppLocalizations &texts,
                                      const QString &relayAddress)
{
    const QString name = exchangeName.toLower();
    if (name == QLatin1String("kraken")) {
        return stepsOf(name, {texts.signInWithKraken(), texts.pressSettingsButton(), texts.pressApiButton(),
                              texts.krakenKeyPermissions(relayAddress), texts.copyApiKeyAndPrivateKey()});
    }
    if (name == QLatin1String("binance")) {
        // Binance's pages speak for themselves: pictures only.
        return stepsOf(name, QStringList(9, QString()));
    }
    if (name == QLatin1String("coinbase")) {
        // The permission text ends with a blank already; a second one stands before the address.
        return stepsOf(name, {texts.clickLinkToApiSettings(),
                              texts.binanceKeyPermissions() + QLatin1Char(' ') + relayAddress,
                              texts.pressComplete2fa(), texts.copyOrganizationsKey()});
    }
    return {};
}
