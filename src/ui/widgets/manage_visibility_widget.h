#pragma once
// The eye of the app bars that hides or shows the balances of the signed-in user. The flag lives in
// the state's UserOverview for this sign-in only; the owner's callback makes the owner redraw.
#include <QToolButton>

#include <functional>
#include <memory>

class MainState;

class ManageVisibilityWidget : public QToolButton
{
    Q_OBJECT
public:
    ManageVisibilityWidget(std::shared_ptr<MainState> state, std::function<void()> onChanged, QWidget *parent = nullptr);

    void toggle();

private:
    void refresh();

    std::shared_ptr<MainState> state_;
    std::function<void()> onChanged_;
};
