/*
 * Collects the amount and destination of a withdrawal and passes them to WithdrawConfirm once they
 * hold up. User input and network answers change the members first and then call refresh(), which
 * redraws errors, figures and the button from them. Balance and fee each have a generation
 * counter: a request remembers the number it was started with, and an answer with an outdated
 * number is dropped. verdict() decides both whether the button is enabled and whether
 * openSummary() goes ahead. Coming back from the confirmation starts a new balance reading.
 */
#include "ui/funds/withdraw.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/funds/select_bank_widget.h"
#include "ui/funds/withdraw_confirm.h"
#include "ui/funds/withdrawal_info_card.h"
#include "ui/nav/navigator.h"
#include "ui/cards/portfolio_amount.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/decimal_text_input_formatter.h"
#include "ui/funds/withdraw_currency_amount_button_group.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

// Writes the colour as #AARRGGBB, so a translucent theme colour keeps its alpha in the style
// sheets; opaque red becomes #ffff0000.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// applyColours() finds the card by this object name and aims its style at it, so the names in both
// places must agree. WA_StyledBackground makes Qt paint the background from the style sheet.
QWidget *card(const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground, true);
    return w;
}

// Waits (unless told not to), then reads the balances (the connector is taken when the wait is over).
QCoro::Task<AmountMap> delayedBalance(ScreenServices services, std::shared_ptr<MainState> state, bool waitFirst)
{
    // The parameters are taken by value, so the coroutine frame keeps them alive across the
    // suspensions even after the caller has returned.
    if (waitFirst) {
        QCoro::Task<void> wait = services.wait(Withdraw::kBalanceDelay);
        co_await std::move(wait);
    }
    std::shared_ptr<IExchangeAPI> api = state->exchangeAPI();
    if (!api)
        throw std::runtime_error("no exchange connector");
    QCoro::Task<AmountMap> balances = api->getAccountBalanceMap();
    AmountMap map = co_await std::move(balances);
    co_return map;
}

} // namespace

Withdraw::Withdraw(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(QStringLiteral("Withdraw"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(services_.navigator, pick(QStringLiteral("Withdraw"), QStringLiteral("Auszahlen")), true, this));

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("withdrawScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 16);
    auto *content = new QWidget(body);
    bodyColumn->addLayout(cappedRow(content, 1100));
    bodyColumn->addStretch(1);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // First card: amount, its error, the quick amounts and the balance.
    auto *first = card(QStringLiteral("withdrawAmountCard"), content);
    auto *firstCol = new QVBoxLayout(first);
    firstCol->setContentsMargins(16, 16, 16, 16);
    firstCol->setSpacing(8);
    auto *fieldRow = new QHBoxLayout;
    auto *euro = new QLabel(QStringLiteral("€"), first);
    euro->setObjectName(QStringLiteral("withdrawEuroSign"));
    amountField_ = new QLineEdit(first);
    amountField_->setObjectName(QStringLiteral("withdrawAmountField"));
    amountField_->setPlaceholderText(QStringLiteral("0.00"));
    amountField_->setClearButtonEnabled(true);
    amountField_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountField_->setMinimumHeight(48);
    new DecimalInputFilter(amountField_, DecimalTextInputFormatter(2));
    fieldRow->addWidget(euro);
    fieldRow->addWidget(amountField_, 1);
    firstCol->addLayout(fieldRow);
    error_ = new QLabel(first);
    error_->setObjectName(QStringLiteral("withdrawAmountError"));
    error_->setWordWrap(true);
    firstCol->addWidget(error_);
    // Built before the balance is known, so it offers the amounts for a small balance.
    amountButtons_ = new WithdrawCurrencyAmountButtonGroup(
        [this](double value) { amountField_->setText(NumberFormat::shortest(value)); }, balance_.value_or(0.0), first);
    firstCol->addWidget(amountButtons_);
    // The figure shown is the figure checked: the free amount this screen reads, never a cached one
    // that includes what open orders hold.
    balanceCaption_ = new QLabel(pick(QStringLiteral("Withdrawable Balance"), QStringLiteral("Auszahlbarer Betrag")), first);
    balanceCaption_->setObjectName(QStringLiteral("withdrawableBalanceCaption"));
    firstCol->addWidget(balanceCaption_, 0, Qt::AlignLeft);
    balanceValue_ = new QLabel(first);
    balanceValue_->setObjectName(QStringLiteral("withdrawableBalance"));
    balanceValue_->setProperty("fontPx", 18);
    firstCol->addWidget(balanceValue_, 0, Qt::AlignLeft);
    auto *balanceRow = new QHBoxLayout;
    balanceError_ = new QLabel(pick(QStringLiteral("Balance unavailable: the withdrawable amount could not be loaded."),
                                    QStringLiteral("Guthaben nicht verfügbar: der auszahlbare Betrag konnte nicht geladen werden.")),
                               first);
    balanceError_->setObjectName(QStringLiteral("withdrawBalanceError"));
    balanceError_->setWordWrap(true);
    balanceRetry_ = new QPushButton(pick(QStringLiteral("Try again"), QStringLiteral("Erneut versuchen")), first);
    balanceRetry_->setObjectName(QStringLiteral("withdrawBalanceRetry"));
    balanceRetry_->setCursor(Qt::PointingHandCursor);
    balanceRow->addWidget(balanceError_, 1);
    balanceRow->addWidget(balanceRetry_);
    firstCol->addLayout(balanceRow);
    connect(balanceRetry_, &QPushButton::clicked, this, [this] { loadBalance(false); });
    col->addWidget(first);

    // Second card: the destination.
    auto *second = card(QStringLiteral("withdrawBankCard"), content);
    auto *secondCol = new QVBoxLayout(second);
    secondCol->setContentsMargins(16, 16, 16, 16);
    // onDestinationChosen() runs refresh(), which uses info_ and summary_, and these are created
    // further down. The picker must therefore report its first choice after this constructor has
    // finished, not during its own.
    bank_ = new SelectBankWidget(
        state_, services_, [this](const WithdrawalAddress &destination) { onDestinationChosen(destination); },
        [this] { onPickerGaveUp(); }, second);
    secondCol->addWidget(bank_);
    col->addWidget(second);

    // Third card: the summary.
    auto *third = card(QStringLiteral("withdrawInfoCard"), content);
    auto *thirdCol = new QVBoxLayout(third);
    thirdCol->setContentsMargins(16, 16, 16, 16);
    info_ = new WithdrawalInfoCard(state_, amount_, fee(), third);
    thirdCol->addWidget(info_);
    feeError_ = new QLabel(pick(QStringLiteral("The exchange fee could not be fetched; it is asked again on the next screen."),
                                QStringLiteral("Die Gebühr der Exchange konnte nicht abgefragt werden; sie wird im nächsten Schritt erneut abgefragt.")),
                           third);
    feeError_->setObjectName(QStringLiteral("withdrawFeeError"));
    feeError_->setWordWrap(true);
    feeError_->setAlignment(Qt::AlignRight);
    thirdCol->addWidget(feeError_);
    col->addWidget(third);
    col->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    summary_ = new QPushButton(pick(QStringLiteral("Withdraw Summary"), QStringLiteral("Überprüfen")), this);
    summary_->setObjectName(QStringLiteral("withdrawSummary"));
    summary_->setMinimumHeight(48);
    summary_->setCursor(Qt::PointingHandCursor);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(16, 8, 16, 16);
    buttonRow->addWidget(summary_);
    column->addLayout(buttonRow);

    connect(amountField_, &QLineEdit::textChanged, this, &Withdraw::onAmountText);
    // Enter in the field does not depend on the button being enabled, so openSummary() has to
    // check verdict() itself.
    connect(amountField_, &QLineEdit::returnPressed, this, &Withdraw::openSummary);
    connect(summary_, &QPushButton::clicked, this, &Withdraw::openSummary);
    // applyColours() looks widgets up by name and ends in refresh(), and both use the widgets
    // without null checks, so this call must stay behind the creation of the last one.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &Withdraw::applyColours);
    refresh();
    loadBalance(true);
    // Figures moved (a money action here or elsewhere, another session): the balance is read again, and
    // until it arrives nothing is shown or checked against the old one.
    connect(&state_->userOverview, &UserOverview::figuresChanged, this, [this] { loadBalance(false); });
    // The signal alone does not start a reading: the figure is outdated only when the session id
    // differs from the one the balance was requested for.
    connect(&state_->session, &Session::changed, this, [this] {
        if (balanceSession_ != state_->sessionId())
            loadBalance(false);
    });
}

// Comparing the doubles with == works because feeAmount_ is a plain copy of amount_, with no
// arithmetic between. If the fee was asked for 100 and the field now says 150, there is no fee;
// back at 100 the stored one counts again at once, while the new request is still waiting.
std::optional<double> Withdraw::fee() const
{
    if (fee_ && feeAmount_ == amount_)
        return fee_;
    return std::nullopt;
}

// Checks in three steps: the text against the balance, the amount against the fee if one is known
// for it, then the presence of a destination. The fee step runs only on an entry that is valid so
// far, so it does not replace an earlier error message.
WithdrawRules::Verdict Withdraw::verdict() const
{
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    WithdrawRules::Verdict v = WithdrawRules::check(amountText_, balance_, symbol);
    // A missing or failed fee does not block the entry here; WithdrawConfirm asks for it again and
    // does not submit without it.
    if (v.valid && fee()) {
        v.error = WithdrawRules::receiveError(amount_, *fee());
        v.valid = v.error.isEmpty();
    }
    // Without a destination there is nothing to confirm (and nothing the confirmation could name).
    if (!destination_)
        v.valid = false;
    return v;
}

void Withdraw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The amount is what the user came to type.
    amountField_->setFocus();
}

// Typing 1, 12, 123 quickly starts three waits with, say, the numbers 5, 6 and 7. When they end,
// only 7 still equals feeGeneration_, so a single fee request leaves, for 123.
void Withdraw::onAmountText(const QString &text)
{
    // The text is kept beside the number: the number serves the checks, while the text goes on to
    // the confirmation and is what the exchange is sent.
    amountText_ = text;
    amount_ = WithdrawRules::readAmount(text);
    // The fee shown belongs to another amount now: asked again once the typing pauses.
    const quint64 generation = ++feeGeneration_;
    feeFailed_ = false;
    refresh();
    if (!destination_ || amount_ <= 0.0)
        return;
    runFor(this, services_.wait(kFeeDelay), [this, generation] {
        if (generation == feeGeneration_)
            requestFee();
    });
}

// The old figure goes at once, and refresh() shows the placeholder until an answer comes. Calls
// may overlap: if a retry starts as number 4 while number 3 is still waiting, both run to their
// end, but only the answer to 4 is taken.
void Withdraw::loadBalance(bool wait)
{
    balanceFailed_ = false;
    balance_.reset();
    const quint64 generation = ++balanceGeneration_;
    const quint64 session = state_->sessionId();
    balanceSession_ = session;
    refresh();
    runFor(
        this, delayedBalance(services_, state_, wait),
        [this, generation, session](AmountMap map) {
            // Only the newest reading of the session still current is the balance.
            if (generation != balanceGeneration_ || !state_->isCurrentSession(session))
                return;
            const QString base = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrency() : QString();
            balance_ = AmountMaps::valueOf(map, base);
            balanceFailed_ = false;
            debugLog(QStringLiteral("Withdrawable balance loaded"));
            refresh();
        },
        [this, generation](const std::exception &e) {
            if (generation != balanceGeneration_)
                return;
            debugLog(QStringLiteral("Withdrawable balance not loaded: ") + QString::fromUtf8(e.what()));
            balanceFailed_ = true;
            refresh();
        });
}

// fee_ is cleared before refresh(), since fee() compares only amounts and would otherwise return a
// fee that was named for the previous destination.
void Withdraw::onDestinationChosen(const WithdrawalAddress &destination)
{
    debugLog(QStringLiteral("User selected ") + destination.key);
    key_ = destination.key;
    destination_ = destination;
    fee_.reset();
    feeFailed_ = false;
    // Counted up here as well as in requestFee(), because with an empty amount requestFee() is not
    // called and a late answer for the previous destination would still be accepted.
    ++feeGeneration_;
    refresh();
    // The fee of an empty amount says nothing about the withdrawal: it is asked once there is one.
    if (amount_ > 0.0)
        requestFee();
}

// Asks for the fee of the current amount and destination; without a connector or a destination
// nothing is requested. Taking a new number also makes any wait still pending from onAmountText()
// expire without effect.
void Withdraw::requestFee()
{
    const auto api = state_->exchangeAPI();
    if (!api || !destination_)
        return;
    const quint64 generation = ++feeGeneration_;
    const double asked = amount_;
    runFor(this, api->getWithdrawalFee(destination_->key, asked),
           [this, generation, asked](double fee) {
               if (generation != feeGeneration_)
                   return; // a later choice or amount asked again
               fee_ = fee;
               feeAmount_ = asked;
               feeFailed_ = false;
               refresh();
           },
           [this, generation](const std::exception &e) {
               if (generation != feeGeneration_)
                   return;
               debugLog(QStringLiteral("Wasn't able to fetch fee"));
               debugLog(QString::fromUtf8(e.what()));
               // fee_ is left alone: a fee named for an earlier amount stays hidden by fee()
               // unless the field shows that amount again.
               feeFailed_ = true;
               refresh();
           });
}

void Withdraw::onPickerGaveUp()
{
    // Only this screen is closed, and only while it is on top: the user may have moved on.
    if (services_.navigator && services_.navigator->current() == this)
        services_.navigator->pop();
}

// A valid verdict guarantees that destination_ is set, which the dereference below relies on. The
// confirmation takes its arguments by value, so nothing that changes here afterwards alters what
// it submits.
void Withdraw::openSummary()
{
    if (!verdict().valid || !services_.navigator)
        return;
    auto *confirm = new WithdrawConfirm(state_, services_, amountText_, key_, *destination_);
    // Back here after the confirmation, whatever it ended in (sent, refused, unknown, left): the balance
    // may have moved, so it is read again before the next check.
    runFor(this, services_.navigator->push(confirm), [this](const QVariant &) { loadBalance(false); });
}

void Withdraw::refresh()
{
    const WithdrawRules::Verdict v = verdict();
    error_->setText(v.error);
    error_->setVisible(!v.error.isEmpty());
    info_->update(amount_, fee());
    feeError_->setVisible(feeFailed_);
    balanceError_->setVisible(balanceFailed_);
    {
        using PortfolioAmount::Shown;
        const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
        // The first match wins: a failed load shows as no connection even when balances are
        // hidden, and a balance not yet read shows the placeholder. Hiding concerns only this
        // label; verdict() still checks against the real balance_.
        const Shown shown = balanceFailed_ ? Shown::noConnection
                            : !balance_ ? Shown::placeholder
                            : state_->userOverview.hideBalance ? Shown::hidden
                                                               : Shown::value;
        PortfolioAmount::show(balanceValue_, shown, PortfolioAmount::text(symbol, balance_.value_or(0.0)),
                              ColorNotifier::shared().textColor());
    }
    balanceRetry_->setVisible(balanceFailed_);
    summary_->setEnabled(v.valid);
    // The sell style keeps its colour when disabled; the user must see that the press would do nothing.
    // The grey of the disabled style carries its text in the same grey: the caption gets a dark colour.
    summary_->setStyleSheet(v.valid ? ColorNotifier::shared().getSellButtonStyle()
                                    : ColorNotifier::shared().getDisabledButtonStyle()
                                          + QStringLiteral("QPushButton, QPushButton:disabled { color: %1; }")
                                              .arg(ColorNotifier::shared().disabledButtonLabelColor().name()));
}

// Runs during construction and again on each theme change. It ends in refresh() because the button
// style and the colour of the balance figure are set there.
void Withdraw::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = hex(colors.textColor());
    findChild<QScrollArea *>(QStringLiteral("withdrawScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(hex(colors.background())));
    for (const char *name : {"withdrawAmountCard", "withdrawBankCard", "withdrawInfoCard"}) {
        auto *c = findChild<QWidget *>(QString::fromLatin1(name));
        // The #name selector confines border and background to the card itself; without a selector
        // they would also apply to the widgets inside it.
        c->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                             .arg(QString::fromLatin1(name), hex(colors.assetCardColor()), hex(colors.getContainerBorder())));
    }
    amountField_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; font-size: 30px; font-weight: bold; }")
                                    .arg(text));
    findChild<QLabel *>(QStringLiteral("withdrawEuroSign"))
        ->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: 30px; font-weight: bold;").arg(text));
    error_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(colors.colorLoss())));
    feeError_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(colors.colorLoss())));
    balanceError_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(colors.colorLoss())));
    balanceRetry_->setStyleSheet(colors.getButtonStyle());
    balanceCaption_->setStyleSheet(QStringLiteral("background: transparent; color: %1; font-size: 12px;").arg(text));
    refresh();
}
