#pragma once
// The app bar of the Portfolio, Assets, Trade and History tabs: the title with the selected profile, then
// the feedback action, the hide-balances eye, the exchange selector and the (empty) notification widget.
#include <functional>
#include <memory>

class AppBar;
class AppTitleWidget;
class MainState;
class QWidget;

struct TabAppBar
{
    AppBar *bar = nullptr;
    AppTitleWidget *title = nullptr;

    // onVisibilityChanged: the eye was toggled; onExchangeChanged: another exchange was selected.
    static TabAppBar create(const std::shared_ptr<MainState> &state, std::function<void()> onVisibilityChanged,
                            std::function<void()> onExchangeChanged, QWidget *parent);
};
