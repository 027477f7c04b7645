// AppConstants, IntegrationKey, DeviceUtil, VelmoraSize, AuthUtil and the printed KeyNotSetException.
#include "core/app_constants.h"
#include "core/auth_util.h"
#include "core/device_util.h"
#include "core/exceptions.h"
#include "core/integration_key.h"
#include "core/velmora_size.h"

#include "support/async.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

TEST(AppConstants, TesterAccountsMatchExactly)
{
    // The list is shared by the whole process, so the test puts the configured one back at the
    // end. The refused addresses differ from a listed one by a capital letter and by a trailing
    // blank.
    AppConstants::setReviewAccounts({QStringLiteral("review@tavolin.app"), QStringLiteral("store@tavolin.app")});
    EXPECT_TRUE(AppConstants::isTesterAccount(QStringLiteral("review@tavolin.app")));
    EXPECT_FALSE(AppConstants::isTesterAccount(QStringLiteral("Review@tavolin.app")));
    EXPECT_FALSE(AppConstants::isTesterAccount(QStringLiteral("review@tavolin.app ")));
    EXPECT_FALSE(AppConstants::isTesterAccount(QString()));
    AppConstants::resetReviewAccounts();
}

TEST(AppConstants, ConfiguredListHasNoEmptyEntries)
{
    AppConstants::resetReviewAccounts();
    for (const auto &a : AppConstants::reviewAccounts())
        EXPECT_FALSE(a.trimmed().isEmpty());
    // An empty entry in the configured list would make a user without an email count as a tester.
    EXPECT_FALSE(AppConstants::isTesterAccount(QString()));
}

TEST(IntegrationKey, FortyDistinctKeysPrintedWithTheirName)
{
    const auto &all = IntegrationKeys::all();
    EXPECT_EQ(all.size(), 40);
    // The set swallows duplicates, so 40 entries here mean that no two keys share a text.
    QSet<QString> keys;
    for (auto k : all)
        keys.insert(IntegrationKeys::getKey(k));
    EXPECT_EQ(keys.size(), 40);
    EXPECT_EQ(IntegrationKeys::getKey(IntegrationKey::buttonLogin), QStringLiteral("buttonLogin"));
    EXPECT_EQ(IntegrationKeys::toString(IntegrationKey::bottom), QStringLiteral("IntegrationKey.bottom"));
    EXPECT_EQ(IntegrationKeys::toString(IntegrationKey::buttonAnzahl100Percent),
              QStringLiteral("IntegrationKey.buttonAnzahl100Percent"));
    QString printed;
    QDebug(&printed) << IntegrationKey::withdraw;
    // QDebug puts a blank after the value it streams, which trimmed removes.
    EXPECT_EQ(printed.trimmed(), QStringLiteral("IntegrationKey.withdraw"));
}

TEST(VelmoraSize, FormFactorByTheShorterSide)
{
    // The limits belong to the smaller class: with a shorter side of 901 the result is Desktop,
    // with 900 Tablet, with 600 Phone and with 300 Watch. So 2000 x 900 is a Tablet despite its
    // width. A width that is not a number must end as Watch too, even with a height of 1000.
    struct Case
    {
        QSizeF size;
        ScreenType expected;
    } cases[] = {
        {{1920, 1080}, ScreenType::Desktop}, {{901, 2000}, ScreenType::Desktop}, {{2000, 900}, ScreenType::Tablet},
        {{601, 601}, ScreenType::Tablet},    {{600, 1000}, ScreenType::Phone},   {{301, 800}, ScreenType::Phone},
        {{300, 300}, ScreenType::Watch},     {{0, 0}, ScreenType::Watch},
        {{std::numeric_limits<double>::quiet_NaN(), 1000}, ScreenType::Watch},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VelmoraSize::getFormFactor(c.size), c.expected) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(toString(ScreenType::Tablet), QStringLiteral("ScreenType.Tablet"));
}

TEST(DeviceUtil, NoModelOnTheDesktop) { EXPECT_FALSE(TestAsync::await(DeviceUtil::getModel()).has_value()); }

namespace {
// Denies every request and counts them, so a test can tell a refusal by this object from one that
// never reached it.
class Refuse : public LocalAuthenticator
{
public:
    int asked = 0;
    QCoro::Task<bool> authenticate(const AppLocalizations *) override
    {
        ++asked;
        co_return false;
    }
};
} // namespace

TEST(AuthUtil, DesktopAdmitsAtOnce)
{
    // The authenticator is global state, so the test starts from the default whatever ran before
    // it.
    AuthUtil::resetAuthenticator();
    EXPECT_TRUE(TestAsync::await(AuthUtil::checkAuth()));
}

TEST(AuthUtil, AsksTheInstalledAuthenticator)
{
    // The test keeps its own share of the object to read the counter after handing it over.
    auto refuse = std::make_shared<Refuse>();
    AuthUtil::setAuthenticator(refuse);
    EXPECT_FALSE(TestAsync::await(AuthUtil::checkAuth()));
    EXPECT_EQ(refuse->asked, 1);
    // Without this the refusing object would stay installed for later tests; the next check shows
    // that the default admits again.
    AuthUtil::resetAuthenticator();
    EXPECT_TRUE(TestAsync::await(AuthUtil::checkAuth()));
}

TEST(KeyNotSetException, PrintedForm)
{
    const KeyNotSetException e(QStringLiteral("kraken"));
    EXPECT_EQ(e.toString(), QStringLiteral("KeyNotSetException{message: Key is not set for kraken}"));
}
