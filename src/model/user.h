#pragma once
// The account of the person who signs in. Equality and hash look at the e-mail address only, so the
// same account with a changed password is still the same user. The password never appears in the
// printed form.
#include <QDebug>
#include <QHashFunctions>
#include <QString>

class User
{
public:
    User() = default;
    User(QString email, QString password) : email(std::move(email)), password(std::move(password)) {}
    static User empty() { return User(); }

    QString email;
    QString password;

    QString toString() const;

    friend bool operator==(const User &a, const User &b) { return a.email == b.email; }
    friend bool operator!=(const User &a, const User &b) { return !(a == b); }
};

inline size_t qHash(const User &user, size_t seed = 0) noexcept { return qHash(user.email, seed); }

QDebug operator<<(QDebug debug, const User &user);
