#include "app/command_line.h"

#include "core/debug_log.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

namespace {

// An address given on the command line may carry a user name and password; the log shows neither,
// whichever line mentions the address, and the address itself still reaches the clients whole.
TEST(CommandLineLog, UserInformationInAnAddressIsMaskedInEveryLine)
{
    DebugLog::Capture log;
    QCommandLineParser parser;
    CommandLine::addOptions(parser);
    ASSERT_TRUE(parser.parse({"tavolin", "--backend-url", "https://user:s3cr3t-word@backend.example/api",
                              "--exchange-host", "kraken=http://kr:kr-pass-77@127.0.0.1:9001", "--image-url",
                              "http://img:img-pass-99@127.0.0.1:9/logo.png"}));
    QStringList errors;
    const AddressOverrides overrides = CommandLine::read(parser, errors);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(overrides.backendOptions().baseUrl, QStringLiteral("https://user:s3cr3t-word@backend.example/api"));
    overrides.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Backend address overridden: https://***@backend.example/api")))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Exchange host overridden: kraken = http://***@127.0.0.1:9001")));
    EXPECT_TRUE(log.contains(QStringLiteral("Placeholder image address overridden: http://***@127.0.0.1:9/logo.png")));
    // A later line that quotes the password some other way is masked too.
    debugLog(QStringLiteral("echo s3cr3t-word kr-pass-77 img-pass-99"));
    for (const QString &line : log.lines()) {
        for (const char *secret : {"s3cr3t-word", "kr-pass-77", "img-pass-99", "user:", "kr:", "img:"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    }

    // Refused addresses are quoted in the error without their user information.
    QCommandLineParser bad;
    CommandLine::addOptions(bad);
    ASSERT_TRUE(bad.parse({"tavolin", "--backend-url", "ftp://user:ftp-pass-42@files.example"}));
    errors.clear();
    CommandLine::read(bad, errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.first().contains(QLatin1String("ftp-pass-42"))) << errors.first().toStdString();
}

} // namespace
