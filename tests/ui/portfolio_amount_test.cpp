// What a failed figure of the Portfolio page says: no connection, or that no key pair is set up yet.
#include "core/exceptions.h"
#include "l10n/app_localizations.h"
#include "ui/cards/portfolio_amount.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <stdexcept>

// Of the four errors only the missing key pair gets its own text. A server's 500 and an exception
// of an unrelated type both fall back to "no connection".
TEST(PortfolioAmount, AMissingKeyPairIsNoConnectionProblem)
{
    using PortfolioAmount::Shown;
    const KeyNotSetException missing(QStringLiteral("Kraken"));
    const HttpException down(0, {}, QStringLiteral("Connecting timed out after 10 ms"));
    const HttpException refused(500, "{}", QStringLiteral("Internal error"));
    const std::runtime_error other("anything else");
    EXPECT_EQ(PortfolioAmount::failureOf(missing), Shown::keyNotSet);
    EXPECT_EQ(PortfolioAmount::failureOf(down), Shown::noConnection);
    EXPECT_EQ(PortfolioAmount::failureOf(refused), Shown::noConnection);
    EXPECT_EQ(PortfolioAmount::failureOf(other), Shown::noConnection);

    QLabel label;
    // A figure is passed along with the failure on purpose: the label must show the failure text
    // and not the €1.00. The same label is used twice, so the second text has to replace the
    // first.
    PortfolioAmount::show(&label, PortfolioAmount::failureOf(missing), QStringLiteral("€1.00"), Qt::white);
    EXPECT_EQ(label.text(), AppLocalizations::current().apiKeyMustBeSetup());
    PortfolioAmount::show(&label, PortfolioAmount::failureOf(down), QStringLiteral("€1.00"), Qt::white);
    EXPECT_EQ(label.text(), AppLocalizations::current().noConnection());
}
