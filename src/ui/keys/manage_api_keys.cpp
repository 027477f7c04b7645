/*
 * Puts the key form of one exchange on screen and passes its actions to ApiKeyController, which
 * holds the state; the widgets mirror it. The constructor builds the page and then starts four
 * loads, whose answers may arrive in any order. Choosing a tab goes through selectTab, then
 * refresh, then new loads for that exchange. The controller is asked, it does not notify, so code
 * that changes its state must refresh the screen itself. Tasks run through runFor on this page,
 * and a successful Save or Delete ends by closing the page through the navigator.
 */
#include "ui/keys/manage_api_keys.h"

#include "core/debug_log.h"
#include "core/formatter.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/shell_icons.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/keys/api_key_rules.h"
#include "ui/keys/api_key_tutorial.h"
#include "ui/keys/cloud_sync_api_key.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/kit/ui_assets.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/circular_progress_pulse.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/eye_icon.h"
#include "ui/widgets/profile_button.h"
#include "ui/widgets/select_currency_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPanelMaxWidth = 1100;
constexpr int kTabImageSize = 28;
// The same green is written again in applyColours as rgba(52, 199, 89, 0.28) for the fill of the
// chosen tab: 0x34 is 52, 0xC7 is 199, 0x59 is 89. Change both together.
constexpr QRgb kSelectedTab = 0xFF34C759;

// The exchange's image: its logo when the application ships one, else a drawn badge in its colour.
// Exchanges without a stored pair are drawn without colour.
QPixmap exchangeImage(const ExchangeModel &model)
{
    ensureUiAssets();
    const int size = kTabImageSize;
    // Twice the pixels at a ratio of 2: the picture has 56 by 56 pixels but measures 28 by 28, so
    // the painting below uses coordinates from 0 to 28 and stays sharp on dense screens.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        // The block around the painter ends it before the pixmap is returned or converted, as
        // painting has to be finished by then.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QString asset = QStringLiteral(":/images/exchanges/") + model.logo.value_or(QString());
        if (QFile::exists(asset)) {
            painter.drawPixmap(QRect(0, 0, size, size), QPixmap(asset));
        } else {
            QColor colour = formatter::hexStringToColor(model.colorHex.value_or(QString()));
            // A missing colour is passed on as empty text. When the result is invalid or fully
            // transparent, the white initial would have nothing behind it, so a fixed grey is used
            // instead.
            if (!colour.isValid() || colour.alpha() == 0)
                colour = QColor(0xFF64748B);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(QRectF(0, 0, size, size));
            painter.setPen(Qt::white);
            painter.setFont(themeFont(QStringLiteral("Manrope-Bold"), 14));
            // "kraken" gives K and a model without a name gives a question mark; a name that is
            // present but empty leaves the disc without a letter.
            painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter,
                             model.exchangeName.value_or(QStringLiteral("?")).left(1).toUpper());
        }
    }
    if (model.hasApiKey)
        return pixmap;
    // Saturation blend with a near-black overlay: the colour goes, the lightness stays.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Each pixel gets its qGray value in all three channels: pure green (0, 255, 0) becomes 127,
    // since qGray weighs red, green and blue 11 : 16 : 5 and 16 * 255 / 32 is 127 in whole
    // numbers. The alpha is written back unchanged, which keeps the smooth round edge.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    QPixmap grey = QPixmap::fromImage(image);
    grey.setDevicePixelRatio(2);
    return grey;
}

// Draws an open book as two mirrored pages on a 24 by 24 grid that meet at x = 12. Each x of the
// right page is 24 minus its partner on the left, such as 21 for 3 and 15 for 9, so a change on
// one side needs the same on the other. The colour is part of the picture, hence the new icon on
// each colour change.
QIcon bookIcon(const QColor &color)
{
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath left;
    left.moveTo(12, 7);
    left.cubicTo(9, 5, 5, 5, 3, 6);
    left.lineTo(3, 19);
    left.cubicTo(5, 18, 9, 18, 12, 20);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(12, 7);
    right.cubicTo(15, 5, 19, 5, 21, 6);
    right.lineTo(21, 19);
    right.cubicTo(19, 18, 15, 18, 12, 20);
    right.closeSubpath();
    painter.drawPath(left);
    painter.drawPath(right);
    return QIcon(pixmap);
}


// Each entry of the list becomes one line, so an empty entry leaves a blank line between two
// paragraphs. The text is shown once loadTesterCredentials has delivered a pair.
QString testerMessage()
{
    return QStringList{
        QStringLiteral("Hello, you are !"),
        QStringLiteral("Please read the following carefully."),
        QStringLiteral("We provided the API KEYS for you automatically."),
        QStringLiteral("These keys the user provides from an cryptocurrency exchange (where the user has to generate "
                       "them) where the user is registered."),
        QString(),
        QStringLiteral("To see how the user generates those keys, there is a small book icon on the top right where "
                       "the instructions are for the api key setup. These steps are explained in great detail."),
        QString(),
        QStringLiteral("These API keys are stored locally and securely on this device only. Every request to the "
                       "exchange is signed here on the device, and our service merely delivers the signed message "
                       "to the exchange, the way a postal service delivers a signed letter to its recipient without "
                       "being able to write one itself."),
        QString(),
        QStringLiteral("- We are NOT affiliated with any cryptocurrency exchange, we support the apis of certain "
                       "exchanges."),
        QStringLiteral("- We are NOT a cryptocurrency exchange, we do NOT offer loans OR any financial products or "
                       "services."),
        QStringLiteral("- WE DO NOT MANAGE ANY FUNDS FOR OUR CUSTOMERS. The funds are always on the exchange which the "
                       "user registered for beforehand before using our product (Tavolin)."),
        QStringLiteral("- This app is NOT a wallet"),
        QStringLiteral("- This app DOESN'T wire or transfer money. All money is on the exchange the user uses and "
                       "chose themselves beforehand"),
        QStringLiteral("- This app is NOT a cryptocurrency wallet"),
        QStringLiteral("- This app does NOT provide financial advice"),
        QString(),
        QStringLiteral("Please press SAVE KEYS. Thanks :)"),
    }
        .join(QLatin1Char('\n'));
}

} // namespace

// The controller is created from the member mainState_, because the parameter has been moved away
// by then. Members are initialised in the order of their declaration, so mainState_ has to be
// declared before controller_.
ManageAPIKeys::ManageAPIKeys(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), services_(std::move(services)),
      controller_(ApiKeyController::create(mainState_))
{
    setObjectName(QStringLiteral("ManageAPIKeys"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new PushedPageBar(services_.navigator, AppLocalizations::current().manageApiKeys(), false, this, 20);
    auto *book = new QToolButton(bar);
    book->setObjectName(kTutorialAction);
    book->setAutoRaise(true);
    book->setIconSize(QSize(24, 24));
    connect(book, &QToolButton::clicked, this, &ManageAPIKeys::openTutorial);
    bar->addAction(book);
    column->addWidget(bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("manageApiKeysScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    body->setObjectName(QStringLiteral("manageApiKeysBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 16, 16, 16);
    panel_ = new QWidget(body);
    panel_->setObjectName(QStringLiteral("manageApiKeysPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground, true);
    panel_->setMaximumWidth(kPanelMaxWidth);
    // As wide as the window allows up to the maximum, centred beyond it; as high as the form needs (its
    // texts wrap on narrow windows): the page scrolls, the panel never cuts its content.
    panel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto *panelColumn = new QVBoxLayout(panel_);
    panelColumn->setContentsMargins(12, 12, 12, 12);
    panelColumn->setSpacing(5);

    tabBar_ = new QWidget(panel_);
    tabBar_->setObjectName(IntegrationKeys::getKey(IntegrationKey::manageApiKeyButtonTabBar));
    tabRow_ = new QHBoxLayout(tabBar_);
    tabRow_->setContentsMargins(0, 0, 0, 0);
    tabRow_->setSpacing(6);
    panelColumn->addWidget(tabBar_);

    // Why no pair is shown when the secure store could not be read: the keyring, or its damage.
    storeLine_ = new QLabel(panel_);
    storeLine_->setObjectName(kStoreNotice);
    storeLine_->setWordWrap(true);
    storeLine_->setVisible(false);
    panelColumn->addWidget(storeLine_);

    // The form lives inside the skeleton, which starts switched on; refresh switches it off as
    // soon as the current exchange has a model. The controller must exist already, since buildForm
    // asks it for the exchange and the currency.
    skeleton_ = new AppSkeletonizer(buildForm(), true, panel_);
    panelColumn->addWidget(skeleton_);

    // The stretch factors 1, 100 and 1 give the panel nearly the whole row until it reaches its
    // maximum. With 1500 pixels for the row the panel stops at 1100 and 200 remain on either side.
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(panel_, 100);
    centre->addStretch(1);
    bodyColumn->addLayout(centre);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The tabs come first because refresh marks one of them as chosen, and the secret is hidden
    // before any load can fill its field. applyColours passes secretHidden_ on again, so that flag
    // must have been set by then.
    rebuildTabs();
    setSecretHidden(true);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ManageAPIKeys::applyColours);
    refresh();
    debugLog(QStringLiteral("Page shown: ManageAPIKeys"));

    // Opening: Kraken's stored pair, or else its cloud copy.
    runFor(this, controller_->loadOpeningPair(), [this](const std::optional<ApiKeyPair> &pair) {
        if (!pair)
            return;
        setFields(*pair);
        // For a complete pair the controller has already marked the key as set, so refresh brings
        // up Delete, the status line and the export button. An incomplete pair has gone into the
        // fields too, but the cloud copy is then looked for.
        if (pair->isSetup()) {
            refresh();
        } else {
            debugLog(QStringLiteral("Checking if cloud sync has your keys"));
            loadCloudSyncKeys();
        }
    });
    // The buttons are rebuilt before refresh, which looks for the current exchange among them and
    // would otherwise mark one of the old list.
    runFor(this, controller_->loadExchanges(), [this](bool replaced) {
        if (!replaced)
            return;
        rebuildTabs();
        refresh();
    });
    runFor(this, controller_->loadTesterCredentials(), [this](const std::optional<ApiKeyPair> &pair) {
        if (!pair)
            return;
        // The pair only replaces the text in the two fields; it is stored when the user presses
        // Save. The dialog's answer changes nothing, hence the empty callback.
        setFields(*pair);
        runFor(this, showAcceptDialog(this, testerMessage(), ColorNotifier::shared()),
               [](const std::optional<QString> &) {});
    });
    loadExchangeSettings();
}

// Builds the form without a parent and returns it for the skeleton to wrap. What depends on the
// exchange, such as heading, placeholders and the visibility of passphrase, Delete and export, is
// left to refresh; most colours are left to applyColours. Both must therefore run before the form
// is right to look at.
QWidget *ManageAPIKeys::buildForm()
{
    const AppLocalizations &texts = AppLocalizations::current();
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("apiKeyForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    heading_ = new QLabel(form);
    heading_->setObjectName(kFormHeading);
    heading_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 26));
    column->addWidget(heading_);

    apiKeyLabel_ = new QLabel(texts.apiKey(), form);
    column->addWidget(apiKeyLabel_);
    apiKey_ = new QLineEdit(form);
    apiKey_->setObjectName(QStringLiteral("textFieldApiKey"));
    apiKey_->setMinimumHeight(36);
    column->addWidget(apiKey_);

    apiSecretLabel_ = new QLabel(texts.apiSecret(), form);
    column->addWidget(apiSecretLabel_);
    apiSecret_ = new QLineEdit(form);
    apiSecret_->setObjectName(QStringLiteral("textFieldApiKeySecret"));
    apiSecret_->setMinimumHeight(36);
    eye_ = new QAction(apiSecret_);
    apiSecret_->addAction(eye_, QLineEdit::TrailingPosition);
    connect(eye_, &QAction::triggered, this, &ManageAPIKeys::toggleSecret);
    column->addWidget(apiSecret_);
    // From the keyboard: Enter in the key field goes on to the secret, Enter there saves.
    connect(apiKey_, &QLineEdit::returnPressed, apiSecret_, [this] { apiSecret_->setFocus(); });
    connect(apiSecret_, &QLineEdit::returnPressed, this, &ManageAPIKeys::save);
    // The handler uses relayLine_, which is created further down in this function, so the secret
    // field must not receive text before that point.
    connect(apiSecret_, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString cleaned = ApiKeyRules::replaceEscapedLineBreaks(text);
        if (cleaned != text) {
            // Pasting A, backslash, n, B puts the cursor at 4; the cleaned text is one shorter, so
            // the cursor goes to 3, again behind the B. setText calls this handler a second time
            // from within, and as the cleaned text holds no further pair, that pass goes straight
            // to the relay line.
            const int cursor = apiSecret_->cursorPosition() - (text.size() - cleaned.size());
            apiSecret_->setText(cleaned);
            apiSecret_->setCursorPosition(qMax(0, cursor));
            return; // the new text arrives here again
        }
        relayLine_->setVisible(ApiKeyRules::showsRelayLine(text));
    });

    passphraseLabel_ = new QLabel(QStringLiteral("Passphrase"), form);
    column->addWidget(passphraseLabel_);
    passphrase_ = new QLineEdit(ApiKeyRules::kucoinPassphrase(), form);
    passphrase_->setObjectName(kPassphrase);
    passphrase_->setReadOnly(true);
    column->addWidget(passphrase_);

    // The choice goes to the controller first and the selector is then set from what the
    // controller holds, so the two cannot differ. A currency without an id is passed on as 0, not
    // as an empty value. The callback uses currency_, which is assigned only after the widget's
    // constructor has returned.
    currency_ = new SelectCurrencyWidget(
        mainState_, controller_->currentExchange(),
        [this](const FiatCurrency &currency) {
            controller_->setBaseCurrencyId(currency.id.value_or(0));
            currency_->setSelectedId(controller_->baseCurrencyId());
        },
        controller_->baseCurrencyId(), form);
    column->addWidget(currency_);

    relayLine_ = new QLabel(form);
    relayLine_->setObjectName(kRelayLine);
    relayLine_->setTextFormat(Qt::RichText);
    relayLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(relayLine_);

    auto *guides = new QHBoxLayout;
    getApiKeyHere_ = new QPushButton(texts.getApiKeyHere(), form);
    getApiKeyHere_->setObjectName(kGetApiKeyHere);
    howToSetup_ = new QPushButton(texts.howToSetupApiKey(), form);
    howToSetup_->setObjectName(kHowToSetup);
    for (QPushButton *button : {getApiKeyHere_, howToSetup_}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        QFont font = themeFont(QStringLiteral("Manrope-Regular"), 12);
        font.setUnderline(true);
        button->setFont(font);
        guides->addWidget(button);
    }
    guides->addStretch(1);
    connect(getApiKeyHere_, &QPushButton::clicked, this, &ManageAPIKeys::openApiKeyPage);
    connect(howToSetup_, &QPushButton::clicked, this, &ManageAPIKeys::openTutorial);
    column->addLayout(guides);

    // Unlike Save, this button only opens a question; deleteKey runs once that dialog has been
    // accepted.
    deleteButton_ = new ProfileButton(texts.deleteKey(), [this] { askDelete(); },
                                      style()->standardIcon(QStyle::SP_TrashIcon), QColor(0xFFFF3B30),
                                      QStringLiteral("buttonDeleteKey"), form);
    deleteButton_->setDanger(true);
    column->addWidget(deleteButton_);
    saveButton_ = new ProfileButton(texts.saveKeys(), [this] { save(); }, std::nullopt, std::nullopt,
                                    QStringLiteral("buttonSaveKeys"), form);
    column->addWidget(saveButton_);

    status_ = new QWidget(form);
    status_->setObjectName(kStatusLine);
    auto *statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(0, 8, 0, 0);
    pulse_ = new CircularProgressPulse({}, true, status_);
    statusRow->addWidget(pulse_);
    statusText_ = new QLabel(texts.apiKeyConnectionFunctional(), status_);
    statusText_->setObjectName(QStringLiteral("apiKeyStatusText"));
    statusText_->setWordWrap(true);
    statusRow->addWidget(statusText_);
    statusRow->addStretch(1);
    column->addWidget(status_);

    export_ = new QToolButton(form);
    export_->setObjectName(IntegrationKeys::getKey(IntegrationKey::exportApiKeyButton));
    export_->setText(texts.export_());
    export_->setToolTip(QStringLiteral("Cloud sync"));
    export_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    export_->setIconSize(QSize(50, 50));
    export_->setAutoRaise(true);
    connect(export_, &QToolButton::clicked, this, &ManageAPIKeys::openCloudSync);
    column->addWidget(export_, 0, Qt::AlignLeft);
    column->addStretch(1);
    return form;
}

// Qt calls this at every showing, not only the first, so a cursor already in one of the two fields
// is left where it is. The base class gets the event first.
void ManageAPIKeys::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The user came here to type a key.
    if (!apiKey_->hasFocus() && !apiSecret_->hasFocus())
        apiKey_->setFocus();
}

void ManageAPIKeys::rebuildTabs()
{
    // The old buttons live on until control is back in the event loop, but from here on they are
    // in neither tabs_ nor the row.
    for (QPushButton *tab : std::as_const(tabs_))
        tab->deleteLater();
    tabs_.clear();
    // takeAt hands over the layout's entry, which the caller has to delete; the button it refers
    // to is a separate object and was dealt with above.
    while (QLayoutItem *item = tabRow_->takeAt(0))
        delete item;
    const QList<ExchangeModel> &models = controller_->exchanges();
    for (int i = 0; i < models.size(); ++i) {
        const ExchangeModel &model = models.at(i);
        const QString name = model.exchangeName.value_or(QString());
        auto *tab = new QPushButton(tabBar_);
        // refresh compares this name with the current exchange to find the chosen tab, so it has
        // to be the exchange's name unchanged, letter case included.
        tab->setObjectName(name);
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setMinimumSize(56, 44);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *inner = new QHBoxLayout(tab);
        inner->setContentsMargins(6, 6, 6, 6);
        // A model without a logo entry is drawn as a loading tile with its name only in the
        // tooltip; with a logo entry it gets picture and name, even when the image itself is not
        // shipped and exchangeImage draws a badge.
        if (!model.logo) {
            auto *placeholder = new QWidget;
            placeholder->setFixedSize(kTabImageSize, kTabImageSize);
            auto *loading = new AppSkeletonizer(placeholder, true, tab);
            loading->setObjectName(name);
            loading->setFixedSize(kTabImageSize, kTabImageSize);
            loading->setAttribute(Qt::WA_TransparentForMouseEvents);
            inner->addWidget(loading, 0, Qt::AlignCenter);
        } else {
            auto *image = new QLabel(tab);
            image->setObjectName(QStringLiteral("manage_") + name.toLower());
            image->setPixmap(exchangeImage(model));
            image->setFixedSize(kTabImageSize, kTabImageSize);
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The drawn badges only carry an initial (Kraken and KuCoin share one): the name tells them apart.
            auto *label = new QLabel(name, tab);
            label->setObjectName(QStringLiteral("manageName_") + name.toLower());
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
            inner->addStretch(1);
            inner->addWidget(image, 0, Qt::AlignVCenter);
            inner->addWidget(label, 0, Qt::AlignVCenter);
            inner->addStretch(1);
        }
        tab->setToolTip(name);
        // The index is captured by value and refers to the controller's list as it is now, so the
        // tabs must be rebuilt whenever that list is replaced. The widgets inside a tab let mouse
        // events through, because a press on picture or name has to reach the button.
        connect(tab, &QPushButton::clicked, this, [this, i] { loadTabData(i); });
        tabRow_->addWidget(tab);
        tabs_.append(tab);
    }
}

// Copies the controller's state into the widgets and starts no load. The text of the key and
// secret fields is left alone, so it may run while the user is typing. It belongs after every
// change of tab, of the list or of the key flag.
void ManageAPIKeys::refresh()
{
    const QString exchange = controller_->currentExchange();
    const std::optional<ExchangeModel> model = controller_->currentModel();
    // While the list has no model for the current exchange, heading and placeholders work with an
    // empty name and the skeleton stays on. The passphrase, the currency and the tab search use
    // the current exchange's name even then.
    const QString formName = model ? exchange : QString();
    debugLog(QStringLiteral("Loading keys for exchange ") + formName);
    skeleton_->setOn(!model);
    storeLine_->setText(controller_->storeNotice());
    storeLine_->setVisible(!controller_->storeNotice().isEmpty());
    heading_->setText(formName);
    apiKey_->setPlaceholderText(IExchangeAPI::getExchangeApiKeyPlaceholder(formName));
    apiSecret_->setPlaceholderText(IExchangeAPI::getExchangeApiSecretPlaceholder(formName));
    const bool kucoin = ApiKeyRules::showsPassphrase(exchange);
    passphraseLabel_->setVisible(kucoin);
    passphrase_->setVisible(kucoin);
    currency_->setExchangeName(exchange);
    currency_->setSelectedId(controller_->baseCurrencyId());
    relayLine_->setVisible(ApiKeyRules::showsRelayLine(apiSecret_->text()));
    const bool keySet = controller_->keySet();
    deleteButton_->setVisible(keySet);
    showKeyStatus();
    export_->setVisible(keySet);

    // The tab of the current exchange is the highlighted one (the first tab before any is tapped).
    int selected = 0;
    // The first match wins, the same rule as in currentModel, so the highlighted tab and the model
    // shown agree even if a name occurs twice.
    for (int i = 0; i < tabs_.size(); ++i) {
        if (tabs_.at(i)->objectName() == exchange && !exchange.isEmpty()) {
            selected = i;
            break;
        }
    }
    // The tabs belong to no button group, so a click toggles only the button it hits. Setting the
    // mark on each of them clears the previous tab and restores the current one when it is clicked
    // again.
    for (int i = 0; i < tabs_.size(); ++i)
        tabs_.at(i)->setChecked(i == selected);
}

// Draws the status line alone, for refresh, after a refused test and on a colour change. With a
// stored pair and a failed test the line shows the failure in the error colour without the pulse,
// while Delete stays visible, because refresh decides that by the stored pair only.
void ManageAPIKeys::showKeyStatus()
{
    const ApiKeyRules::KeyStatus status = ApiKeyRules::keyStatus(controller_->keySet(), controller_->lastTestPassed());
    const ColorNotifier &colors = ColorNotifier::shared();
    const bool failed = status == ApiKeyRules::KeyStatus::failed;
    status_->setVisible(status != ApiKeyRules::KeyStatus::none);
    pulse_->setVisible(!failed);
    statusText_->setText(failed ? AppLocalizations::current().apiKeyTestFailed()
                                : AppLocalizations::current().apiKeyConnectionFunctional());
    statusText_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                   .arg((failed ? colors.error() : colors.textColor()).name(QColor::HexArgb)));
}

// Replaces whatever the fields hold, typed text included. Setting the secret runs its textChanged
// handler, so escaped line breaks are cleaned and the relay line follows here as well. Equal text
// sends no such signal.
void ManageAPIKeys::setFields(const ApiKeyPair &pair)
{
    apiKey_->setText(pair.apiKey);
    apiSecret_->setText(pair.apiSecret);
}

void ManageAPIKeys::loadTabData(int index)
{
    // Must come before the loads below: it makes the new exchange the current one and starts the
    // ticket by which answers for the previous tab are dropped.
    if (!controller_->selectTab(index))
        return;
    refresh();
    runFor(this, controller_->loadStoredPair(), [this](const std::optional<ApiKeyPair> &pair) {
        // No answer and an empty pair are different things: without an answer the fields stay as
        // they are, while an empty pair clears them of the previous exchange's key.
        if (!pair)
            return;
        setFields(*pair);
        // The cloud is asked only when both parts are empty. A pair with just one part stays in
        // the fields, unlike at opening, where every incomplete pair leads to the question.
        if (pair->apiKey.isEmpty() && pair->apiSecret.isEmpty())
            loadCloudSyncKeys();
    });
    loadExchangeSettings();
}

void ManageAPIKeys::loadExchangeSettings()
{
    // Without an applied answer the selector keeps the currency that refresh gave it.
    runFor(this, controller_->loadExchangeSettings(), [this](bool applied) {
        if (applied)
            currency_->setSelectedId(controller_->baseCurrencyId());
    });
}

void ManageAPIKeys::loadCloudSyncKeys()
{
    runFor(this, controller_->loadCloudCopy(), [this](const std::optional<ApiKeyPair> &pair) {
        if (!pair)
            return;
        // There are two waits here. The controller drops a copy whose tab was left during the
        // download, but it knows nothing of the question that follows, so the ticket is noted
        // before asking. If it is 5 now and a tab change makes it 6, even a yes puts nothing into
        // the fields.
        const quint64 ticket = controller_->ticket();
        const ApiKeyPair copy = *pair;
        runFor(this, showConfirmDialog(this, AppLocalizations::current().cloudSyncKeysFound(), ColorNotifier::shared()),
               [this, ticket, copy](const std::optional<bool> &accepted) {
                   // A dialog that ends without an answer counts as a no.
                   if (!accepted || !*accepted) {
                       debugLog(QStringLiteral("User did not accept the loading of the keys"));
                       return;
                   }
                   // The user moved to another exchange while the question was open.
                   if (!controller_->isCurrent(ticket))
                       return;
                   // Accepting fills the fields only; the pair is tested and stored when the user
                   // presses Save.
                   setFields(copy);
               });
    });
}

// The field changes in the callback and not at the press, so the secret stays hidden while the
// authentication is open and after it was refused.
void ManageAPIKeys::toggleSecret()
{
    runFor(this, ApiKeyController::mayToggleSecret(secretHidden_, &AppLocalizations::current()), [this](bool admitted) {
        if (admitted)
            setSecretHidden(!secretHidden_);
    });
}

// Sets flag, echo mode and eye together so that they agree; change the visibility through here.
// The action carries the name kEyeHidden only while the secret is hidden, which lets the state be
// read from the widget tree.
void ManageAPIKeys::setSecretHidden(bool hidden)
{
    secretHidden_ = hidden;
    apiSecret_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setObjectName(hidden ? kEyeHidden : QString());
    eye_->setIcon(eyeIcon(!hidden, ColorNotifier::shared().textColorGrey()));
}

void ManageAPIKeys::save()
{
    // The button and Enter in the secret field both lead here. The controller would answer such a
    // second call with ignored; stopping now spares the task.
    if (controller_->saving())
        return;
    QPointer<Navigator> nav = services_.navigator;
    // The texts are passed by value as they stand at the press, so typing during the test does not
    // change what is stored. Trimming is the controller's part.
    runFor(this, controller_->save(apiKey_->text(), apiSecret_->text()),
           [this, nav](ApiKeyController::SaveResult result) {
               const AppLocalizations &texts = AppLocalizations::current();
               switch (result) {
               case ApiKeyController::SaveResult::ignored:
                   return;
               case ApiKeyController::SaveResult::refused:
                   // The pair stays in the fields for correction, and the stored pair is
                   // untouched, so redrawing the status line is enough and a full refresh is not
                   // needed.
                   showKeyStatus();
                   runFor(this, showInfoDialog(this, texts.apiKeyNotValid(), ColorNotifier::shared(), texts.error()),
                          [](const std::optional<QString> &) {});
                   return;
               case ApiKeyController::SaveResult::storeFailed:
                   // The page stays open with the accepted pair still in its fields, so Save can
                   // be pressed again.
                   showTopSnackbarMessage(texts.errorContactSupport(), SnackBarType::error, this);
                   return;
               case ApiKeyController::SaveResult::saved:
                   showTopSnackbarMessage(texts.apiKeySuccessfullySet(), SnackBarType::success, this);
                   // This page, whatever stands above it now: not "the top page" after a wait.
                   if (nav)
                       nav->close(this, QStringLiteral("key-set"));
                   return;
               }
           });
}

void ManageAPIKeys::askDelete()
{
    const AppLocalizations &texts = AppLocalizations::current();
    const ColorNotifier &colors = ColorNotifier::shared();
    auto *dialog = new AppDialog(this, true);
    dialog->setObjectName(kConfirmDelete);
    // The dialog deletes itself once closed by either button. open returns at once, so the answer
    // arrives only through the accepted signal connected below, and code after that call could not
    // rely on one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the user from changing the tab while the question is open; deletePair removes the pair
    // of whichever exchange is current when it runs.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(texts.finalDeleteKey());
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(texts.finalDeleteKey(), dialog);
    title->setObjectName(DialogKeys::title);
    title->setFont(themeFont(QStringLiteral("Manrope-Bold"), 18));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(dialogTextColor(colors.isDark()).name(QColor::HexArgb)));
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(texts.cancel(), dialog);
    cancel->setObjectName(DialogKeys::cancelButton);
    auto *remove = new QPushButton(texts.delete_(), dialog);
    remove->setObjectName(QStringLiteral("removeButton"));
    // Qt reads eight digits with the alpha first: FF for opaque, then FF3B30, the same red as the
    // trash icon of the Delete button.
    remove->setStyleSheet(QStringLiteral("color: #FFFF3B30;"));
    row->addWidget(cancel);
    row->addWidget(remove);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(dialog, &QDialog::accepted, this, &ManageAPIKeys::deleteKey);
    dialog->open();
}

void ManageAPIKeys::deleteKey()
{
    QPointer<Navigator> nav = services_.navigator;
    // The controller lets a failure of the store through, and it ends in the second callback: the
    // page then stays open and the form is unchanged. Only a completed removal closes it, with a
    // different result text than Save uses.
    runFor(
        this, controller_->deletePair(),
        [this, nav] {
            showTopSnackbarMessage(AppLocalizations::current().keySuccessfullyDeleted(), SnackBarType::success, this);
            if (nav)
                nav->close(this, QStringLiteral("deleted"));
        },
        [this](const std::exception &e) {
            debugLog(QStringLiteral("Deleting the key failed: ") + QString::fromUtf8(e.what()));
            showTopSnackbarMessage(AppLocalizations::current().errorContactSupport(), SnackBarType::error, this);
        });
}

void ManageAPIKeys::openTutorial()
{
    if (!services_.navigator)
        return;
    // The exchange is the one current at the press. The guide returns nothing, so its callback is
    // empty.
    runFor(this, services_.navigator->push(new ApiKeyTutorial(mainState_, controller_->currentExchange(), services_)),
           [](const QVariant &) {});
}

void ManageAPIKeys::openApiKeyPage()
{
    // The user pastes the relay address into the exchange's form, so it goes to the clipboard first.
    QGuiApplication::clipboard()->setText(ApiKeyRules::relayAddress());
    const QUrl page = ApiKeyRules::apiKeyPageUrl(controller_->currentExchange());
    // An exchange without a known page opens nothing, yet the relay address is already on the
    // clipboard.
    if (page.isEmpty())
        return;
    services_.open(page);
}

void ManageAPIKeys::openCloudSync()
{
    if (!services_.navigator)
        return;
    // Created only after the navigator check above, because the page has no parent until it is
    // pushed and would otherwise be left without an owner. It receives the texts as they are in
    // the fields now, saved or not.
    auto *page = new CloudSyncApiKey(mainState_, controller_->currentExchange(), apiKey_->text(), apiSecret_->text(),
                                     services_);
    runFor(this, services_.navigator->push(page), [](const QVariant &) {});
}

// Runs at the end of construction and on each colour change, and needs all widgets to exist.
// Besides style sheets it remakes what carries a colour within itself: the drawn icons and the
// HTML of the relay line.
void ManageAPIKeys::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = colors.textColor().name(QColor::HexArgb);
    const QString grey = colors.textColorGrey().name(QColor::HexArgb);
    const QString field = colors.isDark() ? QStringLiteral("#FF1E293B") : QStringLiteral("#FFF8F9FD");
    const QString border = colors.getContainerBorder().name(QColor::HexArgb);
    if (auto *title = findChild<QLabel *>(QStringLiteral("pageTitle")))
        title->setStyleSheet(QStringLiteral("color: %1;").arg(text));
    if (auto *book = findChild<QToolButton *>(kTutorialAction))
        book->setIcon(bookIcon(colors.textColor()));
    findChild<QWidget *>(QStringLiteral("manageApiKeysBody"))
        ->setStyleSheet(QStringLiteral("#manageApiKeysBody { background: %1; }").arg(colors.background().name(QColor::HexArgb)));
    panel_->setStyleSheet(QStringLiteral("#manageApiKeysPanel { background: %1; border-radius: 20px; }")
                              .arg(colors.assetCardColor().name(QColor::HexArgb)));
    // These rules sit on the tab bar and reach every button inside it, so tabs made later by
    // rebuildTabs are styled without another call.
    tabBar_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 10px; }"
                                          "QPushButton:checked { background: rgba(52, 199, 89, 0.28); border-color: %2; }")
                               .arg(border, QColor(kSelectedTab).name()));
    const QString label = QStringLiteral("color: %1; background: transparent;").arg(grey);
    for (QLabel *l : {apiKeyLabel_, apiSecretLabel_, passphraseLabel_})
        l->setStyleSheet(label);
    heading_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text));
    storeLine_->setStyleSheet(QStringLiteral("color: %1; background: transparent; padding: 4px 8px;")
                                  .arg(colors.error().name(QColor::HexArgb)));
    const QString fieldStyle =
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; padding: 4px 8px;"
                       " lineedit-password-character: 8226; }")
            .arg(text, field, border);
    for (QLineEdit *e : {apiKey_, apiSecret_, passphrase_})
        e->setStyleSheet(fieldStyle);
    // The label shows rich text, so the translated text and the address are escaped before they go
    // in. The four values are given to one arg call, which fills all markers in a single pass; a
    // percent sign inside a translation is then not mistaken for a marker.
    relayLine_->setText(QStringLiteral("<span style='color:%1; font-size:16px;'>%2: </span>"
                                       "<span style='color:%3; font-weight:bold; font-size:24px;'>%4</span>")
                            .arg(text, AppLocalizations::current().ipRestriction().toHtmlEscaped(),
                                 colors.successColor().name(), ApiKeyRules::relayAddress().toHtmlEscaped()));
    const QString link = QStringLiteral("QPushButton { color: %1; border: none; background: transparent; text-align: left; }")
                             .arg(colors.linkColor().name(QColor::HexArgb));
    getApiKeyHere_->setStyleSheet(link);
    howToSetup_->setStyleSheet(link);
    getApiKeyHere_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    howToSetup_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The status text takes its colour from the theme as well, and which one depends on the last
    // test, so the choice is left to that method.
    showKeyStatus();
    export_->setIcon(ShellIcons::icon(ShellIcons::Kind::cloudUpload, colors.textColor(), 50));
    export_->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(text));
    // Passes the unchanged flag: the secret stays as hidden or visible as it was, and only the eye
    // is drawn again in the new grey.
    setSecretHidden(secretHidden_);
}
