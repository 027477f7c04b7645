/*
 * Checks how an exception caught after an order, cancellation or withdrawal becomes a Refused or
 * Unknown outcome, a reason and a message for the user, and how a notice about the result finds a
 * window after its screen has gone. Two table tests throw an exception from a closure, catch it as
 * std::exception and give that same object to classify, exchangeReason and failureText. The later
 * tests cover the wording in both languages, the snack bar type per outcome, and widget lifetimes.
 * The language and the snack bar are shared static state, so the fixture sets them before a test
 * and puts them back afterwards.
 */
#include "ui/widgets/money_outcome.h"

#include "api/exchanges/exchange_reading.h"
#include "api/exchanges/kraken_api.h"
#include "core/exceptions.h"
#include "l10n/app_localizations.h"

#include <QCoreApplication>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

class MoneyOutcomeTest : public ::testing::Test
{
protected:
    // The expected strings in the tables are English, so the language is pinned here whatever was
    // current before.
    void SetUp() override
    {
        // Taken before setCurrent; one line later it would record English, and TearDown would
        // restore the wrong language.
        previous_ = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        // Null when a test showed no bar. A bar still current is deleted so that the next test
        // does not find it; windows local to a test body are already destroyed by this point,
        // together with their children.
        if (TopSnackBar::current())
            delete TopSnackBar::current();
        AppLocalizations::setCurrent(*previous_);
    }

    // A pointer because it is assigned after construction. TearDown dereferences it without a
    // check, which relies on SetUp having run.
    const AppLocalizations *previous_ = nullptr;
};

struct ErrorCase
{
    const char *name;
    // A closure that throws, not a stored exception: keeping the exceptions as std::exception
    // values would slice off the derived type that the classification depends on.
    std::function<void()> raise;
    MoneyOutcome outcome;
    // Empty means exchangeReason must find nothing. It is independent of the outcome: an Unknown
    // row can carry a reason too, and that reason is then expected to stay out of the shown text.
    QString reason;
};

// Status 0 stands for no HTTP answer, and there the delivery decides: NotSent is expected to be
// Refused, SentNoAnswer to be Unknown. The default is the cautious value, so a row such as the
// HTML 502 describes a request that may have arrived.
void raiseHttp(int status, const char *body, HttpDelivery delivery = HttpDelivery::SentNoAnswer)
{
    throw HttpException(status, QByteArray(body), QStringLiteral("failed"), QStringLiteral("https://x"), delivery);
}

// Runs a caught error through to the text the user reads. For the relayed list, the two entries
// are joined with "; ", so the message becomes "Refused by the exchange: EOrder:Insufficient
// funds; EGeneral:Invalid arguments". For Coinbase the nested message is expected, not the code
// INSUFFICIENT_FUND beside it.
TEST_F(MoneyOutcomeTest, ACaughtErrorIsARefusalWithTheExchangesReasonOrAnUnknownOutcome)
{
    const ErrorCase cases[] = {
        {"Kraken's refusal in a success answer",
         [] { throw KrakenRefusalException(QStringLiteral("AddOrder"), {QStringLiteral("EOrder:Insufficient funds")}); },
         MoneyOutcome::Refused, QStringLiteral("EOrder:Insufficient funds")},
        {"Binance's error answer", [] { raiseHttp(400, R"({"code":-2010,"msg":"Account has insufficient balance for requested action."})"); },
         MoneyOutcome::Refused, QStringLiteral("Account has insufficient balance for requested action.")},
        {"a relayed Kraken error list",
         [] { raiseHttp(400, R"({"error":["EOrder:Insufficient funds","EGeneral:Invalid arguments"]})"); },
         MoneyOutcome::Refused, QStringLiteral("EOrder:Insufficient funds; EGeneral:Invalid arguments")},
        {"Coinbase's nested reason",
         [] { raiseHttp(400, R"({"success":false,"error_response":{"error":"INSUFFICIENT_FUND","message":"Insufficient balance in source account"}})"); },
         MoneyOutcome::Refused, QStringLiteral("Insufficient balance in source account")},
        {"KuCoin's message", [] { raiseHttp(400, R"({"code":"200004","msg":"Balance insufficient!"})"); }, MoneyOutcome::Refused,
         QStringLiteral("Balance insufficient!")},
        {"a gateway's HTML 502 page is not the exchange's word: the order may stand",
         [] { raiseHttp(502, "<html>Bad gateway</html>"); }, MoneyOutcome::Unknown, QString()},
        {"never sent", [] { raiseHttp(0, "", HttpDelivery::NotSent); }, MoneyOutcome::Refused, QString()},
        {"sent, no answer", [] { raiseHttp(0, "", HttpDelivery::SentNoAnswer); }, MoneyOutcome::Unknown, QString()},
        {"a missing key", [] { throw KeyNotSetException(QStringLiteral("Kraken")); }, MoneyOutcome::Refused, QString()},
        {"an error of ours", [] { throw std::runtime_error("boom"); }, MoneyOutcome::Refused, QString()},
    };
    for (const auto &c : cases) {
        // All rows share the same assertion lines, so the row's name is what tells a failure's
        // case apart.
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            // FAIL returns from the test function, so a closure that throws nothing ends the test
            // and the rows after it are not run.
            FAIL() << "nothing thrown";
        } catch (const std::exception &e) {
            // The reference keeps the dynamic type, so classify can still tell an HttpException
            // from a KrakenRefusalException behind the base class.
            EXPECT_EQ(MoneyOutcomes::classify(e), c.outcome);
            EXPECT_EQ(MoneyOutcomes::exchangeReason(e), c.reason);
            const QString shown = MoneyOutcomes::failureText(e, MoneyAction::Order, QStringLiteral("The buy order failed"));
            // Unknown is tested before the reason because it outranks it: the user must not read
            // "refused" while the order may stand. The caller's own sentence is expected just for
            // a refusal without a reason.
            if (c.outcome == MoneyOutcome::Unknown)
                EXPECT_EQ(shown, MoneyOutcomes::unknownText(MoneyAction::Order));
            else if (c.reason.isEmpty())
                EXPECT_EQ(shown, QStringLiteral("The buy order failed"));
            else
                EXPECT_EQ(shown, QStringLiteral("Refused by the exchange: ") + c.reason);
        }
    }
}

// Every shape an answer to a money action can take, and what it tells: the exchange's verdict under any
// status, the relay or a gateway in front of it speaking for itself, nothing at all, or a success answer
// that confirms nothing.
TEST_F(MoneyOutcomeTest, EachAnswerShapeIsPlacedRefusedOrUnknownAsTheExchangeOrTheWayToItSaid)
{
    const char *html504 = "<html><head><title>504 Gateway Time-out</title></head><body><center><h1>504 Gateway "
                          "Time-out</h1></center><hr><center>nginx</center></body></html>";
    // Here "error" is a string, while Kraken's refusals carry a list under the same key. The row
    // using it expects Unknown and an empty reason, so "Internal Server Error" must not be taken
    // for the exchange's words.
    const char *serviceError = R"({"timestamp":"2026-12-18T08:00:00.000+00:00","status":500,"error":"Internal Server Error","path":"/api/kraken/submit"})";
    // Neither status nor body decides alone. Under a 500, a list holding EOrder:Insufficient funds
    // is Refused, one holding EService:Busy is Unknown with that reason, and an empty list is
    // Unknown without one. Under a 400, code -2010 is Refused but -1007 is Unknown. An empty 401
    // is Refused, whereas an empty 408 is Unknown.
    const ErrorCase cases[] = {
        // The exchange's own refusal, whatever status carried it.
        {"Kraken's error list in a 200", [] { throw KrakenRefusalException(QStringLiteral("Buy"), {QStringLiteral("EOrder:Insufficient funds")}); },
         MoneyOutcome::Refused, QStringLiteral("EOrder:Insufficient funds")},
        {"Kraken's error list relayed under a 500", [] { raiseHttp(500, R"({"error":["EOrder:Insufficient funds"]})"); },
         MoneyOutcome::Refused, QStringLiteral("EOrder:Insufficient funds")},
        {"KuCoin's code in a 200", [] { throw ExchangeReading::refusal(QStringLiteral("KuCoin"), QStringLiteral("200004"), QStringLiteral("Balance insufficient!")); },
         MoneyOutcome::Refused, QStringLiteral("Balance insufficient!")},
        {"Bitrue's code under a 400", [] { raiseHttp(400, R"({"code":-2010,"msg":"Account has insufficient balance for requested action."})"); },
         MoneyOutcome::Refused, QStringLiteral("Account has insufficient balance for requested action.")},
        {"BingX's code under a 502", [] { raiseHttp(502, R"({"code":100202,"msg":"Insufficient balance","data":{}})"); },
         MoneyOutcome::Refused, QStringLiteral("Insufficient balance")},
        {"Coinbase's failure under a 400", [] { raiseHttp(400, R"({"success":false,"failure_reason":"UNKNOWN_FAILURE_REASON","error_response":{"error":"INSUFFICIENT_FUND","message":"Insufficient balance in source account","preview_failure_reason":"PREVIEW_INSUFFICIENT_FUND"}})"); },
         MoneyOutcome::Refused, QStringLiteral("Insufficient balance in source account")},
        // The backend said with a 4xx that it did not forward the request.
        {"the backend's 401", [] { raiseHttp(401, ""); }, MoneyOutcome::Refused, QString()},
        {"the backend's own 400 page", [] { raiseHttp(400, R"({"timestamp":"2026-12-18T08:00:00.000+00:00","status":400,"error":"Bad Request","path":"/api/kraken/submit"})"); },
         MoneyOutcome::Refused, QString()},
        {"a gateway's 429 page", [] { raiseHttp(429, "<html>Too Many Requests</html>"); }, MoneyOutcome::Refused, QString()},
        // Not the exchange's word once the request may have left.
        {"a gateway's HTML 504", [html504] { raiseHttp(504, html504); }, MoneyOutcome::Unknown, QString()},
        {"a gateway's HTML 502", [] { raiseHttp(502, "<html><body>502 Bad Gateway</body></html>"); }, MoneyOutcome::Unknown, QString()},
        {"the relay's empty 503", [] { raiseHttp(503, ""); }, MoneyOutcome::Unknown, QString()},
        {"the service's own 500 page, which names an error", [serviceError] { raiseHttp(500, serviceError); },
         MoneyOutcome::Unknown, QString()},
        {"a 408", [] { raiseHttp(408, R"({"message":"Request Timeout","timestamp":"x","status":408,"path":"/api/kraken/submit"})"); },
         MoneyOutcome::Unknown, QString()},
        {"an empty 408", [] { raiseHttp(408, ""); }, MoneyOutcome::Unknown, QString()},
        {"a 500 whose JSON says nothing", [] { raiseHttp(500, R"({"error":[]})"); }, MoneyOutcome::Unknown, QString()},
        {"time-out after sending", [] { raiseHttp(0, "", HttpDelivery::SentNoAnswer); }, MoneyOutcome::Unknown, QString()},
        {"a 200 that confirms nothing", [] { throw UnconfirmedAnswerException(QStringLiteral("Buy: the answer confirms nothing")); },
         MoneyOutcome::Unknown, QString()},
        {"Kraken's EService in a 200", [] { throw KrakenRefusalException(QStringLiteral("Buy"), {QStringLiteral("EService:Unavailable")}); },
         MoneyOutcome::Unknown, QStringLiteral("EService:Unavailable")},
        {"Kraken's EService:Busy relayed under a 500", [] { raiseHttp(500, R"({"error":["EService:Busy"]})"); },
         MoneyOutcome::Unknown, QStringLiteral("EService:Busy")},
        {"Kraken's internal error", [] { throw KrakenRefusalException(QStringLiteral("Sell"), {QStringLiteral("EGeneral:Internal error")}); },
         MoneyOutcome::Unknown, QStringLiteral("EGeneral:Internal error")},
        {"Binance's execution status unknown", [] { raiseHttp(400, R"({"code":-1007,"msg":"Timeout waiting for response from backend server. Send status unknown; execution status unknown."})"); },
         MoneyOutcome::Unknown, QStringLiteral("Timeout waiting for response from backend server. Send status unknown; execution status unknown.")},
        // Nothing left.
        {"not sent", [] { raiseHttp(0, "", HttpDelivery::NotSent); }, MoneyOutcome::Refused, QString()},
        {"no key", [] { throw KeyNotSetException(QStringLiteral("kucoin")); }, MoneyOutcome::Refused, QString()},
        {"our own check of the amount", [] { throw FormatException(QStringLiteral("Invalid double"), QStringLiteral("nan")); },
         MoneyOutcome::Refused, QString()},
        {"an operation the exchange lacks", [] { throw UnimplementedOperationException(QStringLiteral("cancelOrder")); },
         MoneyOutcome::Refused, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            FAIL() << "nothing thrown";
        } catch (const std::exception &e) {
            EXPECT_EQ(MoneyOutcomes::classify(e), c.outcome);
            EXPECT_EQ(MoneyOutcomes::exchangeReason(e), c.reason);
            const QString shown = MoneyOutcomes::failureText(e, MoneyAction::Order, QStringLiteral("The sell order failed"));
            // The EService, internal error and -1007 rows come through here with a reason set, and
            // the text must still be the plain unknown one.
            if (c.outcome == MoneyOutcome::Unknown)
                EXPECT_EQ(shown, MoneyOutcomes::unknownText(MoneyAction::Order));
            else if (c.reason.isEmpty())
                EXPECT_EQ(shown, QStringLiteral("The sell order failed"));
            else
                EXPECT_EQ(shown, QStringLiteral("Refused by the exchange: ") + c.reason);
        }
    }
}

// Matches fragments, not whole sentences, so the wording can change as long as it still says the
// action was not confirmed and names the places to look.
TEST_F(MoneyOutcomeTest, AnUnknownOutcomeSaysItWasNotConfirmedAndWhereToCheckInBothLanguages)
{
    for (const AppLocalizations *texts : {&AppLocalizations::english(), &AppLocalizations::german()}) {
        // unknownText takes no language argument and reads the current one, so the switch has to
        // come before the calls below.
        AppLocalizations::setCurrent(*texts);
        // A prefix match, so a locale name with a region, such as de_DE, also counts as German.
        const bool german = texts->localeName().startsWith(QLatin1String("de"));
        SCOPED_TRACE(texts->localeName().toStdString());
        const QString order = MoneyOutcomes::unknownText(MoneyAction::Order);
        EXPECT_TRUE(order.contains(german ? QStringLiteral("nicht bestätigt") : QStringLiteral("did not confirm")));
        EXPECT_TRUE(order.contains(german ? QStringLiteral("Offene Orders") : QStringLiteral("Open Orders")));
        EXPECT_TRUE(order.contains(german ? QStringLiteral("Historie") : QStringLiteral("History")));
        EXPECT_TRUE(MoneyOutcomes::unknownText(MoneyAction::Cancel).contains(german ? QStringLiteral("Stornierung") : QStringLiteral("cancellation")));
        EXPECT_TRUE(MoneyOutcomes::unknownText(MoneyAction::Withdrawal).contains(german ? QStringLiteral("Auszahlung") : QStringLiteral("withdrawal")));
    }
    AppLocalizations::setCurrent(AppLocalizations::english());
    EXPECT_EQ(MoneyOutcomes::snackBarType(MoneyOutcome::Placed), SnackBarType::success);
    EXPECT_EQ(MoneyOutcomes::snackBarType(MoneyOutcome::Refused), SnackBarType::error);
    // Neither success nor error, since the result is open either way.
    EXPECT_EQ(MoneyOutcomes::snackBarType(MoneyOutcome::Unknown), SnackBarType::info);
    EXPECT_TRUE(MoneyOutcomes::figuresMayHaveChanged(MoneyOutcome::Placed));
    // An unknown order may have gone through, so balances and order lists are treated as possibly
    // changed, just as after a placed one.
    EXPECT_TRUE(MoneyOutcomes::figuresMayHaveChanged(MoneyOutcome::Unknown));
    EXPECT_FALSE(MoneyOutcomes::figuresMayHaveChanged(MoneyOutcome::Refused));
}

// Follows a screen that the user leaves while its request is still running, and expects the result
// to appear in the window that held it.
TEST_F(MoneyOutcomeTest, TheNoticeReachesTheWindowOnceItsScreenLeftTheStack)
{
    QWidget window;
    window.resize(600, 400);
    auto *stack = new QStackedWidget(&window);
    stack->resize(600, 400);
    window.show();
    auto *main = new QWidget;
    auto *screen = new QWidget;
    // addWidget reparents both pages to the stack, so they are owned by it and their window() is
    // the outer window from here on.
    stack->addWidget(main);
    stack->addWidget(screen);
    stack->setCurrentWidget(screen);

    // Must be created while the screen is still inside the window: once detached, the screen's own
    // window() is the screen itself and no longer leads back.
    OutcomeNotice notice(screen);
    EXPECT_EQ(notice.target(), &window);

    // The user left the screen: it is hidden, taken off the stack, then deleted.
    stack->removeWidget(screen);
    // removeWidget leaves the page a child of the stack. Clearing the parent below makes it a
    // top-level widget, which the stack no longer deletes; hence the explicit delete.
    screen->hide();
    screen->setParent(nullptr);
    EXPECT_EQ(notice.target(), &window) << "a screen off the stack is its own hidden window: not there";
    delete screen;
    EXPECT_FALSE(notice.screenAlive());
    ASSERT_TRUE(notice.show(QStringLiteral("0.5 ETH were successfully SOLD"), SnackBarType::success));
    // ASSERT instead of EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(TopSnackBar::current(), nullptr);
    EXPECT_EQ(TopSnackBar::current()->window(), &window);
    EXPECT_EQ(TopSnackBar::current()->message(), QStringLiteral("0.5 ETH were successfully SOLD"));
}

TEST_F(MoneyOutcomeTest, TheNoticeShowsNothingOnceTheWindowIsGoneToo)
{
    // Held by unique_ptr so that the window can be destroyed in mid-test while the notice lives
    // on.
    auto window = std::make_unique<QWidget>();
    auto *screen = new QWidget(window.get());
    window->show();
    OutcomeNotice notice(screen);
    // Takes the child screen with it, so the notice loses both widgets at once and must notice
    // this without touching either.
    window.reset();
    EXPECT_EQ(notice.target(), nullptr);
    // With no target, show reports false and the caller learns that the text reached nobody.
    EXPECT_FALSE(notice.show(QStringLiteral("text"), SnackBarType::error));
}

} // namespace
