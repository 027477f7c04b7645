/*
 * Supplies the fallback set of openers, which builds no real screen. Each push opener ignores its
 * arguments and returns the task of one shared helper, which logs the screen's name and yields an
 * invalid QVariant. The two make functions cannot answer with a task, so they log and return an
 * empty widget instead.
 */
#include "ui/kit/screen_openers.h"

#include "core/debug_log.h"

#include <QWidget>

namespace {

// A QCoro task starts running when it is called, so the line is logged even if the caller never
// awaits the result. The coroutine keeps only the pointer, not a copy of the text, so what should
// be a string literal, as it is at every call here.
QCoro::Task<QVariant> nothing(const char *what)
{
    debugLog(QStringLiteral("No screen openers installed: ") + QString::fromLatin1(what) + QStringLiteral(" not opened"));
    co_return QVariant();
}

// The openers pass the helper's task straight on without awaiting it, so they are no coroutines
// themselves and a call creates a single frame. A caller that awaits one continues with an empty
// result, the same path as for a page that closed without an answer.
class NoOpeners final : public ScreenOpeners
{
public:
    QCoro::Task<QVariant> openBuy(const ScreenServices &, State, std::optional<TickerInfo>) const override { return nothing("buy"); }
    QCoro::Task<QVariant> openSell(const ScreenServices &, State, Order) const override { return nothing("sell"); }
    QCoro::Task<QVariant> openPositionDetails(const ScreenServices &, State, std::shared_ptr<Order>) const override
    {
        return nothing("position details");
    }
    QCoro::Task<QVariant> openChart(const ScreenServices &, ChartRequest) const override { return nothing("chart"); }
    QCoro::Task<QVariant> openOpenOrders(const ScreenServices &, State, std::optional<TickerInfo>,
                                         std::optional<BalanceObject>) const override
    {
        return nothing("open orders");
    }
    QCoro::Task<QVariant> openTradeHistory(const ScreenServices &, State) const override { return nothing("trade history"); }
    QCoro::Task<QVariant> openAssetPackages(const ScreenServices &, State) const override { return nothing("asset packages"); }
    QCoro::Task<QVariant> openHelpfulLinks(const ScreenServices &, State) const override { return nothing("helpful links"); }
    QCoro::Task<QVariant> openHistoryDetails(const ScreenServices &, State, HistoryEntity) const override
    {
        return nothing("closed trade details");
    }
    QCoro::Task<QVariant> openBatchSell(const ScreenServices &, State, QList<Order>) const override { return nothing("batch sale"); }
    QCoro::Task<QVariant> openRealizeLosses(const ScreenServices &, State, QList<Order>) const override
    {
        return nothing("realize losses");
    }
    QCoro::Task<QVariant> openDeposit(const ScreenServices &, State) const override { return nothing("deposit"); }
    QCoro::Task<QVariant> openWithdraw(const ScreenServices &, State) const override { return nothing("withdrawal"); }
    QCoro::Task<QVariant> openApiKeys(const ScreenServices &, State) const override { return nothing("API-key management"); }
    QCoro::Task<QVariant> openWalletAssets(const ScreenServices &, State) const override { return nothing("wallet assets"); }
    QCoro::Task<QVariant> openAboutApp(const ScreenServices &, State) const override { return nothing("about"); }
    QCoro::Task<QVariant> openFaq(const ScreenServices &) const override { return nothing("questions and answers"); }
    QWidget *makeMainWindow(const ScreenServices &, State) const override
    {
        debugLog(QStringLiteral("No screen openers installed: a blank main window"));
        // Created without a parent, so whoever receives it has to take ownership; the caller gets
        // a real widget and needs no null check.
        return new QWidget;
    }
    QWidget *makeSignIn(const ScreenServices &) const override
    {
        debugLog(QStringLiteral("No screen openers installed: a blank sign-in page"));
        return new QWidget;
    }
};

} // namespace

const ScreenOpeners &ScreenOpeners::none()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that store it.
    static const NoOpeners openers;
    return openers;
}
