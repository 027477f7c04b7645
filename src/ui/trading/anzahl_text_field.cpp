/*
 * Turns the text of an amount box into a quantity, a value and a unit flag, and hands them to the
 * owner. Typing, unit switches and price changes meet in updateAmount(), which reads the text,
 * inBase_ and params_.price together, keeps the result in last_ and calls onChange. A quantity set
 * from outside is pinned beside its text, and the pin replaces the calculation while text and unit
 * stay the same. update() only stores values and does not report, so an owner may call it from
 * inside its own onChange.
 */
#include "ui/trading/anzahl_text_field.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/decimal_text_input_formatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

AnzahlTextField::AnzahlTextField(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params))
{
    names_ = AmountEntry::namesFor(params_.order, params_.tickerInfo,
                                   params_.mainState->exchangeAPI()->getBaseCurrencyTradingPairName());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (params_.label)
        column->addWidget(params_.label);

    auto *row = new QHBoxLayout;
    edit_ = new QLineEdit(this);
    edit_->setObjectName(IntegrationKeys::getKey(IntegrationKey::textField));
    edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit_->setMinimumHeight(40);
    row->addWidget(edit_, 1);
    switch_ = new QToolButton(this);
    switch_->setObjectName(IntegrationKeys::getKey(IntegrationKey::anzahlTextFieldChangeBaseCurrency));
    switch_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    switch_->setCursor(Qt::PointingHandCursor);
    switch_->setMinimumHeight(40);
    row->addWidget(switch_);
    column->addLayout(row);

    error_ = new QLabel(params_.errorText, this);
    error_->setObjectName(QStringLiteral("anzahlError"));
    error_->setVisible(!params_.errorText.isEmpty());
    column->addWidget(error_);

    filter_ = new DecimalInputFilter(edit_, DecimalTextInputFormatter(std::nullopt));
    applyDecimals();

    connect(edit_, &QLineEdit::textChanged, this, [this] { updateAmount(); });
    // textEdited fires for the user's edits only, whereas textChanged above also fires for
    // setText(), so text filled in by code is reported but not counted as typing.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (params_.onTyping)
            params_.onTyping(text);
    });
    connect(switch_, &QToolButton::clicked, this, &AnzahlTextField::switchBaseCurrency);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AnzahlTextField::applyColours);
    switch_->setText(unitLabel() + QStringLiteral("  ⇄"));
    applyColours();

    // Entry starts in fiat: the switch runs once the field is on screen, which also gives the owner
    // its first report.
    QTimer::singleShot(0, this, &AnzahlTextField::switchBaseCurrency);
}

QString AnzahlTextField::unitLabel() const
{
    return inBase_ ? names_.base : names_.quote;
}

void AnzahlTextField::update(double price, const QString &errorText)
{
    params_.price = price;
    params_.errorText = errorText;
    error_->setText(errorText);
    error_->setVisible(!errorText.isEmpty());
}

void AnzahlTextField::setConversionPrice(double price)
{
    params_.price = price;
    // Compares with the price of the last report, not with params_.price, which update() may
    // already have moved. After a report at 100, update(90) followed by setConversionPrice(90)
    // still reports, since 90 differs from 100.
    if (price != computedAt_)
        updateAmount();
}

void AnzahlTextField::setBaseQuantity(double quantity)
{
    const bool kraken = AmountEntry::isKraken(*params_.mainState->exchangeAPI());
    const QString text = AmountEntry::quantityText(quantity, inBase_, names_, params_.price, kraken);
    // Set before the text, because setText() runs updateAmount() through textChanged and the pin
    // must be there by then. An equal text emits no signal, hence the direct call.
    pinned_ = Pinned{text, inBase_, quantity};
    if (edit_->text() == text)
        updateAmount();
    else
        edit_->setText(text); // reports through textChanged
}

void AnzahlTextField::switchBaseCurrency()
{
    if (inBase_) {
        inBase_ = false;
    } else {
        names_.decimals = AmountEntry::baseDecimals(names_);
        inBase_ = true;
        applyDecimals();
    }
    switch_->setText(unitLabel() + QStringLiteral("  ⇄"));
    // The text stays as typed and is read in the new unit: 50 in fiat becomes 50 of the asset, so
    // the owner needs a new report.
    updateAmount();
}

void AnzahlTextField::updateAmount()
{
    const auto &connector = params_.mainState->exchangeAPI();
    // A pin counts only for the exact text and unit it was made for; typing the same text again
    // later does not bring it back.
    if (pinned_ && (pinned_->text != edit_->text() || pinned_->inBase != inBase_))
        pinned_.reset();
    last_ = pinned_ ? AmountEntry::exact(pinned_->quantity, inBase_, params_.price)
                    : AmountEntry::compute(edit_->text(), inBase_, names_, params_.price, AmountEntry::isKraken(*connector));
    computedAt_ = params_.price;
    if (params_.onChange)
        params_.onChange(last_);
}

void AnzahlTextField::applyDecimals()
{
    // With 8 decimals the filter gets a limit of 8, with 0 or fewer it gets none.
    filter_->setFormatter(names_.decimals >= 1 ? DecimalTextInputFormatter(names_.decimals)
                                               : DecimalTextInputFormatter(std::nullopt));
}

void AnzahlTextField::mousePressEvent(QMouseEvent *event)
{
    // A tap beside the field gives up the keyboard focus.
    edit_->clearFocus();
    QWidget::mousePressEvent(event);
}

void AnzahlTextField::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.error().name()));
    switch_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; border: none; padding: 0 8px;")
                               .arg(colors.textColor().name()));
}
