/*
 * Shows an explanation and one button that sends a key pair to the backend under the account
 * password. The pair is the one handed over at construction, so later edits in the form that
 * opened the page do not reach it. A press starts one request and returns at once; the rest
 * happens in two callbacks, of which success closes the page and failure leaves it ready for
 * another press. The colours are set once the widgets exist and again on each ColorNotifier
 * change.
 */
#include "ui/keys/cloud_sync_api_key.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/shell_icons.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Shown in both languages as it is.
const QString kExplanation = QStringLiteral(
    "Sync API keys to cloud servers. The key will be encrypted with your account password. We will never have "
    "knowledge of the API keys. The API key can be picked up for 24 hours, after that the API key will be deleted "
    "from the servers. (not your device)");


} // namespace

CloudSyncApiKey::CloudSyncApiKey(std::shared_ptr<MainState> mainState, QString exchangeName, QString apiKey,
                                 QString apiSecret, ScreenServices services, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), exchangeName_(std::move(exchangeName)),
      apiKey_(std::move(apiKey)), apiSecret_(std::move(apiSecret)), services_(std::move(services))
{
    setObjectName(QStringLiteral("CloudSyncApiKey"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The member is used, not the parameter, whose text the initialiser list has already moved
    // away.
    auto *bar = new PushedPageBar(services_.navigator, QStringLiteral("Cloud sync ") + exchangeName_, false, this, 20);
    title_ = bar->titleLabel();
    column->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("cloudSyncBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 16, 16, 16);
    card_ = new QWidget(body);
    card_->setObjectName(QStringLiteral("cloudSyncCard"));
    card_->setAttribute(Qt::WA_StyledBackground, true);
    auto *cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(20, 20, 20, 20);
    text_ = new QLabel(kExplanation, card_);
    text_->setObjectName(QStringLiteral("cloudSyncText"));
    text_->setWordWrap(true);
    text_->setFont(themeFont(QStringLiteral("Manrope-Regular"), 16));
    cardColumn->addWidget(text_);
    cardColumn->addSpacing(20);
    upload_ = new QPushButton(QStringLiteral(" Encrypt and save to cloud"), card_);
    upload_->setObjectName(kUploadButton);
    upload_->setMinimumHeight(44);
    upload_->setCursor(Qt::PointingHandCursor);
    cardColumn->addWidget(upload_);
    // Centred by alignment the card took its narrow preferred width but the height of the full one,
    // which cut the wrapped explanation at its top and bottom: the row hands it its real width.
    bodyColumn->addLayout(cappedRow(card_, 720));
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    connect(upload_, &QPushButton::clicked, this, &CloudSyncApiKey::upload);
    // Comes after the widgets are created, because applyColours uses the title, card, text and
    // button directly and finds the body by its name.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &CloudSyncApiKey::applyColours);
    debugLog(QStringLiteral("Page shown: CloudSyncApiKey"));
}

void CloudSyncApiKey::upload()
{
    // One upload at a time: a second press while it runs would only send the same copy again.
    if (uploading_)
        return;
    // Set before the request starts and cleared in both callbacks. A path that left it true would
    // block every later press on this page.
    uploading_ = true;
    debugLog(QStringLiteral("Syncing api key to cloud"));
    std::shared_ptr<BackendAPI> backend = mainState_->backendAPI;
    // A weak pointer, since the navigator may be gone by the time the upload ends; the callback
    // then shows its message and skips the close.
    QPointer<Navigator> nav = services_.navigator;
    // The password is read at the press, not when the page was opened. ApiKeyPair takes key,
    // secret and exchange name in this order; all three are plain strings, so the compiler would
    // not notice a swap.
    runFor(
        this, backend->saveApiKeyToCloud(mainState_->user.password, ApiKeyPair(apiKey_, apiSecret_, exchangeName_)),
        [this, nav](const HttpResponse &) {
            // The message is given this page, so it is shown before the page is closed.
            uploading_ = false;
            showTopSnackbarMessage(AppLocalizations::current().keysSuccessfullySavedToCloud(), SnackBarType::success,
                                   this);
            // This page, by name: the user may have opened another one above it while it uploaded.
            if (nav)
                nav->close(this);
        },
        [this](const std::exception &e) {
            uploading_ = false;
            debugLog(QStringLiteral("Cloud upload failed: ") + QString::fromUtf8(e.what()));
        });
}

void CloudSyncApiKey::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = colors.textColor().name(QColor::HexArgb);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(text));
    findChild<QWidget *>(QStringLiteral("cloudSyncBody"))
        ->setStyleSheet(QStringLiteral("#cloudSyncBody { background: %1; }").arg(colors.background().name(QColor::HexArgb)));
    // The selector by object name keeps background and rounded corners on the card itself; a rule
    // without it would also reach the label and the button inside.
    card_->setStyleSheet(QStringLiteral("#cloudSyncCard { background: %1; border-radius: 16px; }")
                             .arg(colors.assetCardColor().name(QColor::HexArgb)));
    text_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text));
    upload_->setStyleSheet(colors.getSellButtonStyle());
    // The icon is a finished picture that no style sheet can recolour, so it is made anew for each
    // theme: dark on the dark theme, white on the light one.
    upload_->setIcon(ShellIcons::icon(ShellIcons::Kind::cloudUpload, colors.isDark() ? QColor(0xFF0F172A) : QColor(Qt::white), 22));
    upload_->setIconSize(QSize(22, 22));
}
