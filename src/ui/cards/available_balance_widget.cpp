#include "ui/cards/available_balance_widget.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/cards/portfolio_amount.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {
double amountOf(const AmountMap &map, const QString &currency)
{
    for (const auto &[asset, amount] : map) {
        if (asset == currency)
            return amount;
    }
    return 0.0;
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}
} // namespace

AvailableBalanceWidget::AvailableBalanceWidget(std::shared_ptr<MainState> state, ScreenServices services,
                                               Options options, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), options_(std::move(options))
{
    setObjectName(QStringLiteral("availableBalanceWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (options_.child) {
        options_.child->setParent(this);
        column->addWidget(options_.child, 0, options_.alignment);
    }
    label_ = new QLabel(options_.label.value_or(PortfolioTexts::pick(QStringLiteral("Available Balance"),
                                                                     QStringLiteral("Verwertbares Guthaben"))),
                        this);
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("availableBalance"));
    amount_->setProperty("fontPx", options_.valuePx);
    if (options_.labelOnTop) {
        column->addWidget(label_, 0, options_.alignment);
        column->addWidget(amount_, 0, options_.alignment);
    } else {
        column->addWidget(amount_, 0, options_.alignment);
        column->addWidget(label_, 0, options_.alignment);
    }

    request();
    // The connector is the one current when the wait ends: an exchange chosen meanwhile is the one asked.
    runFor(this, services_.wait(kExtendedDelay), [this] {
        auto connector = state_->exchangeAPI();
        if (!connector)
            return;
        const quint64 session = state_->sessionId();
        runFor(
            this, connector->getAccountBalanceMapExtended(),
            [this, connector, session](const BalanceMap &map) {
                if (!state_->isCurrentSession(session)) {
                    debugLog(QStringLiteral("Extended balance dropped: the exchange changed"));
                    return; // written to the shared cache it would show as the new exchange's balance
                }
                for (const auto &[asset, entry] : map) {
                    if (asset == connector->getBaseCurrency()) {
                        state_->userOverview.availableBalance.setItem(entry.balance);
                        refresh();
                    }
                }
                state_->userOverview.balances = map;
            },
            [](const std::exception &e) { debugLog(QStringLiteral("Error fetching extended balance: ") + errorText(e)); });
    });
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AvailableBalanceWidget::refresh);
    // A money action ended placed or unknown: the cache is already stale, read the balance again now.
    connect(&state_->userOverview, &UserOverview::figuresChanged, this, &AvailableBalanceWidget::request);
    // Another session (exchange, key pair, base currency): its placeholder at once, then its own reading.
    connect(&state_->session, &Session::changed, this, [this] {
        if (askedSession_ != state_->sessionId()) {
            request();
            refresh();
        }
    });
}

void AvailableBalanceWidget::request()
{
    read(false);
}

void AvailableBalanceWidget::read(bool fromRedraw)
{
    auto connector = state_->exchangeAPI();
    if (!connector)
        return;
    const quint64 generation = ++generation_;
    const quint64 session = state_->sessionId();
    askedSession_ = session;
    status_ = Status::pending;
    runFor(
        this, connector->getAccountBalanceMap(),
        [this, generation, connector, session, fromRedraw](const AmountMap &map) {
            if (generation != generation_)
                return; // only the newest reading counts
            if (!state_->isCurrentSession(session)) {
                // Another exchange was chosen while this one answered: its figure is not the balance
                // any more, neither here nor in the shared cache.
                debugLog(QStringLiteral("Balance dropped: the exchange changed"));
                return;
            }
            amount_value_ = amountOf(map, connector->getBaseCurrency());
            readingSession_ = session;
            status_ = Status::done;
            if (fromRedraw) {
                state_->userOverview.availableBalance.setItem(amount_value_);
                state_->userOverview.accountBalanceMap = map;
            } else if (!state_->userOverview.availableBalance.isAvailable() && (amount_value_ != 0.0 || std::isnan(amount_value_))) {
                // Only a reading that is shown (the cache was stale) is cached. A zero is most likely a
                // reading before the exchange has answered properly: not cached either.
                state_->userOverview.availableBalance.setItem(amount_value_);
            }
            refresh();
        },
        [this, generation, session](const std::exception &e) {
            if (generation != generation_ || !state_->isCurrentSession(session))
                return;
            debugLog(QStringLiteral("Error loading: ") + errorText(e));
            status_ = Status::failed;
            failure_ = PortfolioAmount::failureOf(e);
            refresh();
        });
}

void AvailableBalanceWidget::update()
{
    // One reload waits at a time, however often the page asks.
    if (!state_->userOverview.availableBalance.isAvailable() && !reloadWaiting_) {
        reloadWaiting_ = true;
        runFor(this, services_.wait(kStaleReloadDelay), [this] {
            reloadWaiting_ = false;
            read(true);
            refresh();
        }, [this](const std::exception &) { reloadWaiting_ = false; });
    }
    refresh();
}

void AvailableBalanceWidget::refresh()
{
    using PortfolioAmount::Shown;
    const ColorNotifier &colors = ColorNotifier::shared();
    label_->setStyleSheet(QStringLiteral("background: transparent; color: %1; font-size: 12px;").arg(colors.textColor().name(QColor::HexArgb)));
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    const QColor colour = options_.valueColour.value_or(colors.textColor());
    const auto &cache = state_->userOverview.availableBalance;
    const bool hidden = state_->userOverview.hideBalance;
    if (cache.isAvailable()) {
        PortfolioAmount::show(amount_, hidden ? Shown::hidden : Shown::value, PortfolioAmount::text(symbol, cache.value), colour);
        return;
    }
    Shown shown = Shown::value;
    // A reading of another exchange is no figure for this one: wait for the new exchange's.
    const bool stale = status_ == Status::done && !state_->isCurrentSession(readingSession_);
    if (status_ == Status::failed)
        shown = failure_;
    else if (hidden)
        shown = Shown::hidden;
    else if (status_ == Status::pending || stale)
        shown = Shown::placeholder;
    PortfolioAmount::show(amount_, shown, PortfolioAmount::text(symbol, amount_value_), colour);
}
