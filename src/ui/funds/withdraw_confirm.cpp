/*
 * Shows the figures of one withdrawal and sends it when the user confirms with the slider. The fee
 * for the exact amount is fetched first; until it is known the slider is marked invalid, and
 * submit() refuses on its own as well. submit() is a coroutine that may outlive the page, so it
 * works on local copies and afterwards touches the page only through a QPointer. fee_, feeStatus_,
 * busy_ and locked_ hold the state, and refresh() derives the texts, the slider and the back
 * button from them.
 */
#include "ui/funds/withdraw_confirm.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/funds/withdraw_rules.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using PortfolioTexts::pick;

namespace {

QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

const QString kPending = QStringLiteral("…");

// A task that ends with false at once, for the slider callback when the page is gone: both
// branches there must yield the same task type.
QCoro::Task<bool> nothingSent()
{
    co_return false;
}

QString failedText()
{
    return pick(QStringLiteral("The withdrawal failed. Nothing was withdrawn."),
                QStringLiteral("Die Auszahlung ist fehlgeschlagen. Es wurde nichts ausgezahlt."));
}

} // namespace

// amount_ is read from the member amountText_, because the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so amountText_ must be declared
// before amount_.
WithdrawConfirm::WithdrawConfirm(std::shared_ptr<MainState> state, ScreenServices services, QString amountText,
                                 QString withdrawalKey, WithdrawalAddress address, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), amountText_(std::move(amountText)),
      key_(std::move(withdrawalKey)), address_(std::move(address)), amount_(WithdrawRules::readAmount(amountText_))
{
    setObjectName(QStringLiteral("WithdrawConfirm"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PushedPageBar(services_.navigator, pick(QStringLiteral("Confirm withdrawal"), QStringLiteral("Abhebung bestätigen")),
                                  true, this);
    back_ = bar->findChild<QWidget *>(QStringLiteral("backButton"));
    column->addWidget(bar);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("withdrawConfirmCard"));
    auto *grid = new QGridLayout(card);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    // Returns the value label so that the caller can keep it. Rows 0 to 3 hold the figures, 4 and
    // 5 the fee error and its retry, 6 the note and 7 the outcome; the row number decides the
    // place, not the order of adding.
    auto addRow = [card, grid](int row, const QString &caption, const QString &name) {
        auto *label = new QLabel(caption + QStringLiteral(": "), card);
        auto *value = new QLabel(card);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };
    // Where the money goes: the destination's name at the exchange and, when it has one, its address.
    destinationValue_ = addRow(0, pick(QStringLiteral("To"), QStringLiteral("An")), QStringLiteral("confirmDestination"));
    destinationValue_->setWordWrap(true);
    destinationValue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    destinationValue_->setText(address_.address.isEmpty() ? address_.key : address_.key + QLatin1Char('\n') + address_.address);
    amountValue_ = addRow(1, pick(QStringLiteral("Amount to withdraw"), QStringLiteral("Abzuhebender Betrag")),
                          QStringLiteral("confirmAmount"));
    feeValue_ = addRow(2, pick(QStringLiteral("Exchange Fee"), QStringLiteral("Exchange Gebühr")), QStringLiteral("confirmFee"));
    receiveValue_ = addRow(3, pick(QStringLiteral("You will receive"), QStringLiteral("Sie erhalten")), QStringLiteral("confirmReceive"));
    feeError_ = new QLabel(card);
    feeError_->setObjectName(QStringLiteral("confirmFeeError"));
    feeError_->setWordWrap(true);
    grid->addWidget(feeError_, 4, 0, 1, 2);
    retryFee_ = new QPushButton(pick(QStringLiteral("Try again"), QStringLiteral("Erneut versuchen")), card);
    retryFee_->setObjectName(QStringLiteral("confirmRetryFee"));
    grid->addWidget(retryFee_, 5, 0, 1, 2, Qt::AlignLeft);
    // What became of a withdrawal that was not accepted: it stays readable after the snackbar went.
    outcome_ = new QLabel(card);
    outcome_->setObjectName(QStringLiteral("confirmOutcome"));
    outcome_->setWordWrap(true);
    outcome_->hide();
    grid->addWidget(outcome_, 7, 0, 1, 2);
    auto *note = new QLabel(pick(QStringLiteral("The processing time depends on your exchange"),
                                 QStringLiteral("Die Dauer der Auszahlung ist abhängig von der Exchange und der Auszahlmethode")),
                            card);
    note->setObjectName(QStringLiteral("confirmNote"));
    note->setWordWrap(true);
    grid->addWidget(note, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *cardRow = cappedRow(card, 1100);
    cardRow->setContentsMargins(16, 16, 16, 0);
    column->addLayout(cardRow);
    column->addStretch(1);

    SubmitSliderButton::Params slide;
    slide.mainState = state_;
    slide.label = sliderLabel();
    slide.inputInvalid = true;
    // The PIN gate may answer after the screen closed: then nothing is sent.
    slide.onSubmit = [self = QPointer<WithdrawConfirm>(this)] { return self ? self->submit() : nothingSent(); };
    slider_ = new SubmitSliderButton(slide, this);
    column->addWidget(slider_);

    connect(retryFee_, &QPushButton::clicked, this, &WithdrawConfirm::requestFee);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &WithdrawConfirm::applyColours);
    // This has to come last: requestFee() calls refresh(), which fills the labels and updates
    // slider_, so all of them must exist.
    requestFee();
}

// Names what arrives, not what was typed: with an amount of 100 and a fee of 1.5 the label carries
// 98.5, formatted by format2(). Without a fee, or when the fee uses up the amount, only the word
// remains.
QString WithdrawConfirm::sliderLabel() const
{
    const QString base = pick(QStringLiteral("Withdraw"), QStringLiteral("Auszahlen"));
    if (!fee_ || amount_ - *fee_ <= 0.0)
        return base;
    return base + QStringLiteral(" €") + NumberFormat::format2().format(amount_ - *fee_);
}

// Also serves the retry button. The old fee is cleared before refresh(), so the figures go back to
// pending and the slider is blocked until the answer comes; the generation number drops answers to
// earlier requests. The fee needs no record of its amount, since this page does not change
// amount_.
void WithdrawConfirm::requestFee()
{
    const auto api = state_->exchangeAPI();
    if (!api)
        return;
    feeStatus_ = FeeStatus::pending;
    fee_.reset();
    refresh();
    const quint64 generation = ++feeGeneration_;
    runFor(this, api->getWithdrawalFee(key_, amount_),
           [this, generation](double fee) {
               if (generation != feeGeneration_)
                   return;
               fee_ = fee;
               feeStatus_ = FeeStatus::known;
               debugLog(QStringLiteral("Withdrawal fee for the confirmed amount: ") + NumberFormat::shortest(fee));
               refresh();
           },
           [this, generation](const std::exception &e) {
               if (generation != feeGeneration_)
                   return;
               debugLog(QStringLiteral("Wasn't able to fetch fee: ") + QString::fromUtf8(e.what()));
               feeStatus_ = FeeStatus::failed;
               refresh();
           });
}

// Returns true only when withdrawFunds() completed without an exception. busy_ is set before the
// first suspension, so a second call during the request ends at the guard. After a success it
// stays set, so this page does not send again.
QCoro::Task<bool> WithdrawConfirm::submit()
{
    // Without the fee of this amount the user would confirm figures nobody checked.
    if (!fee_ || busy_ || locked_ || !WithdrawRules::receiveError(amount_, *fee_).isEmpty())
        co_return false;
    busy_ = true;
    outcome_->hide();
    refresh();
    // Taken before the request leaves: the outcome finds the user wherever they are by then.
    const OutcomeNotice notice(this);
    const MoneyActionGuard moneyAction; // quitting asks, and waits for the outcome
    // The page may be destroyed while the request is awaited. Connector, state, navigator pointer
    // and the two strings are therefore taken as locals now, and after the co_await only locals
    // and the checked self are used.
    QPointer<WithdrawConfirm> self(this);
    std::shared_ptr<MainState> state = state_;
    std::shared_ptr<IExchangeAPI> connector = state->exchangeAPI();
    QPointer<Navigator> navigator = services_.navigator;
    const QString amountText = amountText_;
    const QString key = key_;
    // Starts as Placed and is changed only in the catch block, so a refusal by the exchange has to
    // arrive as an exception.
    MoneyOutcome outcome = MoneyOutcome::Placed;
    QString failure;
    try {
        // The typed text is sent, not amount_, so a conversion through double cannot alter its
        // digits.
        QCoro::Task<HttpResponse> withdrawal = connector->withdrawFunds(amountText, key);
        co_await std::move(withdrawal);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Withdrawal failed: ") + QString::fromUtf8(e.what()));
        outcome = MoneyOutcomes::classify(e);
        failure = MoneyOutcomes::failureText(e, MoneyAction::Withdrawal, failedText());
    }
    // Runs before the look at self, so the change is announced even when the page has been closed
    // in the meantime.
    if (MoneyOutcomes::figuresMayHaveChanged(outcome))
        state->userOverview.announceFiguresChanged();
    if (outcome == MoneyOutcome::Placed) {
        debugLog(QStringLiteral("Withdrawal accepted"));
        notice.show(pick(QStringLiteral("Withdrawal successful"), QStringLiteral("Abhebung erfolgreich")), SnackBarType::success);
        // The withdraw pages are done with; the main window is found by name (the stack's root can be
        // the sign-in page). A screen the user already left takes nothing else with it.
        if (self && navigator)
            navigator->returnToMainWindow();
        co_return true;
    }
    notice.show(failure, MoneyOutcomes::snackBarType(outcome));
    if (self) {
        self->busy_ = false;
        // After an unknown outcome the money may already be on its way, so locked_ blocks another
        // attempt from this page; after any other failure the user can slide again.
        self->locked_ = outcome == MoneyOutcome::Unknown;
        self->outcome_->setText(failure);
        self->outcome_->show();
        self->refresh();
    }
    co_return false;
}

void WithdrawConfirm::refresh()
{
    const auto &money = NumberFormat::format2();
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    amountValue_->setText(QStringLiteral("€") + ColorNotifier::shared().formatCurrency(amount_));
    // Both figures stay at the pending sign as long as fee_ is empty, also after a failed request,
    // so no total appears without a fee named by the exchange.
    feeValue_->setText(fee_ ? symbol + money.format(*fee_) : kPending);
    receiveValue_->setText(fee_ ? symbol + money.format(amount_ - *fee_) : kPending);
    const bool failed = feeStatus_ == FeeStatus::failed;
    feeError_->setText(failed ? pick(QStringLiteral("The exchange fee could not be fetched. The withdrawal cannot be confirmed without it."),
                                     QStringLiteral("Die Gebühr der Exchange konnte nicht abgefragt werden. Ohne sie kann die Auszahlung nicht bestätigt werden."))
                              : QString());
    // The two messages exclude each other: a failed request leaves fee_ empty, and without a fee
    // nothingLeft is empty. The retry button belongs to the failure only.
    const QString nothingLeft = fee_ ? WithdrawRules::receiveError(amount_, *fee_) : QString();
    if (!failed && !nothingLeft.isEmpty())
        feeError_->setText(nothingLeft);
    feeError_->setVisible(failed || !nothingLeft.isEmpty());
    retryFee_->setVisible(failed);
    // These are the conditions submit() checks itself, except for busy_, which is not passed on
    // here.
    slider_->update(sliderLabel(), !fee_ || !nothingLeft.isEmpty() || locked_, QString());
    // Back waits while the withdrawal is on its way.
    if (back_)
        back_->setEnabled(!busy_);
}

// The QLabel rule on the card reaches the labels in it; the sheets set on single labels below
// override its colour and keep its font size. The card and the note must exist under these names,
// as the results of findChild() are used unchecked.
void WithdrawConfirm::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString text = hex(colors.textColor());
    auto *card = findChild<QWidget *>(QStringLiteral("withdrawConfirmCard"));
    card->setStyleSheet(QStringLiteral("#withdrawConfirmCard { background: %1; border: 1px solid %2; border-radius: 14px; }"
                                       "QLabel { color: %3; background: transparent; font-size: 15px; }")
                            .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()), text));
    card->setAttribute(Qt::WA_StyledBackground, true);
    feeValue_->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.colorLoss())));
    receiveValue_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(hex(colors.colorProfit())));
    feeError_->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.colorLoss())));
    outcome_->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.colorLoss())));
    retryFee_->setStyleSheet(colors.getButtonStyle());
    findChild<QLabel *>(QStringLiteral("confirmNote"))->setStyleSheet(QStringLiteral("color: %1;").arg(hex(colors.textColorGrey())));
}
