#pragma once
// The settings page: the three security and notification switches, the theme chooser, the
// password-reset e-mail and the account deletion behind the typed confirmation.
//
// Each switch writes its one preference and then shows what the store holds for all three; before
// the page's preferences are open a flip writes nothing. The two security switches turn off only past
// the gate (AuthUtil::checkAuth); turning them on asks nothing.
#include "storage/app_prefs.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class ProfileButton;
class SelectThemeForm;
class ToggleSwitch;

class Settings : public QWidget
{
    Q_OBJECT
public:
    Settings(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    ToggleSwitch *extraSecuritySwitch() const { return extraSecurity_; }
    ToggleSwitch *pinOnBuySellSwitch() const { return pinOnBuySell_; }
    ToggleSwitch *notificationsSwitch() const { return notifications_; }
    SelectThemeForm *themeForm() const { return themeForm_; }

    void loadSettings();
    void resetPassword();
    void deleteAccount();

private:
    ToggleSwitch *getSetting(QWidget *parent, const QString &key, const QString &label,
                             std::function<void(bool)> write, bool guarded = false);
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    AppPrefs prefs_;
    ToggleSwitch *extraSecurity_ = nullptr;
    ToggleSwitch *pinOnBuySell_ = nullptr;
    ToggleSwitch *notifications_ = nullptr;
    SelectThemeForm *themeForm_ = nullptr;
    QWidget *card_ = nullptr;
};
