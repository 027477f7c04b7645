/*
 * Builds a scrolling page of numbered steps, each with an image and a text, for one exchange. The
 * constructor does the work once: it asks tutorialSteps for the list that fits the name, the
 * current language and the relay address, and stacks one TutorialStep per entry. Afterwards only
 * applyColours runs again, whenever ColorNotifier reports a change.
 */
#include "ui/keys/api_key_tutorial.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "ui/nav/navigator.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/keys/api_key_rules.h"
#include "ui/keys/tutorial_step.h"
#include "ui/keys/tutorial_steps.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

ApiKeyTutorial::ApiKeyTutorial(std::shared_ptr<MainState> mainState, QString exchangeName, ScreenServices services,
                               QWidget *parent)
    : QWidget(parent), exchangeName_(std::move(exchangeName)), services_(std::move(services))
{
    setObjectName(QStringLiteral("ApiKeyTutorial"));
    // A child widget normally leaves its background to its parent; with this the page fills itself
    // with the Window colour that applyColours sets.
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new PushedPageBar(services_.navigator, QString(), false, this);
    // The state is moved into the title widget and no member keeps it, so mainState must not be
    // used below this line.
    bar->addLeading(new AppTitleWidget(std::move(mainState), bar));
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("tutorialScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    body->setObjectName(QStringLiteral("tutorialBody"));
    auto *steps = new QVBoxLayout(body);
    steps->setContentsMargins(10, 10, 10, 10);
    steps->setSpacing(0);
    const QList<TutorialStepData> data =
        tutorialSteps(exchangeName_, AppLocalizations::current(), ApiKeyRules::relayAddress());
    for (const TutorialStepData &step : data)
        steps->addWidget(new TutorialStep(step.number, step.image, step.text, body));
    if (!data.isEmpty())
        steps->addSpacing(10);
    steps->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ApiKeyTutorial::applyColours);
    debugLog(QStringLiteral("Page shown: ApiKeyTutorial"));
}

QList<TutorialStep *> ApiKeyTutorial::steps() const
{
    return findChildren<TutorialStep *>();
}

void ApiKeyTutorial::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    // No member holds the body, so its object name here and in the constructor must stay the same.
    // The id selector keeps the background from spreading to the steps inside.
    if (auto *body = findChild<QWidget *>(QStringLiteral("tutorialBody")))
        body->setStyleSheet(QStringLiteral("#tutorialBody { background: %1; }").arg(colors.background().name(QColor::HexArgb)));
}
