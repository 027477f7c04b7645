#pragma once
// The world of a money screen's tests: the account fixture's, with English texts, a top snack bar that
// stays until another replaces it, and a bare root page under the screen. The test gives `state` its
// connector and pushes the screen, keeping the push's result in `result`.
#include "account_fixture.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/submit_slider_button.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class MoneyScreenFixture : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        navigator->replace(new QWidget);
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }

    // The slide control of the screen, pushed to its end.
    static void slide(QWidget *page) { page->findChild<SubmitSliderButton *>()->submit(); }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    std::shared_ptr<MainState> state;
    std::optional<QCoro::Task<QVariant>> result;
    const AppLocalizations *previousTexts = nullptr;
};
