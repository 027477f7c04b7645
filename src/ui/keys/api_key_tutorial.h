#pragma once
// The step-by-step guide to creating an API key at an exchange that works with the relay: which name,
// which permissions and which client address. Kraken, Binance and Coinbase have a guide; for any
// other exchange the page is empty below its app bar. Read-only; it returns nothing.
#include "ui/kit/screen_services.h"

#include <QString>
#include <QWidget>

#include <memory>

class MainState;
class TutorialStep;

class ApiKeyTutorial : public QWidget
{
    Q_OBJECT
public:
    ApiKeyTutorial(std::shared_ptr<MainState> mainState, QString exchangeName, ScreenServices services,
                   QWidget *parent = nullptr);

    const QString &exchangeName() const { return exchangeName_; }
    QList<TutorialStep *> steps() const;

private:
    void applyColours();

    QString exchangeName_;
    ScreenServices services_;
};
