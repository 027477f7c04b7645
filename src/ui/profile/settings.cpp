/*
 * Builds a scrolling page of switches, a theme chooser and two account actions, and keeps the
 * switches equal to what the preferences hold rather than to what was last clicked. getSetting
 * makes each switch row; a click goes to its write function or, for a guarded switch being turned
 * off, first through AuthUtil::checkAuth, and ends in loadSettings, which rereads all three
 * values. Password reset and account deletion share one pattern: a dialog, then a backend request
 * only on an explicit yes, then a snack bar. Asynchronous steps run through runFor with the page
 * as context, and applyColours runs again at each theme change.
 */
#include "ui/profile/settings.h"

#include "core/auth_util.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/nav/navigator.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/shell_icons.h"
#include "ui/profile/select_theme_form.h"
#include "ui/profile/setting_header.h"
#include "ui/profile/toggle_switch.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/profile_button.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString yesNo(const std::optional<bool> &answer)
{
    return answer ? (*answer ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
}
} // namespace

// The initialiser list follows the order of the members in the class: prefs_ comes after services_
// and is made from it, because the services parameter has already been moved from by then.
Settings::Settings(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), prefs_(services_.prefs())
{
    setObjectName(QStringLiteral("Settings"));
    setAutoFillBackground(true);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(services_.navigator, texts.settings(), false, this);
    bar->titleLabel()->setFont(themeFont(QStringLiteral("Manrope-Bold"), 15));
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("settingsScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    body->setObjectName(QStringLiteral("settingsBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(12, 16, 12, 16);
    card_ = new QFrame(body);
    card_->setObjectName(QStringLiteral("settingsCard"));
    auto *cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(10, 10, 10, 10);
    cardColumn->setSpacing(6);

    // getSetting appends its row to the card's layout, so the calls here, mixed with the addWidget
    // calls, fix the order from top to bottom, and cardColumn has to be installed on the card
    // before the first of them.
    cardColumn->addWidget(new SettingHeader(texts.security(), card_));
    extraSecurity_ = getSetting(card_, IntegrationKeys::getKey(IntegrationKey::enableInAppBiometrics), texts.enableInAppPin(),
                                [this](bool on) { prefs_.setExtraSecurityEnabled(on); }, true);
    pinOnBuySell_ = getSetting(card_, IntegrationKeys::getKey(IntegrationKey::enableAskForPinBuyAndSell),
                               texts.askForPinOnBuyAndSell(), [this](bool on) { prefs_.setEnableRequirePinOnBuyAndSell(on); }, true);
    // No guard here: this switch is written at once in both directions, while the two above pass
    // true and ask for proof when turned off.
    notifications_ = getSetting(card_, IntegrationKeys::getKey(IntegrationKey::enablePriceChangeNotifications),
                                texts.priceChangeNotifications(), [this](bool on) {
                                    prefs_.setEnablePriceChangeNotifications(on);
                                    debugLog(QStringLiteral("PriceNotifications: ") + (on ? QStringLiteral("true") : QStringLiteral("false")));
                                });
    themeForm_ = new SelectThemeForm(state_, card_);
    cardColumn->addWidget(themeForm_);
    cardColumn->addWidget(new SettingHeader(QStringLiteral("Danger Zone"), card_));
    auto *reset = new ProfileButton(texts.resetPassword(), [this] { resetPassword(); },
                                    ShellIcons::icon(ShellIcons::Kind::padlock, Qt::white), std::nullopt,
                                    QStringLiteral("resetPasswordButton"), card_);
    cardColumn->addWidget(reset);
    const QColor red = ColorNotifier::shared().colorDanger();
    auto *remove = new ProfileButton(texts.deleteAccount(), [this] { deleteAccount(); },
                                     ShellIcons::icon(ShellIcons::Kind::binCross, red), red,
                                     QStringLiteral("deleteAccountButton"), card_);
    remove->setDanger(true);
    cardColumn->addWidget(remove);
    cardColumn->addStretch(1);

    bodyColumn->addLayout(cappedRow(card_, 1100));
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Until the preferences are open every switch shows off.
    runFor(this, prefs_.init(), [this](AppPrefs *) { loadSettings(); },
           [](const std::exception &e) { debugLog(QStringLiteral("Preferences not opened: ") + QString::fromUtf8(e.what())); });
    // Has to come after the scroll area and the card exist: applyColours looks up the one by name
    // and uses the other through card_, neither with a null check.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &Settings::applyColours);
}

// Adds one labelled switch row to the parent's layout, which must already be set, and returns the
// switch for loadSettings to fill. The key becomes the switch's object name and, with "Row" added,
// the row's.
ToggleSwitch *Settings::getSetting(QWidget *parent, const QString &key, const QString &label,
                                   std::function<void(bool)> write, bool guarded)
{
    auto *row = new QWidget(parent);
    row->setObjectName(key + QStringLiteral("Row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 4, 20, 4);
    auto *text = new QLabel(label, row);
    text->setObjectName(QStringLiteral("settingLabel"));
    text->setFont(themeFont(QStringLiteral("Manrope-Medium"), 15));
    layout->addWidget(text, 1);
    auto *toggle = new ToggleSwitch(row);
    toggle->setObjectName(key);
    layout->addWidget(toggle);
    parent->layout()->addWidget(row);
    // clicked carries the state after the button has flipped itself. Traced for a guarded switch
    // stored as on: the click arrives with on == false, loadSettings puts the switch back to on,
    // and only an admitted check calls write(false) and rereads the store. Turning the same switch
    // on arrives with true and is written directly.
    connect(toggle, &QAbstractButton::clicked, this, [this, write = std::move(write), guarded](bool on) {
        if (!guarded || on) {
            write(on);
            loadSettings();
            return;
        }
        // Turning a security switch off needs the same proof the switch asks for: otherwise anyone at
        // the unlocked desktop could remove the gate. Until the answer the switch shows what is stored.
        loadSettings();
        // write is copied into the callback because the check may finish long after this click
        // handler has returned, and the handler keeps its own copy for later clicks.
        runFor(
            this, AuthUtil::checkAuth(&AppLocalizations::current()),
            [this, write](bool admitted) {
                debugLog(QStringLiteral("Security switch off ") + (admitted ? QStringLiteral("admitted") : QStringLiteral("refused")));
                if (admitted)
                    write(false);
                loadSettings();
            },
            [this](const std::exception &e) {
                debugLog(QStringLiteral("Authentication failed: ") + QString::fromUtf8(e.what()));
                loadSettings();
            });
    });
    return toggle;
}

// Copies the stored values into the switches, which must exist by then. setChecked emits toggled
// but not clicked, and getSetting listens to clicked, so a refresh never writes back to the
// preferences or starts another check.
void Settings::loadSettings()
{
    extraSecurity_->setChecked(prefs_.getExtraSecurityEnabled());
    pinOnBuySell_->setChecked(prefs_.getEnableRequirePinOnBuyAndSell());
    notifications_->setChecked(prefs_.getPriceChangeNotifications());
}

void Settings::resetPassword()
{
    runFor(this, showConfirmDialog(this, AppLocalizations::current().resetPasswordQuestion(), ColorNotifier::shared()),
           [this](const std::optional<bool> &answer) {
               debugLog(QStringLiteral("ResetPasswordResult: ") + yesNo(answer));
               // An optional without a value is unequal to true as well, so a missing answer stops
               // here just like a no.
               if (answer != true)
                   return;
               std::shared_ptr<BackendAPI> backend = state_->backendAPI;
               // A failure shows nothing; the user may press again.
               runFor(this, backend->resetPassword(state_->user.email), [this] {
                   showTopSnackbarMessage(AppLocalizations::current().pleaseCheckYourInbox(), SnackBarType::success, this);
               }, [](const std::exception &e) { debugLog(QStringLiteral("Password reset failed: ") + QString::fromUtf8(e.what())); });
           });
}

// Same two steps as resetPassword with a dialog of its own; success only shows a message, and the
// page neither signs out nor navigates away.
void Settings::deleteAccount()
{
    runFor(this, showTextFieldConfirmDialog(this, ColorNotifier::shared()), [this](const std::optional<bool> &answer) {
        debugLog(QStringLiteral("DeleteProfileResult: ") + yesNo(answer));
        if (answer != true)
            return;
        std::shared_ptr<BackendAPI> backend = state_->backendAPI;
        runFor(this, backend->deleteAccountRequest(), [this](const HttpResponse &) {
            showTopSnackbarMessage(AppLocalizations::current().deletionIn7Days(), SnackBarType::success, this);
        }, [](const std::exception &e) { debugLog(QStringLiteral("Account deletion failed: ") + QString::fromUtf8(e.what())); });
    });
}

void Settings::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The page fills its own background from the palette's Window role because autoFillBackground
    // is on; the scroll area and its body get the same colour by style sheet.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = colors.background().name(QColor::HexArgb);
    findChild<QScrollArea *>(QStringLiteral("settingsScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QWidget#settingsBody { background: %1; border: none; }").arg(bg));
    card_->setStyleSheet(QStringLiteral("QFrame#settingsCard { background: %1; border-radius: 12px; } QLabel#settingLabel { color: %2; }")
                             .arg(colors.assetCardColor().name(QColor::HexArgb), colors.textColor().name(QColor::HexArgb)));
}
