/*
 * Shows one page at a time beside a navigation rail and starts the checks that follow sign-in. A
 * rail click reaches selectFromRail and a page's own request reaches changeTab; both end in
 * showPage, which drops the old page, marks the rail and asks the page factory for a new one. The
 * pages get the shared state, the services and the search text through the context. The
 * constructor builds the widgets first, since showPage and the callbacks use them, then starts the
 * server status and balance requests at once and leaves the API key check to the event loop.
 */
#include "ui/shell/bottom_bar_screen.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "model/filter_item.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/shell/navigation_rail.h"
#include "ui/kit/search_text.h"
#include "ui/shell/server_notice_bar.h"
#include "ui/widgets/setup_not_completed_card.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Waits, then asks the connector the state holds at that moment. Holds the state, never the window;
// a window closed during the wait (sign-out, another profile) sends nothing for its old profile.
QCoro::Task<BalanceMap> fetchBalancesLater(std::shared_ptr<MainState> state, ScreenServices services,
                                           std::chrono::milliseconds delay, QPointer<QObject> window)
{
    QCoro::Task<void> pause = services.wait(delay);
    co_await std::move(pause);
    if (!window)
        throw std::runtime_error("the main window closed before the balances were fetched");
    debugLog(QStringLiteral("Fetching extended balance map"));
    std::shared_ptr<IExchangeAPI> connector = state->exchangeAPI();
    // Read together with the connector, after the wait: the later comparison then covers a change
    // of session during the request, while a change during the delay before it merely leads to the
    // new connector being asked.
    const quint64 session = state->sessionId();
    QCoro::Task<BalanceMap> request = connector->getAccountBalanceMapExtended();
    BalanceMap balances = co_await std::move(request);
    // The map is the figure of the session it was asked for; another exchange's must never show as
    // this one's "actually available".
    if (!state->isCurrentSession(session))
        throw std::runtime_error("the session changed while the balances were fetched");
    co_return balances;
}

} // namespace

BottomBarScreen::BottomBarScreen(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
    search_ = new SearchText(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    rail_ = new NavigationRail(this);
    row->addWidget(rail_);
    pageHolder_ = new QWidget(this);
    pageHolder_->setObjectName(QStringLiteral("pageHolder"));
    auto *holderLayout = new QVBoxLayout(pageHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pageHolder_, 1);
    column->addLayout(row, 1);
    notice_ = new ServerNoticeBar(this);
    column->addWidget(notice_);

    // The sort names of the Assets page follow the language and the exchange's base currency.
    if (state_->exchangeAPI())
        FilterItem::translateFilterItems(AppLocalizations::current(), *state_->exchangeAPI());

    connect(rail_, &NavigationRail::entrySelected, this, &BottomBarScreen::selectFromRail);
    showPage(selected_);

    // A zero timer fires once control is back in the event loop, so the key page and its message
    // open after the constructor has finished; with this as context it does not fire if the window
    // is destroyed first.
    QTimer::singleShot(0, this, [this] {
        checkIfApiKeysAreSetup();
        checkScheduler();
    });
    checkForServerMessage();
    checkAccountBalance();
}

void BottomBarScreen::selectFromRail(int index)
{
    debugLog(QStringLiteral("User Selected menu index ") + QString::number(index));
    // Cleared before the early return, so choosing the entry already shown still empties the
    // search.
    search_->clear();
    // page_ is tested too because showPage allows for a factory that returns null: choosing the
    // same entry again then makes another attempt.
    if (index == selected_ && page_)
        return;
    showPage(index);
}

// Has no check for the current index, unlike the rail path: asking for the tab already shown
// closes it and builds it again.
void BottomBarScreen::changeTab(int index)
{
    showPage(index);
}

void BottomBarScreen::showPage(int index)
{
    if (index < 0 || index >= ShellPages::kPageCount)
        return;
    if (page_) {
        // The shown page closes with its timers and requests; the next one starts afresh.
        page_->hide();
        // Deleted later rather than now: the call may come from the page itself through changeTab,
        // with its code still on the stack. Hiding takes it off the screen until then.
        page_->deleteLater();
        page_ = nullptr;
    }
    selected_ = index;
    // Pages past the rail's entries have no button there; -1 matches none and clears the marking.
    rail_->setSelected(index < ShellPages::kRailEntries ? index : -1);
    ShellPages::Context context{state_, services_, [this](int tab) { changeTab(tab); }, search_};
    page_ = ShellPages::factory()(index, context);
    if (page_) {
        pageHolder_->layout()->addWidget(page_);
        page_->show();
    }
    debugLog(QStringLiteral("Page shown: ") + ShellPages::pageName(index));
}

void BottomBarScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a width of 1500 the rail stays narrow; 1501 extends it.
    rail_->setExtended(event->size().width() > kExtendedRailAbove);
}

void BottomBarScreen::checkForServerMessage()
{
    std::shared_ptr<BackendAPI> backend = state_->backendAPI;
    if (!backend)
        return;
    runFor(
        this, backend->getServerStatus(),
        [this](const QList<ServerStatus> &statuses) {
            if (const std::optional<ServerNotice> notice = ServerNoticeBar::noticeFor(statuses))
                notice_->showNotice(*notice);
        },
        [](const std::exception &e) { debugLog(QStringLiteral("Server status failed: ") + QString::fromUtf8(e.what())); });
}

void BottomBarScreen::checkIfApiKeysAreSetup()
{
    const bool setUp = state_->appPrefs.isApiKeySetup();
    debugLog(QStringLiteral("ApiKeysSetup: ") + (setUp ? QStringLiteral("true") : QStringLiteral("false")));
    if (setUp)
        return;
    showTopSnackbarMessage(AppLocalizations::current().apiKeyMustBeSet(), SnackBarType::info, this);
    runFor(this, services_.opens().openApiKeys(services_, state_), [](const QVariant &) {});
}

void BottomBarScreen::checkScheduler()
{
    debugLog(QStringLiteral("Setting up scheduler"));
}

void BottomBarScreen::checkAccountBalance()
{
    runFor(
        this, fetchBalancesLater(state_, services_, kBalanceFetchDelay, QPointer<QObject>(this)),
        [this](const BalanceMap &balances) { state_->userOverview.balances = balances; },
        // Only Kraken provides the map; every other connector's failure leaves the old one silently.
        [](const std::exception &) {});
}
