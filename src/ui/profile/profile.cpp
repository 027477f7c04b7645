/*
 * Builds the account tab: a bar, a painted header with e-mail and version, a column of buttons and
 * a row of footer links, bound to methods of the tab or to a web address. Pages made here go
 * through push(), those from the screen openers, API keys aside, through whenClosed(); both redraw
 * title and header once the page is closed. Signing out asks first, clears the stored sign-in and
 * then restarts at the sign-in form, whether or not the clearing worked. Colours follow the shared
 * notifier.
 */
#include "ui/profile/profile.h"

#include "app_config.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/widgets/shell_icons.h"
#include "ui/widgets/user_feedback_icon.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/capped_width.h"
#include "ui/profile/connected_clients.h"
#include "ui/profile/manage_profiles_page.h"
#include "ui/profile/profile_rules.h"
#include "ui/profile/session_restart.h"
#include "ui/profile/settings.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/profile_button.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Holds no colour of its own: the decoration is painted afresh in every paint event, so update()
// from refresh() is enough to show a changed exchange tint.
class ProfileHeader : public QWidget
{
public:
    explicit ProfileHeader(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("profileHeader"));
        setFixedHeight(Profile::kHeaderHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SelectExchangeWidget::paintExchangeBoxDecoration(p, rect());
    }
};

// The transparent background lets the header's painted decoration show through behind the white
// text.
QLabel *headerLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(themeFont(QStringLiteral("Manrope-Bold"), 17));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

Profile::Profile(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(QStringLiteral("Profile"));
    setAutoFillBackground(true);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(this);
    title_ = new AppTitleWidget(state_, bar);
    bar->addLeading(title_);
    bar->addAction(new UserFeedbackIcon(state_));
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("profileScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    body->setObjectName(QStringLiteral("profileBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(8);

    header_ = new ProfileHeader(body);
    auto *headerColumn = new QVBoxLayout(header_);
    headerColumn->addStretch(1);
    email_ = headerLine(QStringLiteral("Email") + QStringLiteral(": ") + state_->user.email, header_);
    email_->setObjectName(QStringLiteral("profileEmail"));
    headerColumn->addWidget(email_);
    // The version the platform reports; the line stays empty while it reports none.
    const QString version = QCoreApplication::applicationVersion();
    version_ = headerLine(version.isEmpty() ? QString() : QStringLiteral("Version: ") + version, header_);
    version_->setObjectName(QStringLiteral("profileVersion"));
    headerColumn->addWidget(version_);
    headerColumn->addStretch(1);
    bodyColumn->addWidget(header_);

    auto *buttons = new QWidget(body);
    buttons->setObjectName(QStringLiteral("profileButtons"));
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(16, 0, 16, 0);
    buttonColumn->setSpacing(0);
    const QColor onButton = Qt::white;
    // Adds one button to the column and returns it, so that the caller can adjust it further, as
    // the sign-out line does. Without a colour the icon is white; with one, icon and button
    // receive the same. Locals are captured by reference, so the lambda must not outlive the
    // constructor.
    auto add = [&](const QString &label, std::function<void()> action, ShellIcons::Kind icon,
                   std::optional<QString> key, std::optional<QColor> colour = std::nullopt) {
        auto *button = new ProfileButton(label, std::move(action), ShellIcons::icon(icon, colour.value_or(onButton)), colour,
                                         std::move(key), buttons);
        buttonColumn->addWidget(button);
        return button;
    };
    add(texts.profiles(), [this] { openManageProfiles(); }, ShellIcons::Kind::person, kProfilesButton);
    // This button and the next open the same page; their keys tell them apart.
    add(texts.addExchange(), [this] { openApiKeys(); }, ShellIcons::Kind::share,
        IntegrationKeys::getKey(IntegrationKey::addExchangeButton));
    add(texts.manageApiKeys(), [this] { openApiKeys(); }, ShellIcons::Kind::padlock,
        IntegrationKeys::getKey(IntegrationKey::manageApiKeys));
    add(texts.settings(), [this] { openSettings(); }, ShellIcons::Kind::pencil,
        IntegrationKeys::getKey(IntegrationKey::settings));
    add(QStringLiteral("Wallet Assets"), [this] { openWalletAssets(); }, ShellIcons::Kind::chart, kWalletAssetsButton);
    add(texts.connectedClients(), [this] { openConnectedClients(); }, ShellIcons::Kind::share, kConnectedClientsButton);
    add(texts.signout(), [this] { signOut(); }, ShellIcons::Kind::chevronRight, kSignoutButton,
        ColorNotifier::shared().colorDanger())
        ->setDanger(true);
    bodyColumn->addLayout(cappedRow(buttons, kMaxWidth));

    footer_ = new QWidget(body);
    footer_->setObjectName(QStringLiteral("profileFooter"));
    auto *flow = new FlowLayout(footer_, 6);
    flow->setContentsMargins(16, 8, 16, 8);
    // The action is connected with the tab as context, so the connection ends with the tab whose
    // pointer the actions capture. The key becomes the object name.
    auto footerLink = [&](const QString &label, const QString &key, std::function<void()> action) {
        auto *link = new QPushButton(label, footer_);
        link->setObjectName(key);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QPushButton::clicked, this, std::move(action));
        flow->addWidget(link);
    };
    footerLink(texts.aboutApp(), IntegrationKeys::getKey(IntegrationKey::aboutApp), [this] { openAboutApp(); });
    footerLink(texts.faq(), IntegrationKeys::getKey(IntegrationKey::faq), [this] { openFaq(); });
    // The two legal texts are URLs handed to services_.open(), so no page is pushed and nothing is
    // redrawn afterwards.
    footerLink(texts.privacyPolicy(), kPrivacyButton,
               [this] { services_.open(QUrl(QString::fromUtf8(AppConfig::privacyUrl))); });
    footerLink(texts.termsOfUse(), kTermsButton, [this] { services_.open(QUrl(QString::fromUtf8(AppConfig::termsUrl))); });
    bodyColumn->addLayout(cappedRow(footer_, kMaxWidth));
    bodyColumn->addStretch(1);
    // Set last, because QScrollArea expects the body's layout to be in place before it takes the
    // widget.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Needs footer_ and the scroll area, so it comes after both are built; the signal then covers
    // later theme changes.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &Profile::applyColours);
}

// Takes ownership of page: with a navigator it is handed over, without one it is deleted here,
// since the callers create it without a parent and nobody else would free it. The returned task
// finishes with a value that is ignored; its end is what triggers refresh().
void Profile::push(QWidget *page)
{
    if (!services_.navigator) {
        delete page;
        return;
    }
    runFor(this, services_.navigator->push(page), [this](const QVariant &) { refresh(); });
}

// The opener has already been called when this runs, because its task is the argument; this method
// merely attaches the redraw. Without a navigator the task is dropped and no refresh() follows.
void Profile::whenClosed(QCoro::Task<QVariant> shown)
{
    if (!services_.navigator)
        return;
    runFor(this, std::move(shown), [this](const QVariant &) { refresh(); });
}

void Profile::openManageProfiles()
{
    push(new ManageProfilesPage(state_, services_));
}

void Profile::openApiKeys()
{
    // API-key management is opened the one way every screen opens it; the tab redraws when it is
    // shown again (a saved key may have changed the exchange's tint and the title).
    runFor(this, services_.opens().openApiKeys(services_, state_), [](const QVariant &) {});
}

void Profile::openSettings()
{
    push(new Settings(state_, services_));
}

void Profile::openWalletAssets()
{
    whenClosed(services_.opens().openWalletAssets(services_, state_));
}

void Profile::openConnectedClients()
{
    push(new ConnectedClients(services_.navigator));
}

void Profile::openAboutApp()
{
    whenClosed(services_.opens().openAboutApp(services_, state_));
}

void Profile::openFaq()
{
    whenClosed(services_.opens().openFaq(services_));
}

// Runs in three steps, each started from the callback of the one before: the question, the
// clearing of the stored sign-in, the restart.
void Profile::signOut()
{
    const AppLocalizations &texts = AppLocalizations::current();
    runFor(this, showConfirmDialog(this, texts.reallyLogout(), ColorNotifier::shared(), texts.confirm()),
           [this](const std::optional<bool> &answer) {
               // The answer is optional: a dialog that ends without one compares unequal to true,
               // like an explicit no, and the session goes on.
               if (answer != true)
                   return;
               // Copied so that the callbacks below can restart the session without reading a
               // member of the tab.
               ScreenServices services = services_;
               // The session ends whatever the store does: a stored sign-in that cannot be cleared (no
               // keyring) is logged, and the sign-in screen says itself what it cannot read.
               runFor(this, ProfileRules::signOut(state_->keyStorage), [services] { SessionRestart::toSignIn(services); },
                      [services](const std::exception &e) {
                          debugLog(QStringLiteral("The stored sign-in was not cleared: ") + QString::fromUtf8(e.what()));
                          SessionRestart::toSignIn(services);
                      });
           });
}

void Profile::refresh()
{
    title_->refresh();
    header_->update();
}

void Profile::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    // HexArgb keeps the alpha channel, written as #AARRGGBB: opaque white becomes #ffffffff, a
    // form Qt style sheets accept.
    const QString bg = colors.background().name(QColor::HexArgb);
    // Limited to the scroll area and, by name, the body, so the header and the buttons keep their
    // own backgrounds.
    findChild<QScrollArea *>(QStringLiteral("profileScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QWidget#profileBody { background: %1; border: none; }").arg(bg));
    footer_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 6px 10px; text-decoration: underline; }")
                               .arg(colors.textColorGrey().name(QColor::HexArgb)));
}
