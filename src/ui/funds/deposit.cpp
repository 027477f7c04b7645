/*
 * Lets the user pick an asset and a deposit method, then shows the resulting address as QR code
 * and copyable text. The page keeps no request logic: pickers and button call DepositFlow, and its
 * changed signal brings the page back to refresh(), which reads the flow's state. The address
 * block is the one part built dynamically; shown_ remembers what it displays so that it is rebuilt
 * only for a different address. New widgets there get their colours from applyColours(), which
 * also serves theme changes.
 */
#include "ui/funds/deposit.h"

#include "core/debug_log.h"
#include "ui/funds/deposit_flow.h"
#include "ui/funds/qr_code_widget.h"
#include "ui/funds/select_deposit_method_widget.h"
#include "ui/funds/select_exchange_asset_widget.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"

#include "ui/nav/navigator.h"

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// Pixels of empty space before the tag block and before the expiry line, which keep the address
// and tag codes well apart.
constexpr int kBlockSpacing = 100;

QString copyText()
{
    return pick(QStringLiteral("Copy"), QStringLiteral("Kopieren"));
}

} // namespace

// The horizontal policy ignores the text's own width. A long address therefore does not widen the
// page; the layout assigns a width and fit() shrinks the font to it.
CopyableText::CopyableText(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont f = font();
    f.setPixelSize(kFontPx);
    setFont(f);
}

// Tries sizes from kFontPx downwards and returns the first, and so the largest, at which the text
// fits on one line. The minimum is returned without measuring, so at that size the text may still
// be wider than the label.
int CopyableText::fittingPx(const QString &text, const QFont &font, int width)
{
    QFont f = font;
    for (int px = kFontPx; px > kMinFontPx; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return px;
    }
    return kMinFontPx;
}

void CopyableText::fit()
{
    // Eight pixels are kept free so that the text does not touch the edges. A width that is zero
    // or negative after this simply ends at the minimum size.
    const int px = fittingPx(text(), font(), width() - 8);
    // Setting a font invalidates the layout, which can lead to another resize; skipping an
    // unchanged size lets that sequence come to rest.
    if (px != font().pixelSize()) {
        QFont f = font();
        f.setPixelSize(px);
        setFont(f);
    }
}

void CopyableText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void CopyableText::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that it has finished handling the selection when
    // hasSelectedText() is asked.
    QLabel::mouseReleaseEvent(event);
    // A drag that selected part of the text is a selection, not a tap.
    if (event->button() == Qt::LeftButton && !hasSelectedText()) {
        QGuiApplication::clipboard()->setText(text());
        emit copied(text());
    }
}

// The flow is given the member state_, as the parameter has already been moved from. Members are
// initialized in declaration order, so state_ has to stay declared before flow_.
Deposit::Deposit(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), flow_(new DepositFlow(state_, this))
{
    setObjectName(QStringLiteral("Deposit"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Added to the outer column and not to the scrolled body, so the bar stays in place while the
    // content moves.
    column->addWidget(new PushedPageBar(services_.navigator,
                                        pick(QStringLiteral("Deposit"), QStringLiteral("Einzahlen")) + QLatin1Char(' ')
                                            + pick(QStringLiteral("to exchange"), QStringLiteral("auf Exchange")),
                                        true, this));

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("depositScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 16);
    auto *content = new QWidget(body);
    bodyColumn->addLayout(cappedRow(content, 1100));
    // Takes the spare height, which keeps the content at the top of a tall window.
    bodyColumn->addStretch(1);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    assetPicker_ = new SelectExchangeAssetWidget(content);
    methodPicker_ = new SelectDepositMethodWidget(content);
    failure_ = new QLabel(content);
    failure_->setObjectName(QStringLiteral("depositFailure"));
    failure_->setWordWrap(true);
    addressBlock_ = new QWidget(content);
    addressBlock_->setObjectName(QStringLiteral("depositAddressBlock"));
    addressLayout_ = new QVBoxLayout(addressBlock_);
    addressLayout_->setContentsMargins(0, 24, 0, 0);
    addressLayout_->setSpacing(8);
    addressBlock_->hide();
    generate_ = new QPushButton(pick(QStringLiteral("Generate Address"), QStringLiteral("Adresse generieren")), content);
    generate_->setObjectName(QStringLiteral("generateAddress"));
    generate_->setMinimumHeight(44);
    generate_->setCursor(Qt::PointingHandCursor);
    col->addWidget(assetPicker_);
    col->addWidget(methodPicker_);
    col->addWidget(failure_);
    col->addWidget(addressBlock_);
    col->addWidget(generate_);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The pickers and the button report to the flow alone. What the page then shows comes back
    // through the flow's signals.
    connect(assetPicker_, &FundsPicker::chosen, flow_, &DepositFlow::chooseAsset);
    connect(methodPicker_, &FundsPicker::chosen, flow_, &DepositFlow::chooseMethod);
    connect(generate_, &QPushButton::clicked, flow_, &DepositFlow::generateAddress);
    // The method list is refilled only on this signal and not in refresh(), so other state changes
    // leave the picker as it is.
    connect(flow_, &DepositFlow::methodsReplaced, this, [this] { methodPicker_->setMethods(flow_->methods()); });
    connect(flow_, &DepositFlow::changed, this, &Deposit::refresh);
    connect(flow_, &DepositFlow::addressesArrived, this, [this] {
        // Names the asset and method only: the address itself stays out of the log.
        const std::optional<ExchangeAsset> asset = flow_->selectedAsset();
        const QString method = flow_->selectedMethod() ? flow_->selectedMethod()->method : QString();
        debugLog(QStringLiteral("Deposit address ") + (flow_->shownAddress() ? QStringLiteral("shown") : QStringLiteral("missing"))
                 + QStringLiteral(" for ") + (asset ? asset->altname : QString()) + QStringLiteral(" (") + method + QLatin1Char(')'));
    });

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &Deposit::applyColours);
    // Shows the flow's initial state first. Loading starts last, when all signals are connected
    // and every widget that refresh() touches exists.
    refresh();
    flow_->loadAssets();
}

void Deposit::refresh()
{
    // Refilling is tied to a change in the number of assets, so ordinary refreshes do not rebuild
    // the list. The selection is set after the items, because it is an index into them.
    if (assetPicker_->comboBox()->count() != flow_->assets().size()) {
        assetPicker_->setAssets(flow_->assets());
        assetPicker_->setSelected(flow_->selectedAssetIndex());
    }
    failure_->setText(flow_->failureText());
    failure_->setVisible(!failure_->text().isEmpty());
    generate_->setVisible(flow_->showsGenerateButton());
    // While an address is being generated a visible button stays in place but takes no clicks, so
    // no second request can be started from it.
    generate_->setEnabled(!flow_->generating());
    rebuildAddressBlock();
}

void Deposit::rebuildAddressBlock()
{
    const std::optional<DepositAddress> address = flow_->shownAddress();
    // Equal means that both are absent, or both are present with the same address, tag and expiry.
    // Returning then keeps the widgets, and with them a text selection or a button that already
    // says "Copied".
    const bool same = address.has_value() == shown_.has_value()
                      && (!address || (address->address == shown_->address && address->tag == shown_->tag
                                       && address->expiretm == shown_->expiretm));
    if (same)
        return;
    shown_ = address;
    // takeAt() hands over the layout item but not its widget, so both are disposed of separately.
    // Spacings are items without a widget, and the loop ends when takeAt(0) returns null.
    while (QLayoutItem *item = addressLayout_->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the page at once, so nothing finds the old address any more.
            w->hide();
            w->setParent(nullptr);
            // Deletion waits for the event loop, so a widget whose signal is still being handled
            // is not destroyed under it.
            w->deleteLater();
        }
        delete item;
    }
    addressBlock_->setVisible(address.has_value());
    if (!address)
        return;

    // Each code is named, its text stands under it and a button copies it: a deposit that leaves out
    // the tag of a tagged address can be lost, so the two must never be taken for one another.
    auto addCode = [this](const QString &heading, const QString &text, const QString &name, QLabel *note) {
        auto *title = new QLabel(heading, addressBlock_);
        title->setObjectName(name + QStringLiteral("Label"));
        title->setAlignment(Qt::AlignCenter);
        title->setProperty("depositHeading", true);
        addressLayout_->addWidget(title);
        // The note goes between heading and code, so it is read before the code is scanned.
        if (note)
            addressLayout_->addWidget(note);
        auto *code = new QrCodeWidget(text, addressBlock_);
        code->setObjectName(name + QStringLiteral("Qr"));
        code->setAccessibleName(heading);
        addressLayout_->addWidget(code, 0, Qt::AlignHCenter);
        auto *label = new CopyableText(text, addressBlock_);
        label->setObjectName(name + QStringLiteral("Text"));
        // Nine tenths of the window's width at the time of building, but at least 200: a window of
        // 1000 allows 900, one of 200 still allows 200. CopyableText then fits its font into what
        // the layout grants.
        label->setMaximumWidth(qMax(200, int(window()->width() * 0.9)));
        addressLayout_->addWidget(label);
        auto *copy = new QPushButton(copyText(), addressBlock_);
        copy->setObjectName(name + QStringLiteral("Copy"));
        copy->setAccessibleName(copyText() + QLatin1Char(' ') + heading);
        copy->setCursor(Qt::PointingHandCursor);
        copy->setMinimumHeight(36);
        // The text is captured by value, so the button copies exactly the code it stands under.
        // With the button itself as context, the connection ends when the block is rebuilt.
        connect(copy, &QPushButton::clicked, copy, [copy, text] {
            QGuiApplication::clipboard()->setText(text);
            copy->setText(pick(QStringLiteral("Copied"), QStringLiteral("Kopiert")));
        });
        addressLayout_->addWidget(copy, 0, Qt::AlignHCenter);
    };
    addCode(pick(QStringLiteral("Address"), QStringLiteral("Adresse")), address->address, QStringLiteral("depositAddress"), nullptr);
    // An address without a tag gets neither the second code nor the warning.
    if (!address->tag.isEmpty()) {
        addressLayout_->addSpacing(kBlockSpacing);
        auto *required = new QLabel(pick(QStringLiteral("The tag is required: send it together with the address, or the deposit can be lost."),
                                         QStringLiteral("Der Tag ist erforderlich: Sende ihn zusammen mit der Adresse, sonst kann die Einzahlung verloren gehen.")),
                                    addressBlock_);
        required->setObjectName(QStringLiteral("depositTagRequired"));
        required->setAlignment(Qt::AlignCenter);
        required->setWordWrap(true);
        addCode(QStringLiteral("Tag / Memo"), address->tag, QStringLiteral("depositTag"), required);
    }
    if (address->expiretm) {
        addressLayout_->addSpacing(kBlockSpacing);
        auto *expiry = new QLabel(pick(QStringLiteral("Expire Date"), QStringLiteral("Ablaufdatum")) + QStringLiteral(": ")
                                      + address->expiretm->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                                  addressBlock_);
        expiry->setObjectName(QStringLiteral("depositExpiry"));
        expiry->setAlignment(Qt::AlignCenter);
        addressLayout_->addWidget(expiry);
    }
    // Style sheets are set on each label and button separately, so freshly built ones have none
    // until this call.
    applyColours();
}

void Deposit::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The page fills its background from the palette's Window colour, as autoFillBackground is on.
    // The scroll area covers it with its own sheet and therefore needs the same colour again.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    // The result is used without a null check, so this name must match the one given to
    // ScrollBody::create in the constructor.
    findChild<QScrollArea *>(QStringLiteral("depositScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(hex(colors.background())));
    failure_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(colors.colorLoss())));
    generate_->setStyleSheet(colors.getButtonStyle());
    // Also finds subclasses, so the CopyableText labels are among them. They land in the last
    // branch, which sets no font size on purpose of the sheet: a size there would override the one
    // chosen by fit().
    for (auto *label : addressBlock_->findChildren<QLabel *>()) {
        if (label->objectName() == QLatin1String("depositTagRequired"))
            label->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: 15px; font-weight: bold;")
                                     .arg(hex(colors.colorLoss())));
        else if (label->property("depositHeading").toBool())
            label->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: 18px; font-weight: bold;")
                                     .arg(hex(colors.textColor())));
        else
            label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(colors.textColor())));
    }
    for (auto *button : addressBlock_->findChildren<QPushButton *>())
        button->setStyleSheet(colors.getButtonStyle());
}
