/*
 * Lets the user type an address and hands it to the backend. A click and the Enter key both go
 * through the button to add(), a coroutine that waits for the answer. While a request is out,
 * pending_ and the disabled button block another; a failure releases both and shows the error
 * line, a success leaves them locked and closes the page. The page can be destroyed during the
 * wait, so whatever follows it reaches the members through a guarded pointer.
 */
#include "ui/wallet/add_wallet_asset.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddWalletAsset::AddWalletAsset(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("AddWalletAsset"));
    debugLog(QStringLiteral("Page shown: AddWalletAsset"));
    setAutoFillBackground(true);
    const AppLocalizations &texts = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(services_.navigator, texts.addAsset(), true, this));

    auto *content = new QWidget(this);
    content->setMaximumWidth(640);
    // The stretches 1, 10 and 1 share the width in twelfths: a page 600 wide gives the form 500
    // and each side 50. From 768 on the form stays at its maximum of 640 and the sides take the
    // rest.
    auto *centre = new QHBoxLayout();
    centre->addStretch(1);
    centre->addWidget(content, 10);
    centre->addStretch(1);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 24, 16, 16);
    col->setSpacing(14);
    address_ = new QLineEdit(content);
    address_->setObjectName(QStringLiteral("walletAddressField"));
    address_->setPlaceholderText(sampleAddress());
    address_->setMinimumHeight(44);
    col->addWidget(address_);
    error_ = new QLabel(content);
    error_->setObjectName(QStringLiteral("walletAddError"));
    error_->setWordWrap(true);
    error_->hide();
    col->addWidget(error_);
    button_ = new QPushButton(texts.addAddress(), content);
    button_->setObjectName(QStringLiteral("addAddressButton"));
    button_->setMinimumHeight(44);
    button_->setCursor(Qt::PointingHandCursor);
    // The result is dropped because add() reports success and failure to the user itself.
    connect(button_, &QPushButton::clicked, this, [this] { runFor(this, add(), [](bool) {}); });
    // Enter goes through the button rather than straight to add(): click() does nothing on a
    // disabled button, so the lock during a request holds for the keyboard too.
    connect(address_, &QLineEdit::returnPressed, button_, &QPushButton::click);
    col->addWidget(button_);
    col->addStretch(1);
    column->addLayout(centre, 1);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AddWalletAsset::applyColours);
}

// Runs at each show, so the field also gets the focus when the page comes back into view.
void AddWalletAsset::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The address is the one thing to type here: the field takes the keys at once.
    address_->setFocus(Qt::OtherFocusReason);
}

// Serves as placeholder text, which is not part of the field's text(), so add() does not send it
// in place of an empty field.
QString AddWalletAsset::sampleAddress()
{
    return QStringLiteral("rN7n7otQDd6FczFgLdSqtcsAUxDkw6fzRH");
}

// Runs at once up to the co_await, so the lock is already set when the click handler gets its task
// back. False means either a failed request or a call turned away because one was out; true is
// returned even if the page has gone meanwhile.
QCoro::Task<bool> AddWalletAsset::add()
{
    // One request at a time: a second press (or Enter) while the first is out would add the address twice.
    if (pending_)
        co_return false;
    // Sent exactly as typed: the service decides what an address is.
    const QString address = address_->text();
    // Clears the message of an earlier attempt, so that an error on screen belongs to the latest
    // request.
    error_->hide();
    pending_ = true;
    button_->setEnabled(false);
    // Becomes null when the widget is destroyed. After the co_await use self, not this or a bare
    // member.
    QPointer<AddWalletAsset> self(this);
    // This copy lives in the coroutine's frame and keeps the backend object alive until the
    // request ends, even if the page and its hold on the state are gone.
    std::shared_ptr<BackendAPI> backend = state_->backendAPI;
    // Failure is recognised by an exception; the response itself is not looked at.
    try {
        QCoro::Task<HttpResponse> request = backend->addWalletAddress(address);
        co_await std::move(request);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Adding the wallet address failed: ") + QString::fromUtf8(e.what()));
        if (self) {
            // Only the failure path unlocks the form, so the user can correct the text, which is
            // left in the field, and send it again.
            self->pending_ = false;
            self->button_->setEnabled(true);
            self->error_->setText(AppLocalizations::current().localeName().startsWith(QLatin1String("de"))
                                      ? QStringLiteral("Die Adresse konnte nicht hinzugefügt werden.")
                                      : QStringLiteral("The address could not be added."));
            self->error_->show();
        }
        co_return false;
    }
    debugLog(QStringLiteral("Wallet address added"));
    if (!self)
        co_return true;
    // The address is added: the form stays unable to send it again until it is gone.
    showTopSnackbarMessage(AppLocalizations::current().assetAddedSuccessfully(), SnackBarType::success, self);
    // Closing comes after the snackbar, which is given the page and so needs it to exist still.
    // Without a navigator the page stays open and locked.
    if (self->services_.navigator)
        self->services_.navigator->close(self);
    co_return true;
}

// The page's own background comes from the palette, which setAutoFillBackground() in the
// constructor makes Qt paint; the children are coloured by the style sheet. The button's colours
// are fixed and stay the same in every theme.
void AddWalletAsset::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 0 10px; }"
                                 "QLabel#walletAddError { color: %4; }"
                                 "QPushButton#addAddressButton { color: white; background: #0056D2; border: none; border-radius: 10px;"
                                 " font-weight: 600; }")
                      .arg(colors.textColor().name(QColor::HexArgb), colors.assetCardColor().name(QColor::HexArgb),
                           colors.getContainerBorder().name(QColor::HexArgb), colors.error().name(QColor::HexArgb)));
}
