#pragma once
// How a money action (order, sale, cancel, withdrawal, batch item) ended, and where the user reads it.
//
// Three outcomes, each told apart:
//   Placed   the exchange confirmed;
//   Refused  the exchange itself said no (Kraken's error list, another exchange's code or message, under
//            whatever HTTP status), the backend turned the request away with a 4xx, or the request never
//            left: nothing happened;
//   Unknown  everything else once the request may have left: a time-out, the connection lost after
//            sending, a 5xx or 408 from the relay or a gateway in front of it, a success answer that
//            confirms nothing or cannot be read, Kraken's "EService:" and "EGeneral:Internal error". It
//            may or may not have been carried out. Such an outcome says so, tells the user where to
//            look, reloads the figures, and never re-arms a one-press repeat.
//
// The decisions (MoneyOutcomes::) are plain functions over the caught exception; OutcomeNotice is the
// one widget-facing part: it finds a window to show the outcome on even when the screen that started
// the action is gone.
#include "ui/widgets/snack_bar.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>

enum class MoneyOutcome { Placed, Refused, Unknown };

// What the action was, for the texts of an unknown outcome (where to check differs).
enum class MoneyAction { Order, Cancel, Withdrawal };

namespace MoneyOutcomes {

// The outcome of a money action that threw error, as described above. An exception that is neither an
// HTTP error, an exchange's refusal nor an unconfirmed answer was raised before anything was sent.
MoneyOutcome classify(const std::exception &error);

// The exchange's own words for a refusal ("EOrder:Insufficient funds"), or empty when error carries
// none (a connection failure, a malformed answer, an error of ours).
QString exchangeReason(const std::exception &error);

// What a refused action shows: "Refused by the exchange: <reason>" when the exchange gave one, else
// fallback (the screen's own failure text).
QString refusalText(const std::exception &error, const QString &fallback);

// What an unknown outcome shows: the exchange did not confirm, and where to check before trying again.
QString unknownText(MoneyAction action);

// The text of a caught error: unknownText(action) or refusalText(error, fallback), by classify(error).
QString failureText(const std::exception &error, MoneyAction action, const QString &fallback);

// The card colour of an outcome's snackbar: success, error, or info for an unknown outcome.
SnackBarType snackBarType(MoneyOutcome outcome);

// Whether the views showing balances and positions must reload after this outcome (placed or unknown).
bool figuresMayHaveChanged(MoneyOutcome outcome);

} // namespace MoneyOutcomes

// Where a money action tells its outcome. Made before the action's first await: it keeps the screen
// and the screen's top-level window by QPointer. While the screen is shown, the outcome shows on its
// window; once the user left it (closed, removed from the stack), on the window it was started from.
class OutcomeNotice
{
public:
    explicit OutcomeNotice(QWidget *screen);

    // The widget to show a snackbar over now; nullptr when the screen and its window are both gone.
    QWidget *target() const;
    // Whether the screen itself still exists (it may already have left the stack).
    bool screenAlive() const { return !screen_.isNull(); }
    QWidget *screen() const { return screen_.data(); }
    // Shows text as the top snackbar on target(); false (and nothing shown) when there is none.
    bool show(const QString &text, SnackBarType type) const;

private:
    QPointer<QWidget> screen_;
    QPointer<QWidget> window_;
};
