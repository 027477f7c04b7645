/*
 * Compares the amount the order counts with the amount last stored for its base asset, and shows
 * the shortfall as a warning. unfundedText() is the bare rule on two numbers; update() fetches
 * those numbers from the shared state and turns the answer into text and visibility. Nothing here
 * listens to the state, so new amounts show only after another call of update().
 */
#include "ui/trading/verify_balance_warning_widget.h"

#include "core/debug_log.h"
#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/widgets/warning_widget.h"

#include <QLabel>
#include <QVBoxLayout>

std::optional<QString> VerifyBalanceRules::unfundedText(double held, double needed, const QString &base)
{
    // Equal amounts count as enough. Written as a negation, the test also gives no warning when
    // either number is NaN, since every such comparison is false. With 0.5 held and 2 needed it
    // goes on and reports 1.5 missing.
    if (!(held < needed))
        return std::nullopt;
    return PortfolioTexts::pick(QStringLiteral("Unfunded by"), QStringLiteral("Fehlende Assets")) + QLatin1Char(' ')
           + NumberFormat::shortest(needed - held) + QLatin1Char(' ') + base;
}

VerifyBalanceWarningWidget::VerifyBalanceWarningWidget(Order order, std::shared_ptr<MainState> mainState, QWidget *parent)
    : QWidget(parent), order_(std::move(order)), state_(std::move(mainState)), text_(new QLabel)
{
    setObjectName(QStringLiteral("verifyBalanceWarning"));
    text_->setObjectName(QStringLiteral("verifyBalanceWarningText"));
    text_->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new WarningWidget(text_, this));
    update();
}

// Hides QWidget::update(), which is not virtual: called on this type it evaluates the balance
// again, while a call through a QWidget pointer only schedules a repaint.
void VerifyBalanceWarningWidget::update()
{
    const QString base = order_.tickerInfo.tradingPair.base.value_or(QString());
    // Unknown (not read yet for this exchange, or the reading failed) claims nothing: a missing map is
    // no proof that nothing is held.
    if (!state_->userOverview.accountBalanceMap) {
        hide();
        return;
    }
    const double held = AmountMaps::valueOf(*state_->userOverview.accountBalanceMap, base);
    const double needed = order_.anzahl;
    debugLog(QStringLiteral("AvailableOnExchange: ") + NumberFormat::shortest(held) + QStringLiteral(" | AmountInOrder: ")
             + NumberFormat::shortest(needed));
    const std::optional<QString> text = VerifyBalanceRules::unfundedText(held, needed, base);
    if (text) {
        debugLog(QStringLiteral("Order is unfunded - There are less on the exchange than in the order - Missing: ")
                 + NumberFormat::shortest(needed - held) + QLatin1Char(' ') + base);
        // Set before the widget is shown, so an outdated shortfall does not appear. When enough is
        // held the label keeps its former text, unseen.
        text_->setText(*text);
    }
    // A widget without a parent would open as a window of its own when shown.
    if (!text)
        hide();
    else if (parentWidget())
        show();
}
