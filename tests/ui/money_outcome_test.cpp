#include "ui/widgets/money_outcome.h"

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
    void SetUp() override
    {
        previous_ = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        if (TopSnackBar::current())
            delete TopSnackBar::current();
        AppLocalizations::setCurrent(*previous_);
    }

    const AppLocalizations *previous_ = nullptr;
};

struct ErrorCase
{
    const char *name;
    std::function<void()> raise;
    MoneyOutcome outcome;
    QString reason;
};

void raiseHttp(int status, const char *body, HttpDelivery delivery = HttpDelivery::SentNoAnswer)
{
    throw HttpException(status, QByteArray(body), QStringLiteral("failed"), QStringLiteral("https://x"), delivery);
}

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
        {"a proxy's HTML page is not the exchange's word", [] { raiseHttp(502, "<html>Bad gateway</html>"); },
         MoneyOutcome::Refused, QString()},
        {"never sent", [] { raiseHttp(0, "", HttpDelivery::NotSent); }, MoneyOutcome::Refused, QString()},
        {"sent, no answer", [] { raiseHttp(0, "", HttpDelivery::SentNoAnswer); }, MoneyOutcome::Unknown, QString()},
        {"a missing key", [] { throw KeyNotSetException(QStringLiteral("Kraken")); }, MoneyOutcome::Refused, QString()},
        {"an error of ours", [] { throw std::runtime_error("boom"); }, MoneyOutcome::Refused, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            FAIL() << "nothing thrown";
        } catch (const std::exception &e) {
            EXPECT_EQ(MoneyOutcomes::classify(e), c.outcome);
            EXPECT_EQ(MoneyOutcomes::exchangeReason(e), c.reason);
            const QString shown = MoneyOutcomes::failureText(e, MoneyAction::Order, QStringLiteral("The buy order failed"));
            if (c.outcome == MoneyOutcome::Unknown)
                EXPECT_EQ(shown, MoneyOutcomes::unknownText(MoneyAction::Order));
            else if (c.reason.isEmpty())
                EXPECT_EQ(shown, QStringLiteral("The buy order failed"));
            else
                EXPECT_EQ(shown, QStringLiteral("Refused by the exchange: ") + c.reason);
        }
    }
}

TEST_F(MoneyOutcomeTest, AnUnknownOutcomeSaysItWasNotConfirmedAndWhereToCheckInBothLanguages)
{
    for (const AppLocalizations *texts : {&AppLocalizations::english(), &AppLocalizations::german()}) {
        AppLocalizations::setCurrent(*texts);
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
    EXPECT_EQ(MoneyOutcomes::snackBarType(MoneyOutcome::Unknown), SnackBarType::info);
    EXPECT_TRUE(MoneyOutcomes::figuresMayHaveChanged(MoneyOutcome::Placed));
    EXPECT_TRUE(MoneyOutcomes::figuresMayHaveChanged(MoneyOutcome::Unknown));
    EXPECT_FALSE(MoneyOutcomes::figuresMayHaveChanged(MoneyOutcome::Refused));
}

TEST_F(MoneyOutcomeTest, TheNoticeReachesTheWindowOnceItsScreenLeftTheStack)
{
    QWidget window;
    window.resize(600, 400);
    auto *stack = new QStackedWidget(&window);
    stack->resize(600, 400);
    window.show();
    auto *main = new QWidget;
    auto *screen = new QWidget;
    stack->addWidget(main);
    stack->addWidget(screen);
    stack->setCurrentWidget(screen);

    OutcomeNotice notice(screen);
    EXPECT_EQ(notice.target(), &window);

    // The user left the screen: it is hidden, taken off the stack, then deleted.
    stack->removeWidget(screen);
    screen->hide();
    screen->setParent(nullptr);
    EXPECT_EQ(notice.target(), &window) << "a screen off the stack is its own hidden window: not there";
    delete screen;
    EXPECT_FALSE(notice.screenAlive());
    ASSERT_TRUE(notice.show(QStringLiteral("0.5 ETH were successfully SOLD"), SnackBarType::success));
    ASSERT_NE(TopSnackBar::current(), nullptr);
    EXPECT_EQ(TopSnackBar::current()->window(), &window);
    EXPECT_EQ(TopSnackBar::current()->message(), QStringLiteral("0.5 ETH were successfully SOLD"));
}

TEST_F(MoneyOutcomeTest, TheNoticeShowsNothingOnceTheWindowIsGoneToo)
{
    auto window = std::make_unique<QWidget>();
    auto *screen = new QWidget(window.get());
    window->show();
    OutcomeNotice notice(screen);
    window.reset();
    EXPECT_EQ(notice.target(), nullptr);
    EXPECT_FALSE(notice.show(QStringLiteral("text"), SnackBarType::error));
}

} // namespace
