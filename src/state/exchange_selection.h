#pragma once
// Which exchange the application works with after sign-in: the process-wide list of exchanges and the
// selected one, shared by every selector control, plus the choice at sign-in and the selector's logic
// without any widget (SelectExchangeWidget draws it).
#include "api/backend_api.h"
#include "api/i_exchange_api.h"
#include "model/exchange.h"
#include "model/user.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class MainState;

// The statics of the selection. Replaceable as a whole; reset() restores the start (each sign-in, tests).
struct ExchangeSelectionState
{
    QList<Exchange> exchangeList; // in the backend's order, with the signed-in profile's key flags
    // The exchange of the signed-in session, written by that session only (MainState) for the views that
    // have no state to ask (the header tints). Whoever has the state reads its session instead.
    std::optional<Exchange> selectedExchange;

    static ExchangeSelectionState &shared();
    static void reset();
};

namespace ExchangeSelection {

// The connector of the first exchange of the backend's list (ascending id) for which the user's
// selected profile has a key pair, checking one exchange after the other and stopping at the first
// hit; Kraken when none has one. Catches nothing: a failed list request or key check propagates.
QCoro::Task<std::shared_ptr<IExchangeAPI>> getFirstSupportedExchange(User user, std::shared_ptr<BackendAPI> backend);

// Empties the list so that the next selector to start loads it again (for another profile's key pairs).
// The selection stays.
void resetExchangeList();

// The key pair of `removed` was deleted. When the session trades there, it moves to the first listed
// exchange that still has a stored pair (the backend's list when no selector has loaded one), or to
// none; any other session stays. A failed list request leaves the session on none rather than on the
// removed exchange.
QCoro::Task<void> leaveRemovedExchange(std::shared_ptr<MainState> state, QString removed);

// Sets keyAvailable of every entry whose name has a connector, from that connector's key check; the
// checks run one after the other. Entries without a connector keep their flag.
QCoro::Task<QList<Exchange>> setIfExchangeKeyIsAvailable(User user, QList<Exchange> exchanges);

} // namespace ExchangeSelection

// The logic of one selector control. Held by shared_ptr: its tasks keep it alive, so they run to their
// end after the control closed; detach() (the control's destructor) makes sure they never call back
// into a closed control.
class ExchangeSelectorController : public std::enable_shared_from_this<ExchangeSelectorController>
{
public:
    static std::shared_ptr<ExchangeSelectorController> create(std::shared_ptr<MainState> mainState,
                                                              std::function<void()> onExchangeUpdate);

    // Called when the selection changed and the control should show it.
    void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }
    // Drops both callbacks.
    void detach();

    // Start of a control: loads the list when it is empty, then answers the entries to offer (the
    // listed exchanges with a key pair, in list order). A failed load propagates.
    QCoro::Task<QList<Exchange>> start();

    // Loads the list from the backend and, when some exchange has a key pair, keeps the list and shows
    // the session's exchange: its entry when its pair is stored (the connector stays), else the first
    // with a pair (a new session on it). Then apiKeySetup, redraw, the page's callback. When none has a
    // key pair nothing changes.
    QCoro::Task<void> loadExchanges();

    // The entries to offer after checking every listed exchange's key pair again.
    QCoro::Task<QList<Exchange>> loadExchangeListApiKeys();

    // The user's choice (also of the exchange already selected): a new session on it (redraw), the
    // page's callback. apiKeySetup is not touched.
    void choose(const Exchange &exchange);

    const std::shared_ptr<MainState> &mainState() const { return mainState_; }

private:
    ExchangeSelectorController(std::shared_ptr<MainState> mainState, std::function<void()> onExchangeUpdate);
    void redraw() const;
    void exchangeUpdated() const;

    std::shared_ptr<MainState> mainState_;
    std::function<void()> onExchangeUpdate_;
    std::function<void()> redraw_;
};
