/*
 * Checks the identity and the printed form of a user and the reading of a login response. The
 * email alone decides whether users are equal, and its case counts. Neither a printed user nor a
 * failed login read may give away the secret it was handed.
 */
#include "model/login_response.h"
#include "model/user.h"

#include "core/exceptions.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(User, EqualAndHashedByEmailOnly)
{
    const User a(QStringLiteral("ann@example.com"), QStringLiteral("one"));
    const User b(QStringLiteral("ann@example.com"), QStringLiteral("two"));
    const User upper(QStringLiteral("Ann@example.com"), QStringLiteral("one"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, upper);
    // The users a and b collapse into one entry despite their different passwords, and the capital
    // A keeps the third apart, so three users leave two.
    EXPECT_EQ(QSet<User>({a, b, upper}).size(), 2);
}

TEST(User, PrintedFormHasNoPassword)
{
    const User u(QStringLiteral("ann@example.com"), QStringLiteral("s3cret-pass"));
    EXPECT_EQ(u.toString(), QStringLiteral("User{email: ann@example.com}"));
    QString debugText;
    // nospace stops QDebug from adding a trailing blank, so the text can be compared exactly.
    QDebug(&debugText).nospace() << u;
    EXPECT_EQ(debugText, QStringLiteral("User{email: ann@example.com}"));
    EXPECT_EQ(User::empty().email, QString());
    EXPECT_EQ(User::empty().password, QString());
}

TEST(LoginResponse, Reading)
{
    // hasToken matters for rows that read. The token may be missing or null, but expiresIn is
    // required and must be an integer: 3600.0 and "3600" both fail.
    struct Case
    {
        const char *json;
        bool ok;
        bool hasToken;
    } cases[] = {
        {R"({"token":"eyJ.abc","expiresIn":3600})", true, true},
        {R"({"expiresIn":3600})", true, false},
        {R"({"token":null,"expiresIn":3600})", true, false},
        {R"({"token":"eyJ.abc","expiresIn":3600.0})", false, false},
        {R"({"token":"eyJ.abc"})", false, false},
        {R"({"token":"eyJ.abc","expiresIn":"3600"})", false, false},
        {R"({"token":42,"expiresIn":3600})", false, false},
        {R"([])", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const Json j = JsonText::parse(QByteArray(c.json));
        if (!c.ok) {
            EXPECT_THROW(LoginResponse::fromJson(j), FormatException);
            continue;
        }
        const LoginResponse r = LoginResponse::fromJson(j);
        EXPECT_EQ(r.expiresIn, 3600);
        EXPECT_EQ(r.token.has_value(), c.hasToken);
        if (c.hasToken) {
            EXPECT_EQ(*r.token, QStringLiteral("eyJ.abc"));
        }
    }
}

TEST(LoginResponse, FailingReadDoesNotCarryTheToken)
{
    // Caught by hand because the message has to be inspected. The token itself is valid and 1.5
    // causes the failure, so the message could have quoted the whole object.
    try {
        LoginResponse::fromJson(JsonText::parse(QByteArray(R"({"token":"eyJ.very-secret-token","expiresIn":1.5})")));
        FAIL() << "expected a format error";
    } catch (const FormatException &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("very-secret-token")));
    }
}
