#pragma once
// Process-wide constants: the store-review accounts (a build setting) and the shared random source.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

class AppConstants
{
public:
    // The accounts that the reviewers of the application stores sign in with, from the build setting
    // TAVOLIN_STORE_REVIEW_ACCOUNTS (comma separated), unless replaced.
    static QStringList reviewAccounts();
    // True when email equals one of the review accounts exactly, case included.
    static bool isTesterAccount(const QString &email);

    // Tests replace the list as a whole and reset it afterwards.
    static void setReviewAccounts(const QStringList &accounts);
    static void resetReviewAccounts();

    // One shared source of random numbers.
    static QRandomGenerator &random();
};
