#pragma once
// The signed-out world of the account screens: the fake backend, fake connectors, an in-memory secure
// store, a preferences file of the test's own, a navigator over a bare stack and a hand-released delay.
#include "manual_delay.h"
#include "support/async.h"
#include "support/state_fixture.h"
#include "ui/nav/navigator.h"
#include "ui/kit/screen_services.h"
#include "api_key_openers.h"
#include "ui/shell/shell_openers.h"
#include "ui/shell/shell_pages.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

class AccountFixture : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        navigator = std::make_unique<Navigator>(&stack);
        // The pages of the main window are plain labels here: the window's wiring is what is tested.
        ShellPages::setFactory([](int index, const ShellPages::Context &) -> QWidget * {
            auto *page = new QLabel(ShellPages::pageName(index));
            page->setObjectName(ShellPages::pageName(index));
            return page;
        });
    }

    void TearDown() override
    {
        navigator.reset();
        ShellPages::resetFactory();
        StateFixture::TearDown();
    }

    ScreenServices services()
    {
        ScreenServices s;
        s.navigator = navigator.get();
        s.backendOptions.baseUrl = backend.baseUrl();
        s.keyStorage = KeyStorage(store);
        s.prefsPath = prefsPath();
        s.clock = [this] { return now; };
        s.delay = ManualDelay::source(delay);
        s.openUrl = [this](const QUrl &url) { opened.append(url); };
        s.openers = std::make_shared<const ApiKeyOpenersSeen>(&apiKeyScreensOpened);
        return s;
    }

    // The steps of a money story while its action runs. The user leaves the screen: it is closed and
    // deleted; answers whether it is gone.
    bool leaveScreen(QWidget *page)
    {
        QPointer<QWidget> watched(page);
        navigator->close(page);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }
    // The user opens another page (the chart) above the screen; the push must be kept until the end.
    QCoro::Task<QVariant> coverScreen() { return navigator->push(new QLabel(QStringLiteral("chart"))); }

    QString storedValue(const QString &key)
    {
        const SecureEntries entries = TestAsync::await(store->readAll());
        return entries.value(key);
    }

    QStackedWidget stack;
    std::unique_ptr<Navigator> navigator;
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    QList<QUrl> opened;
    int apiKeyScreensOpened = 0;
};
