/*
 * Shows the total value of the assets on the selected exchange, summed from the list the backend
 * returns. The first load runs after a delay, later ones when update sees a new exchange name or
 * counter. Each load takes a new generation number, and an answer is used only if its number is
 * still the latest. The outcome is kept in the status, sum and failure fields, from which refresh
 * picks what to display.
 */
#include "ui/portfolio/asset_total_value_widget.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/cards/portfolio_amount.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/select_exchange_widget.h"

#include <QLabel>
#include <QVBoxLayout>

AssetTotalValueWidget::AssetTotalValueWidget(std::shared_ptr<MainState> state, ScreenServices services,
                                             QString exchangeName, QColor textColour, Qt::Alignment alignment,
                                             int refreshCounter, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), exchangeName_(std::move(exchangeName)),
      refreshCounter_(refreshCounter), textColour_(textColour)
{
    setObjectName(QStringLiteral("assetTotalValueWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    label_ = new QLabel(PortfolioTexts::pick(QStringLiteral("Portfolio Value"), QStringLiteral("Portfoliowert")), this);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("portfolioValue"));
    value_->setProperty("fontPx", 20);
    column->addStretch(1);
    column->addWidget(label_, 0, alignment);
    column->addWidget(value_, 0, alignment);
    column->addStretch(1);
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AssetTotalValueWidget::refresh);
    // Nothing is requested before this delay has passed, unless update notices a change earlier
    // and loads at once.
    runFor(this, services_.wait(kFirstLoadDelay), [this] { load(); });
}

void AssetTotalValueWidget::update(const QString &exchangeName, int refreshCounter)
{
    // The name serves only to notice a change; load reads the exchange from the session, which
    // must therefore already hold the new one. If the counter changes as well, load runs twice and
    // the first answer is dropped.
    if (exchangeName != exchangeName_) {
        exchangeName_ = exchangeName;
        load();
    }
    if (refreshCounter != refreshCounter_) {
        refreshCounter_ = refreshCounter;
        load();
    }
    // Redraws even when nothing was loaded, so a switched hideBalance setting takes effect here.
    refresh();
}

void AssetTotalValueWidget::load()
{
    AssetQuery query;
    // The exchange the selector shows; before its list has loaded, the connector's own.
    const auto &selected = state_->session.exchange();
    if (selected)
        query.exchangeName = selected->exchangeName;
    else if (state_->exchangeAPI())
        query.exchangeName = state_->exchangeAPI()->getExchangeName();
    // Number and status are set before the request goes out. Example: load 1 is still running when
    // load 2 starts, so generation_ is 2; the answer to load 1 carries 1 and is ignored, whether
    // it succeeded or failed.
    const quint64 generation = ++generation_;
    status_ = Status::pending;
    runFor(
        this, state_->backendAPI->getAssets(query),
        [this, generation](const QList<Order> &orders) {
            if (generation != generation_)
                return; // a newer load has started; its answer decides
            // An empty list gives 0.0 and still counts as done, so it is shown as a value and not
            // as a placeholder.
            double sum = 0.0;
            for (const Order &order : orders)
                sum += order.gesamtwertAktuell;
            sum_ = sum;
            status_ = Status::done;
            refresh();
        },
        [this, generation](const std::exception &e) {
            if (generation != generation_)
                return;
            debugLog(QStringLiteral("Error loading portfolio value: ") + QString::fromUtf8(e.what()));
            status_ = Status::failed;
            failure_ = PortfolioAmount::failureOf(e);
            refresh();
        });
    refresh();
}

void AssetTotalValueWidget::refresh()
{
    using PortfolioAmount::Shown;
    label_->setStyleSheet(QStringLiteral("background: transparent; color: %1; font-size: 12px;").arg(textColour_.name(QColor::HexArgb)));
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    // The order of the checks is the priority: a hidden balance wins over everything, even a
    // failure, and a load still pending keeps the placeholder, so an older sum is not presented as
    // current.
    Shown shown = Shown::placeholder;
    if (state_->userOverview.hideBalance)
        shown = Shown::hidden;
    else if (status_ == Status::failed)
        shown = failure_;
    else if (status_ == Status::done)
        shown = Shown::value;
    PortfolioAmount::show(value_, shown, PortfolioAmount::text(symbol, sum_), textColour_);
}
