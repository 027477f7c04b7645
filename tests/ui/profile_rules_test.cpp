// The decisions behind the profile pages: names, which cards show, and what sign-out and opening a
// profile change in the secure store.
#include "support/async.h"

#include "l10n/app_localizations.h"
#include "state/exchange_selection.h"
#include "storage/key_storage.h"
#include "storage/secure_store.h"
#include "ui/profile/profile_rules.h"

#include <gtest/gtest.h>

namespace {

using ProfileRules::candidateName;
using ProfileRules::getErrorString;

// Each row sends the raw text through candidateName and then judges the result, not the raw text,
// with getErrorString. The length limits therefore apply to the name as it would be stored, after
// trimming and lowercasing.
TEST(ProfileRules, NameTable)
{
    const AppLocalizations &en = AppLocalizations::english();
    struct Case
    {
        QString typed;
        QString stored;
        // Empty means the name is accepted; otherwise it is the exact message in the English
        // localization.
        std::optional<QString> error;
    };
    const QString min = QStringLiteral("Min length: 3");
    const QString max = QStringLiteral("Max length: 20");
    // The rows pin both edges of the length range: 2 letters fail and 3 pass, 20 pass and 21 fail.
    // The row of two four-byte UTF-8 characters takes four UTF-16 units in a QString yet is
    // expected to be too short, so the length cannot be a plain QString::size().
    const Case cases[] = {
        {QStringLiteral("  Work  "), QStringLiteral("work"), std::nullopt},
        {QStringLiteral("ab"), QStringLiteral("ab"), min},
        {QStringLiteral("  ab  "), QStringLiteral("ab"), min}, // blanks do not count
        {QStringLiteral("abc"), QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghijklmnopqrst"), std::nullopt},
        {QStringLiteral("abcdefghijklmnopqrstu"), QStringLiteral("abcdefghijklmnopqrstu"), max},
        {QStringLiteral("MÜNZEN"), QStringLiteral("münzen"), std::nullopt},
        {QString::fromUtf8("\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80"), QString::fromUtf8("\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80"), min},
        {QStringLiteral("my.work"), QStringLiteral("my.work"), QStringLiteral("The name may not contain \".\"")},
        {QString(), QString(), min},
    };
    for (const Case &c : cases) {
        const QString stored = candidateName(c.typed);
        EXPECT_EQ(stored, c.stored) << c.typed.toStdString();
        EXPECT_EQ(getErrorString(stored, en), c.error) << c.typed.toStdString();
    }
    EXPECT_EQ(getErrorString(QStringLiteral("a"), AppLocalizations::german()), QStringLiteral("Mindestlänge: 3"));
    // Several dots still give one message, and the text follows the localization passed in, not
    // the current language.
    EXPECT_EQ(getErrorString(QStringLiteral("a.b.c"), AppLocalizations::german()),
              QStringLiteral("Der Name darf keinen \".\" enthalten"));
}

// The input has four entries and gives three cards, because the default profile is left out. Order
// and duplicates are kept, and a card is active when its name equals the selected one, so both
// "work" cards light up.
TEST(ProfileRules, CardsSkipTheDefaultAndMarkOnlyTheSelectedOneActive)
{
    const LocalUserProfile def;
    const LocalUserProfile work(QStringLiteral("work"));
    const LocalUserProfile home(QStringLiteral("home"));
    const QList<LocalUserProfile> profiles{def, work, home, work};

    auto cards = ProfileRules::profileCards(profiles, work);
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].name, QStringLiteral("work"));
    EXPECT_TRUE(cards[0].active);
    EXPECT_FALSE(cards[1].active);
    EXPECT_TRUE(cards[2].active) << "a duplicate name is the same profile";

    // Neither an empty selection nor one naming a profile absent from the list may mark a card.
    for (const KeyStorage::Profile &selected : {KeyStorage::Profile{}, KeyStorage::Profile{LocalUserProfile(QStringLiteral("gone"))}})
        for (const auto &card : ProfileRules::profileCards(profiles, selected))
            EXPECT_FALSE(card.active) << "the default or a vanished selection leaves every card openable";
    EXPECT_TRUE(ProfileRules::profileCards({def}, std::nullopt).isEmpty());
}

TEST(ProfileRules, SignOutClearsOnlyTheSelectedProfilesCredentials)
{
    auto store = std::make_shared<MemorySecureStore>();
    KeyStorage storage(store);
    // Nothing is selected yet, so these credentials belong to the default profile. After
    // selectProfile below, the same writeUser call writes to "work" instead, which is why the
    // order of these steps matters.
    TestAsync::await(storage.writeUser(User(QStringLiteral("default@example.org"), QStringLiteral("pw-default"))));
    TestAsync::await(storage.addProfile(QStringLiteral("work")));
    TestAsync::await(storage.selectProfile(LocalUserProfile(QStringLiteral("work"))));
    TestAsync::await(storage.writeUser(User(QStringLiteral("work@example.org"), QStringLiteral("pw-work"))));
    TestAsync::await(storage.saveApiKey(QStringLiteral("Kraken"), QStringLiteral("key-1"), QStringLiteral("secret-1")));

    TestAsync::await(ProfileRules::signOut(storage));

    const User work = TestAsync::await(storage.readUser(LocalUserProfile(QStringLiteral("work"))));
    EXPECT_TRUE(work.email.isEmpty());
    EXPECT_TRUE(work.password.isEmpty());
    // An empty profile argument reads the default profile even though "work" is still selected.
    const User def = TestAsync::await(storage.readUser(std::nullopt));
    EXPECT_EQ(def.email, QStringLiteral("default@example.org"));
    EXPECT_EQ(def.password, QStringLiteral("pw-default"));
    // Sign-out removes email and password only. The selection, both profiles (the default and
    // "work") and the stored exchange key must survive it.
    EXPECT_EQ(TestAsync::await(storage.getSelectedProfile()), LocalUserProfile(QStringLiteral("work")));
    EXPECT_EQ(TestAsync::await(storage.readProfiles()).size(), 2);
    EXPECT_EQ(TestAsync::await(storage.getKraken()).apiKey, QStringLiteral("key-1"));
}

TEST(ProfileRules, OpeningAProfileSelectsItAndEmptiesTheExchangeList)
{
    auto store = std::make_shared<MemorySecureStore>();
    KeyStorage storage(store);
    TestAsync::await(storage.addProfile(QStringLiteral("work")));
    // The list is filled first, so that finding it empty afterwards proves openProfile cleared it.
    ExchangeSelectionState::shared().exchangeList.append(Exchange());
    TestAsync::await(ProfileRules::openProfile(storage, LocalUserProfile(QStringLiteral("work"))));
    // Read from the raw store rather than through KeyStorage, which also pins the name of the
    // entry.
    EXPECT_EQ(TestAsync::await(store->readAll()).value(QStringLiteral("selectedProfile")), QStringLiteral("work"));
    EXPECT_TRUE(ExchangeSelectionState::shared().exchangeList.isEmpty());
    // The selection state is shared by the whole process, so it is reset to keep this test from
    // leaking into others.
    ExchangeSelectionState::reset();
}

} // namespace
