#pragma once
// The steps of the API-key setup guide, free of any widget: which pictures and texts the guide of an
// exchange shows, in the language of the given texts.
#include <QList>
#include <QString>

class AppLocalizations;

struct TutorialStepData
{
    int number = 0;   // from 1
    QString image;    // the asset path, "assets/images/tutorial/kraken/kraken-step-01.png"
    QString text;     // may be empty

    bool operator==(const TutorialStepData &) const = default;
};

namespace TutorialSteps {

// The asset path of a step's picture: exchange in lower case, the number with two digits.
QString imagePath(const QString &exchangeName, int number);
// Where an asset path is found among the compiled-in resources (":/images/...").
QString resourcePath(const QString &assetPath);

} // namespace TutorialSteps

// The guide of an exchange (any letter case): Kraken, Binance and Coinbase have one; every other name
// answers no steps. relayAddress is the one client address the key must allow.
QList<TutorialStepData> tutorialSteps(const QString &exchangeName, const AppLocalizations &texts,
                                      const QString &relayAddress);
