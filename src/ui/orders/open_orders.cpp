/*
 * Loads the open orders, shows those that match the filter as cards, and cancels one on request.
 * load() and cancel() change the page's state (the orders, the loading and failed flags, the sets
 * of order ids) and then call refresh(), which rebuilds the cards from that state. The cancel
 * itself runs as a coroutine bound to the application instead of the page, so it can finish and
 * report after the page has closed.
 */
#include "ui/orders/open_orders.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/orders/open_kraken_order_card.h"
#include "ui/orders/open_order_summary_card.h"
#include "ui/orders/open_orders_rules.h"
#include "ui/cards/asset_live_pricing_crypto_stats.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/capped_width.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/styled_text_field.h"
#include "ui/widgets/no_connection_widget.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QPointer>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using PortfolioTexts::pick;

OpenOrders::OpenOrders(Params params, ScreenServices services, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), services_(std::move(services)),
      connector_(params_.mainState->exchangeAPI()), prefs_(services_.prefs())
{
    setObjectName(QStringLiteral("OpenOrders"));
    // Makes the page paint the palette's Window colour, which applyColours() sets.
    setAutoFillBackground(true);
    runFor(this, prefs_.init(), [](AppPrefs *) {});
    debugLog(QStringLiteral("Page shown: OpenOrders"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(services_.navigator, QStringLiteral("Open Orders"), true, this));

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("openOrdersScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    body->setObjectName(QStringLiteral("openOrdersBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 16);
    auto *content = new QWidget(body);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    info_ = new QWidget(content);
    info_->setObjectName(QStringLiteral("openOrdersInfo"));
    info_->setAttribute(Qt::WA_StyledBackground);
    auto *infoColumn = new QVBoxLayout(info_);
    infoColumn->setContentsMargins(16, 12, 16, 12);
    auto *infoText = new QLabel(pick(QStringLiteral("Here are orders which have not been filled yet and are therefore open. "),
                                     QStringLiteral("Hier befinden sich Orders welche noch nicht erfüllt worden sind und den "
                                                    "Status offen haben?")),
                                info_);
    infoText->setObjectName(QStringLiteral("openOrdersInfoText"));
    infoText->setWordWrap(true);
    infoColumn->addWidget(infoText);
    col->addWidget(info_);

    if (params_.ticker) {
        AssetLivePricingCryptoStats::Params live;
        live.mainState = params_.mainState;
        live.tickerInfo = params_.ticker;
        live.delay = services_.delay;
        col->addWidget(new AssetLivePricingCryptoStats(live, content));
    }

    // Both callbacks merely refresh: filtering works on the orders already held and sends no
    // request.
    filter_ = new StyledTextField([this] { refresh(); }, [this](const QString &) { refresh(); }, content);
    col->addWidget(filter_, 0, Qt::AlignLeft);

    cardsColumn_ = new QVBoxLayout;
    cardsColumn_->setSpacing(10);
    col->addLayout(cardsColumn_);

    noConnection_ = new NoConnectionWidget(std::nullopt, content);
    noConnection_->setObjectName(QStringLiteral("openOrdersNoConnection"));
    noConnection_->hide();
    col->addWidget(noConnection_);

    summary_ = new OpenOrderSummaryCard({}, params_.balance, params_.ticker, content);
    col->addWidget(summary_);
    col->addStretch(1);

    bodyColumn->addLayout(cappedRow(content, 1100));
    // Set once the body has its layout, as QScrollArea expects; a layout added later would leave
    // the body wrongly sized or invisible.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OpenOrders::applyColours);
    // Comes after all widgets are built, because changing the text can already call refresh()
    // through the field's callback, and that uses the card column, the connection notice and the
    // summary.
    filter_->lineEdit()->setText(params_.filterText);
    refresh();
    load();
}

void OpenOrders::load()
{
    // Numbers the request so that a late answer cannot overwrite a newer one. If one load took 4
    // and a reload after a cancel took 5, the answer carrying 4 no longer matches and is dropped,
    // whether it is a list or an error.
    const quint64 generation = ++generation_;
    runFor(this, connector_->getOpenOrders(),
           [this, generation](QList<OpenKrakenOrder> orders) {
               if (generation != generation_)
                   return;
               orders_ = std::move(orders);
               loading_ = false;
               failed_ = false;
               refresh();
               debugLog(QStringLiteral("OpenTrades: ") + QString::number(orders_.size()));
               // Counts every open order, not just the filtered ones. It is captured by value
               // because the write is bound to the application and may run after the page is gone.
               const qint64 count = orders_.size();
               runFor(qApp, OpenOrdersRules::withPrefs(prefs_, [count](AppPrefs &prefs) { prefs.setOpenTrades(count); }),
                      [] {});
           },
           [this, generation](const std::exception &e) {
               if (generation != generation_)
                   return;
               debugLog(QStringLiteral("OpenTrades failed: ") + QString::fromUtf8(e.what()));
               // Only a first load that failed has nothing to show; a failed reload keeps the list.
               if (loading_) {
                   // loading_ stays set here, so a later load that fails again still counts as a
                   // first one; a successful load clears both flags.
                   failed_ = true;
                   refresh();
               }
           });
}

QList<OpenKrakenOrder> OpenOrders::shownOrders() const
{
    // The placeholder orders bypass the filter, so the grey cards appear whatever text the field
    // holds.
    if (loading_)
        return OpenKrakenOrder::emptyList();
    return OpenOrdersRules::filter(orders_, filter_->lineEdit()->text());
}

void OpenOrders::refresh()
{
    for (OpenKrakenOrderCard *card : std::as_const(cards_)) {
        cardsColumn_->removeWidget(card);
        // Deleted later, not at once: a click on a card's button leads through cancel() to this
        // line, so the card being removed may still be running its own handler, and the order
        // passed to cancel() lives inside it.
        card->deleteLater();
    }
    cards_.clear();
    // The failure is tested first because loading_ is still set after a failed first load;
    // shownOrders() alone would bring the placeholders back.
    const QList<OpenKrakenOrder> shown = failed_ ? QList<OpenKrakenOrder>{} : shownOrders();
    for (const OpenKrakenOrder &order : shown) {
        OpenKrakenOrderCard::Params card;
        card.mainState = params_.mainState;
        card.order = order;
        card.loading = loading_;
        // Both marks are looked up by order id, which lets them survive the rebuild of the cards.
        // An order without an id can carry neither.
        card.cancelling = order.orderId && cancelling_.contains(*order.orderId);
        card.unconfirmed = order.orderId && unconfirmed_.contains(*order.orderId);
        card.onCancel = [this](const OpenKrakenOrder &o) { cancel(o); };
        auto *widget = new OpenKrakenOrderCard(std::move(card), cardsColumn_->parentWidget());
        cardsColumn_->addWidget(widget);
        cards_.append(widget);
    }
    // The notice and the totals exclude each other, so a failed load never shows totals of an
    // empty list as if they were real.
    noConnection_->setVisible(failed_);
    summary_->setVisible(!failed_);
    summary_->setOrders(shown);
}

void OpenOrders::cancel(const OpenKrakenOrder &order)
{
    if (!order.orderId || loading_ || isCancelling(*order.orderId))
        return;
    // Recorded before the refresh, so the rebuilt card already has its button off while the
    // request runs.
    cancelling_.insert(*order.orderId);
    refresh();
    // Bound to the application, so closing the page does not drop the cancel. The order is still
    // readable after refresh() because its card is deleted later.
    runFor(qApp, runCancel(this, params_.mainState, connector_, prefs_, services_.navigator, *order.orderId), [] {});
}

// Takes everything by value: the coroutine keeps its own copies across the wait, where references
// could outlive what they point to. The page and the navigator are QPointers, which turn null if
// either is destroyed meanwhile.
QCoro::Task<void> OpenOrders::runCancel(QPointer<OpenOrders> screen, std::shared_ptr<MainState> state,
                                        std::shared_ptr<IExchangeAPI> connector, AppPrefs prefs,
                                        QPointer<Navigator> navigator, QString orderId)
{
    // The outcome is the user's whatever happens to the screen meanwhile: on it while it shows, else
    // on the main window.
    const OutcomeNotice notice(screen.data());
    const MoneyActionGuard moneyAction; // quitting asks, and waits for the outcome
    // Stands for success unless the catch block below replaces it; an answer without an exception
    // is not examined further.
    MoneyOutcome outcome = MoneyOutcome::Placed;
    QString failure;
    Json answer;
    try {
        QCoro::Task<Json> request = connector->cancelOrder(orderId);
        answer = co_await std::move(request);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Cancel failed: ") + QString::fromUtf8(e.what()));
        outcome = MoneyOutcomes::classify(e);
        failure = MoneyOutcomes::failureText(
            e, MoneyAction::Cancel,
            pick(QStringLiteral("Order could not be deleted"), QStringLiteral("Order konnte nicht gelöscht werden")));
    }
    // Announced whether or not the page still exists, since the overview is shared state.
    if (MoneyOutcomes::figuresMayHaveChanged(outcome))
        state->userOverview.announceFiguresChanged();
    // Tested again after the wait, during which the user may have closed the page. The running
    // mark goes in every case, so a refused cancel gets its button back, while an unanswered one
    // keeps it off through unconfirmed_.
    if (screen) {
        screen->cancelling_.remove(orderId);
        // Unanswered: the order may be gone already, and a second cancel would only read as a refusal.
        if (outcome == MoneyOutcome::Unknown)
            screen->unconfirmed_.insert(orderId);
        screen->refresh();
    }
    if (outcome != MoneyOutcome::Placed) {
        notice.show(failure, MoneyOutcomes::snackBarType(outcome));
        // The list shows what the exchange holds now.
        if (screen && outcome == MoneyOutcome::Unknown)
            screen->load();
        co_return;
    }
    debugLog(QStringLiteral("Order cancelled successfully: ") + orderId);
    // Lowers the stored count directly, for instance from 3 to 2, because the reload below writes
    // its own count only if the page is still there to receive the answer.
    runFor(qApp, OpenOrdersRules::withPrefs(prefs, [](AppPrefs &p) { p.decreaseTrades(); }), [] {});
    // Started before the close because close() leaves the page open when it is the root; the list
    // then still loses the cancelled order.
    if (screen)
        screen->load();
    // Done with this screen: it closes itself (and what the user opened above it).
    if (screen && navigator)
        navigator->close(screen.data());
    notice.show(pick(QStringLiteral("Order cancelled successfully"), QStringLiteral("Order erfolgreich abgebrochen")),
                SnackBarType::success);
    debugLog(QStringLiteral("Res ") + QString::fromStdString(answer.dump()));
}

void OpenOrders::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.background());
    setPalette(pal);
    // The border is tied to the object name, so it frames the info box alone and is not repeated
    // around the label inside it.
    info_->setStyleSheet(QStringLiteral("#openOrdersInfo { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                        "QLabel { color: %3; background: transparent; }")
                             .arg(colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb),
                                  colors.textColor().name(QColor::HexArgb)));
}
