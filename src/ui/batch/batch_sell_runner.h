#pragma once
// The sale behind the batch sell screen, free of widgets: the positions are sold one after another in
// the order the user picked them, each awaited before the next, and the first refusal (or sale sent
// without an answer) stops the run so that the user sees exactly which positions went and which did not.
#include "model/order.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class IExchangeAPI;

namespace BatchSellRunner {

struct Outcome
{
    QList<Order> sold;           // sold, in the order of the run
    std::optional<Order> failed; // the position whose sale was refused or went unanswered, if one did
    bool unknown = false;        // failed got no answer: it may have been sold
    QList<Order> notTried;       // behind the failed one: never requested
    QString reason;              // the exchange's own words for a refusal
    QString error;               // what the failure said (for the debug log only)

    bool complete() const { return !failed.has_value(); }
};

// The amount text of a whole position: its held quantity in the shortest form (3 gives 3.0).
QString amountText(const Order &order);

// Sells every position with its whole amount; never throws: a failing sale ends up in the outcome.
QCoro::Task<Outcome> run(std::shared_ptr<IExchangeAPI> connector, QList<Order> orders);

// The success text: the number of positions and the (always plural) phrase.
QString successText(int count);

// What the user reads after a run that stopped: which positions were sold, which one failed (with the
// exchange's reason) or was not confirmed (and where to look), and which were left untouched.
QString partialFailureText(const Outcome &outcome);

} // namespace BatchSellRunner
