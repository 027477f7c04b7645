/*
 * Asks the backend once, at construction, for the total market capitalisation and shows it in a
 * label. Until the answer is in, a skeleton covers a zero amount; success and failure both take
 * the skeleton away.
 */
#include "ui/trading/market_stats_widget.h"

#include "api/backend_api.h"
#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "model/market_data.h"
#include "state/main_state.h"
#include "ui/trading/compact_number_format.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/app_skeletonizer.h"

#include <QHBoxLayout>
#include <QLabel>

MarketStatsWidget::MarketStatsWidget(std::shared_ptr<MainState> mainState, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *label = new QLabel(QStringLiteral("CryptoMarketCap: "), this);
    // The zero amount gives the label a text, and so a width, for the skeleton to cover.
    amount_ = new QLabel(amountText(0), this);
    amount_->setObjectName(QStringLiteral("marketCapAmount"));
    for (QLabel *l : {label, amount_})
        l->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    skeleton_ = new AppSkeletonizer(amount_, true, this);
    row->addWidget(label);
    row->addWidget(skeleton_);
    row->addStretch();

    std::shared_ptr<BackendAPI> backend = mainState_->backendAPI;
    runFor(
        this, backend->getMarketData(),
        [this](MarketData data) {
            amount_->setText(amountText(data.totalMarketCap));
            skeleton_->setOn(false);
        },
        [this](const std::exception &e) {
            debugLog(QStringLiteral("Market data not available: ") + QString::fromUtf8(e.what()));
            // A failed request looks like an amount of zero; only the log tells them apart.
            amount_->setText(amountText(0));
            skeleton_->setOn(false);
        });
}

// The language is read at the call, so a text already set keeps the language it was made in.
QString MarketStatsWidget::amountText(double totalMarketCap)
{
    return QStringLiteral("€") + CompactNumberFormat::longForm(totalMarketCap, AppLocalizations::current().localeName());
}
